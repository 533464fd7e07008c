#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "CorvaneKit/History/MinuteHistory.h"

namespace corvane {

// "history.bin" in a directory: by default the application directory, beside the
// settings file. Holds nothing but the path, so copies may be used from any thread.
struct MinuteHistoryFile {
    std::filesystem::path url;

    MinuteHistoryFile();
    explicit MinuteHistoryFile(const std::filesystem::path& directory);

    // The history in the file, or nothing when the file cannot be read or is not a
    // valid history file of that capacity.
    std::optional<MinuteHistory> load(int64_t capacity) const;

    // Replaces the file atomically: the bytes go to a temporary file in the same
    // directory, which is flushed to disk and then renamed over the old file. On any
    // failure the temporary file is removed and the previous file stays as it was.
    // Creates the directory when it is missing. Callers may ignore the result.
    bool save(const MinuteHistory& history) const;

    bool operator==(const MinuteHistoryFile&) const = default;
};

}  // namespace corvane
