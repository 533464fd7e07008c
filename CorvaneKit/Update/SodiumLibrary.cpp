/*
 * Loads libsodium's signature check and SHA-256 on first use and hands out one shared table.
 */
#include "CorvaneKit/Update/SodiumLibrary.h"

#include <optional>

#include "CorvaneKit/Platform/Linux/RuntimeLibrary.h"

namespace corvane {

namespace {

std::optional<SodiumLibrary> openSodium() {
    // The soname the development package's headers belong to.
    RuntimeLibrary handle("libsodium.so.23");
    SodiumLibrary s{};
    int (*init)() = nullptr;
    const bool complete = handle.resolve("sodium_init", init) &
                          handle.resolve("crypto_sign_verify_detached", s.crypto_sign_verify_detached) &
                          handle.resolve("crypto_hash_sha256", s.crypto_hash_sha256);
    // sodium_init runs only after every name has resolved, since || stops before calling a null
    // init. A negative result means initialisation failed, and nothing is kept.
    if (!complete || init() < 0) return std::nullopt;
    handle.keep();
    return s;
}

}  // namespace

const SodiumLibrary* SodiumLibrary::load() {
    static const std::optional<SodiumLibrary> loaded = openSodium();  // thread-safe, once
    return loaded ? &*loaded : nullptr;
}

}  // namespace corvane
