#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CorvaneKit/Model/Expected.h"
#include "CorvaneKit/Update/ArchiveSignature.h"

namespace corvane {

// The update feed: one small JSON document that names the newest build.
//   {"version": "2.1", "build": "210", "archive": "https://…/Rezavodi-210.tar",
//    "size": 8123456, "signature": "<base64 Ed25519 signature>"}
// The archive is a tar of the new program and its interface module (UpdateArchive).
// The signature is over the build and the archive's digest together
// (ArchiveSignature::signedText), so a genuine archive offered under another
// build does not verify.
struct UpdateFeed {
    // Shown to the user: its control and bidirectional formatting characters
    // (and ill-formed UTF-8) replaced by U+FFFD, at most maxVersionBytes long.
    std::string version;
    std::string build;      // letters, digits, '.', '-', '_' only
    std::string archiveURL; // always https
    uint64_t size = 0;      // the archive's exact length in bytes
    ArchiveSignature::Signature signature{};

    bool operator==(const UpdateFeed&) const = default;

    // The longest feed document and the largest archive accepted.
    static constexpr size_t maxDocumentBytes = 16 * 1024;
    static constexpr size_t maxVersionBytes = 64;
    static constexpr uint64_t maxArchiveBytes = 512ull * 1024 * 1024;

    // The document, or an error that says what is wrong with it.
    static Expected<UpdateFeed> parse(std::string_view document);
};

}  // namespace corvane
