#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "CorvaneKit/History/MinuteHistory.h"

namespace corvane {

// "history.bin" in a directory: by default the application directory, beside the
// settings file. Holds nothing but the path, so copies may be used from any thread.
struct MinuteHistoryFile {
    std::filesystem::path url;

    MinuteHistoryFile();
    explicit MinuteHistoryFile(const std::filesystem::path& directory);

    // What stands at `url` when it is neither a plain file (a link to one counts)
    // nor nothing: "a named pipe", "a folder", "a socket", "a device"…
    std::optional<std::string> notAFile() const;

    // The history in the file, or nothing when the file cannot be read or is not a
    // valid history file of that capacity. Never waits: anything but a plain file
    // in its place gives nothing at once.
    std::optional<MinuteHistory> load(int64_t capacity) const;

    // Replaces the file atomically: the bytes go to a temporary file in the same
    // directory, which is flushed to disk and then renamed over the old file. On any
    // failure the temporary file is removed and the previous file stays as it was.
    // Creates the directory when it is missing. Callers may ignore the result.
    bool save(const MinuteHistory& history) const;

    bool operator==(const MinuteHistoryFile&) const = default;
};

}  // namespace corvane
