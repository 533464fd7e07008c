/*
 * Checks Ed25519 signatures on updates and decodes the fixed-size base64 keys and signatures they
 * come with. signedText binds a build to its archive's SHA-256 digest, and verifyUpdate checks a
 * signature over that text. Both load libsodium on demand, while the base64 decoding needs none of
 * it.
 */
#include "CorvaneKit/Update/ArchiveSignature.h"

#include <cstdint>
#include <string>

#include "CorvaneKit/Update/SodiumLibrary.h"

namespace corvane::ArchiveSignature {

namespace {

// The value of a standard base64 digit, or -1.
int digitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Exactly N bytes of standard base64 with its padding, and nothing else: no
// white space, no bits set past the last byte. Decoded here rather than by the
// signature library, so the key known at start needs none of it loaded.
template <size_t N>
std::optional<std::array<unsigned char, N>> decode(std::string_view text) {
    // Four digits encode three bytes, so 32 bytes take 44 characters ending in one '=', and 64
    // bytes take 88 characters ending in "==".
    constexpr size_t length = (N + 2) / 3 * 4;
    constexpr size_t padding = (3 - N % 3) % 3;
    if (text.size() != length || text.substr(length - padding) != std::string_view("==", padding))
        return std::nullopt;
    std::array<unsigned char, N> out{};
    size_t filled = 0;
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text.substr(0, length - padding)) {
        const int value = digitValue(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        held += 6;
        // Each digit adds six bits; once eight are held, the top eight become a byte and the rest
        // are kept. For 32 bytes, the 43 digits give 258 bits: 32 bytes and two spare bits.
        if (held >= 8) {
            held -= 8;
            out[filled++] = static_cast<unsigned char>(bits >> held);
            bits &= (1u << held) - 1;
        }
    }
    // The spare bits must be zero, so every byte string has exactly one accepted text.
    if (bits != 0) return std::nullopt;
    return out;
}

}  // namespace

bool verify(std::string_view bytes, const Signature& signature, const PublicKey& key) {
    const SodiumLibrary* sodium = SodiumLibrary::load();
    if (sodium == nullptr) return false;
    // libsodium returns 0 only for a valid signature, and a missing library makes every check
    // fail.
    return sodium->crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size(), key.data()) == 0;
}

std::string signedText(std::string_view build, std::string_view archive) {
    const SodiumLibrary* sodium = SodiumLibrary::load();
    // An empty text stands for no library, and verifyUpdate rejects it.
    if (sodium == nullptr) return {};
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    sodium->crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(archive.data()), archive.size());
    constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += hexDigits[byte >> 4];
        hex += hexDigits[byte & 0xf];
    }
    return "Rezavodi update\nbuild " + std::string(build) + "\nsha256 " + hex + "\n";
}

bool verifyUpdate(std::string_view build, std::string_view archive, const Signature& signature, const PublicKey& key) {
    const std::string text = signedText(build, archive);
    return !text.empty() && verify(text, signature, key);
}

std::optional<PublicKey> keyFromBase64(std::string_view text) { return decode<32>(text); }

std::optional<Signature> signatureFromBase64(std::string_view text) { return decode<64>(text); }

}  // namespace corvane::ArchiveSignature
