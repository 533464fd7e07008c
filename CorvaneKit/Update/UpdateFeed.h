#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CorvaneKit/Model/Expected.h"
#include "CorvaneKit/Update/ArchiveSignature.h"

namespace corvane {

// The update feed: one small JSON document that names the newest build.
//   {"version": "2.1", "build": "210", "archive": "https://…/Rezavodi-210.tar",
//    "size": 8123456, "signature": "<base64 Ed25519 signature of the archive>"}
// The archive is a tar of the new program and its interface module (UpdateArchive).
struct UpdateFeed {
    std::string version;    // shown to the user as it is
    std::string build;      // letters, digits, '.', '-', '_' only
    std::string archiveURL; // always https
    uint64_t size = 0;      // the archive's exact length in bytes
    ArchiveSignature::Signature signature{};

    bool operator==(const UpdateFeed&) const = default;

    // The longest feed document and the largest archive accepted.
    static constexpr size_t maxDocumentBytes = 16 * 1024;
    static constexpr uint64_t maxArchiveBytes = 512ull * 1024 * 1024;

    // The document, or an error that says what is wrong with it.
    static Expected<UpdateFeed> parse(std::string_view document);
};

}  // namespace corvane
