#include "CorvaneKit/History/MinuteHistoryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "CorvaneKit/History/ByteCoding.h"
#include "CorvaneKit/Model/ApplicationDirectory.h"

namespace corvane {

namespace {

// Closes a descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        const int result = fd;
        fd = -1;
        return result;
    }
};

std::optional<std::vector<uint8_t>> readWhole(const std::filesystem::path& path) {
    // Opened without waiting, so that a named pipe in the file's place cannot hold
    // the start up; only a plain file is read.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

// The history is written in pieces of this size: the whole file (some 440 kB for
// a day) would be a buffer that every hourly save holds on top of the history.
constexpr std::size_t kWriteChunk = 16 * 1024;

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

MinuteHistoryFile::MinuteHistoryFile() : MinuteHistoryFile(applicationDirectory()) {}

MinuteHistoryFile::MinuteHistoryFile(const std::filesystem::path& directory) : url(directory / "history.bin") {}

std::optional<std::string> MinuteHistoryFile::notAFile() const {
    struct stat status {};
    if (::stat(url.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
    if (S_ISDIR(status.st_mode)) return "a folder";
    if (S_ISFIFO(status.st_mode)) return "a named pipe";
    if (S_ISSOCK(status.st_mode)) return "a socket";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "a device";
    return "something other than a file";
}

std::optional<MinuteHistory> MinuteHistoryFile::load(int64_t capacity) const {
    try {
        const auto bytes = readWhole(url);
        if (!bytes) return std::nullopt;
        return MinuteHistory::fromEncoded(*bytes, capacity);
    } catch (...) {
        // A file too large to hold in memory is no history either.
        return std::nullopt;
    }
}

bool MinuteHistoryFile::save(const MinuteHistory& history) const {
    std::string temporary;
    bool made = false;
    try {
        const std::filesystem::path directory = url.parent_path();
        std::error_code ignored;
        if (!directory.empty()) std::filesystem::create_directories(directory, ignored);

        temporary = url.string() + ".XXXXXX";
        Descriptor file{::mkstemp(temporary.data())};
        if (file.fd < 0) return false;
        made = true;
        ByteWriter out(kWriteChunk, [&file](std::span<const uint8_t> bytes) { return writeAll(file.fd, bytes); });
        history.encode(out);
        const bool complete = out.finish() && ::fsync(file.fd) == 0 && ::close(file.release()) == 0 &&
                              ::rename(temporary.c_str(), url.c_str()) == 0;
        if (!complete) {
            ::unlink(temporary.c_str());
            return false;
        }
        // Make the rename itself durable; the file is complete either way.
        Descriptor folder{::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (folder.fd >= 0) ::fsync(folder.fd);
        return true;
    } catch (...) {
        // Encoding may fail after the temporary file was made: leave none behind.
        if (made) ::unlink(temporary.c_str());
        return false;
    }
}

}  // namespace corvane
