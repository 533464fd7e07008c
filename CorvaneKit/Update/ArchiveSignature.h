#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvane {

// Ed25519 signatures over an update archive's bytes, checked with a public key
// before anything is staged or installed.
namespace ArchiveSignature {

using PublicKey = std::array<unsigned char, 32>;
using Signature = std::array<unsigned char, 64>;

// True exactly when `signature` is the key's signature of `bytes`.
bool verify(std::string_view bytes, const Signature& signature, const PublicKey& key);

// The 32 or 64 bytes of standard base64 text (with padding); none for anything else.
std::optional<PublicKey> keyFromBase64(std::string_view text);
std::optional<Signature> signatureFromBase64(std::string_view text);

}  // namespace ArchiveSignature

}  // namespace corvane
