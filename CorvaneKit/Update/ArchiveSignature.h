#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Ed25519 signatures over an update (its build and its archive's digest),
// checked with a public key before anything is staged or installed.
namespace ArchiveSignature {

using PublicKey = std::array<unsigned char, 32>;
using Signature = std::array<unsigned char, 64>;

// True exactly when `signature` is the key's signature of `bytes`.
bool verify(std::string_view bytes, const Signature& signature, const PublicKey& key);

// What an update's signature is over: its build and the SHA-256 digest of its
// archive, bound together so that an archive is accepted only as the build it
// was signed for. Three lines, each ending in a line feed:
//   "Rezavodi update", "build " + build, "sha256 " + the digest in lower-case hex.
std::string signedText(std::string_view build, std::string_view archive);

// True exactly when `signature` is the key's signature of signedText(build, archive).
bool verifyUpdate(std::string_view build, std::string_view archive, const Signature& signature, const PublicKey& key);

// The 32 or 64 bytes of standard base64 text (with padding); none for anything else.
std::optional<PublicKey> keyFromBase64(std::string_view text);
std::optional<Signature> signatureFromBase64(std::string_view text);

}  // namespace ArchiveSignature

}  // namespace corvane
