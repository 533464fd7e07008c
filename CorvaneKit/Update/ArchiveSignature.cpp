#include "CorvaneKit/Update/ArchiveSignature.h"

#include <sodium.h>

#include <algorithm>
#include <string>

namespace corvane::ArchiveSignature {

namespace {

bool ready() {
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

template <size_t N>
std::optional<std::array<unsigned char, N>> decode(std::string_view text) {
    if (!ready()) return std::nullopt;
    std::array<unsigned char, N + 3> buffer{};  // room to see that the text is too long
    size_t length = 0;
    const char* end = nullptr;
    const std::string copy(text);
    if (sodium_base642bin(buffer.data(), buffer.size(), copy.data(), copy.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    if (end != copy.data() + copy.size() || length != N) return std::nullopt;
    std::array<unsigned char, N> out{};
    std::copy_n(buffer.begin(), N, out.begin());
    return out;
}

}  // namespace

bool verify(std::string_view bytes, const Signature& signature, const PublicKey& key) {
    if (!ready()) return false;
    return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       bytes.size(), key.data()) == 0;
}

std::string signedText(std::string_view build, std::string_view archive) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    std::array<char, 2 * crypto_hash_sha256_BYTES + 1> hex{};
    if (!ready()) return {};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(archive.data()), archive.size());
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return "Rezavodi update\nbuild " + std::string(build) + "\nsha256 " + std::string(hex.data()) + "\n";
}

bool verifyUpdate(std::string_view build, std::string_view archive, const Signature& signature, const PublicKey& key) {
    const std::string text = signedText(build, archive);
    return !text.empty() && verify(text, signature, key);
}

std::optional<PublicKey> keyFromBase64(std::string_view text) { return decode<32>(text); }

std::optional<Signature> signatureFromBase64(std::string_view text) { return decode<64>(text); }

}  // namespace corvane::ArchiveSignature
