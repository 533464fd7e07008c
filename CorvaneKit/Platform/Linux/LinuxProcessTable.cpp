#include "CorvaneKit/Platform/Linux/LinuxProcessTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace corvane {

namespace {

// A PID directory name: digits only, a value that fits a positive PID.
std::optional<int32_t> pidFromName(const char* name) {
    const std::string_view text(name);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int32_t pid = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (ec != std::errc() || end != text.data() + text.size() || pid < 1) return std::nullopt;
    return pid;
}

// The decimal integer that follows `key` at the start of a line, e.g. "Threads:".
std::optional<int64_t> fieldAfter(std::string_view text, std::string_view key) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) return std::nullopt;
        line.remove_prefix(first);
        int64_t value = 0;
        if (std::from_chars(line.data(), line.data() + line.size(), value).ec != std::errc() || value < 0)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

LinuxProcessTable::LinuxProcessTable(FileTree tree) : tree_(std::move(tree)), loadavg_(tree_, "/proc/loadavg", KernelFile::Text::whole) {}

LinuxProcessTable::~LinuxProcessTable() {
    if (proc_ != nullptr) ::closedir(proc_);
}

int LinuxProcessTable::listPIDs(uint32_t filter, uint32_t argument, int32_t* buffer, int bufferBytes) {
    if (filter != allPIDs && filter != uidOnly) {
        errno = EINVAL;
        return -1;
    }
    if (buffer == nullptr || bufferBytes < static_cast<int>(sizeof(int32_t))) {
        errno = EINVAL;
        return -1;
    }
    // procfs lists the processes of the moment from the start of the directory,
    // so a kept handle is rewound instead of opened again.
    DIR* directory = proc_;
    proc_ = nullptr;
    const bool kept = directory != nullptr;
    if (kept) {
        ::rewinddir(directory);
    } else {
        directory = ::opendir(tree_.path("/proc").c_str());
        if (directory == nullptr) return -1;  // errno from opendir
    }
    const size_t capacity = static_cast<size_t>(bufferBytes) / sizeof(int32_t);
    size_t count = 0;
    errno = 0;
    while (count < capacity) {
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) break;
        const auto pid = pidFromName(entry->d_name);
        if (!pid) continue;
        if (filter == uidOnly) {
            struct stat status {};
            // A process that ended since the directory was read is simply left out.
            if (::fstatat(::dirfd(directory), entry->d_name, &status, 0) != 0) {
                errno = 0;
                continue;
            }
            if (status.st_uid != argument) continue;
        }
        buffer[count++] = *pid;
    }
    const int readError = errno;
    if (readError == 0 && (kept || isKernelGenerated(::dirfd(directory)))) proc_ = directory;
    else ::closedir(directory);
    if (count == 0) {
        // procfs always lists at least this process; an empty listing is a failure.
        errno = readError != 0 ? readError : ESRCH;
        return 0;
    }
    return static_cast<int>(count * sizeof(int32_t));
}

std::optional<int64_t> LinuxProcessTable::threadCount(int32_t pid) {
    if (pid < 1) return std::nullopt;
    if (!tree_.readInto("/proc/" + std::to_string(pid) + "/status", readBuffer_)) return std::nullopt;
    return fieldAfter(readBuffer_, "Threads:");
}

std::optional<int64_t> LinuxProcessTable::zoneCount(std::string_view zoneName) {
    if (zoneName != "threads") return std::nullopt;
    // "0.52 0.58 0.59 3/193 10229": running/total scheduling entities.
    if (!loadavg_.readInto(readBuffer_)) return std::nullopt;
    const std::string_view line = firstLineTrimmed(readBuffer_);
    const auto slash = line.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const char* begin = line.data() + slash + 1;
    const char* end = line.data() + line.size();
    int64_t total = 0;
    auto [stop, ec] = std::from_chars(begin, end, total);
    if (ec != std::errc() || stop == begin || (stop != end && *stop != ' ') || total < 0) return std::nullopt;
    return total;
}

uint32_t LinuxProcessTable::effectiveUserID() const { return static_cast<uint32_t>(::geteuid()); }

}  // namespace corvane
