#pragma once

#include <sodium.h>

namespace corvane {

// The parts of libsodium an update's signature check uses, loaded with the first
// check rather than at start: a run that installs no update maps none of it.
struct SodiumLibrary {
    decltype(&::crypto_sign_verify_detached) crypto_sign_verify_detached;
    decltype(&::crypto_hash_sha256) crypto_hash_sha256;

    // The library, loaded and initialised on the first call (from any thread);
    // null when it cannot be loaded or initialised.
    static const SodiumLibrary* load();
};

}  // namespace corvane
