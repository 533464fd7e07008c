/*
 * Resolves absolute system paths against the root_ set at construction and reads them with POSIX
 * and std::filesystem calls. Every reader passes through path. read wraps readInto, readLine wraps
 * read, and readInteger wraps readLine, so a failure at any step comes back as absent.
 */
#include "CorvaneKit/Platform/FileTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>

namespace corvane {

// Keeps at least one character, so "/" stays "/" while "/tmp/fix//" becomes "/tmp/fix".
FileTree::FileTree(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string FileTree::path(std::string_view absolute) const {
    if (root_ == "/" || root_.empty()) return std::string(absolute);
    std::string result = root_;
    // A relative input gets a separator added, so root "/r" with "proc" gives "/r/proc".
    if (absolute.empty() || absolute.front() != '/') result += '/';
    result += absolute;
    return result;
}

bool FileTree::readInto(std::string_view absolute, std::string& buffer) const {
    buffer.clear();
    const int fd = ::open(path(absolute).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // procfs and sysfs files report a size of 0 or 4096, so read until the end.
    if (buffer.capacity() < 4096) buffer.reserve(4096);
    bool ok = true;
    for (;;) {
        const size_t used = buffer.size();
        // Doubles capacity whenever less than 1024 bytes are free. With a 4096-byte start, 3073
        // bytes read leaves 1023 free, so it grows to 8192.
        if (buffer.capacity() - used < 1024) buffer.reserve(buffer.capacity() * 2);
        // read writes into the string's storage directly, so the size is raised to capacity first
        // and cut back to used plus n afterwards.
        buffer.resize(buffer.capacity());
        const ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
        if (n < 0) {
            if (errno == EINTR) {
                // An interrupted read is retried with nothing appended.
                buffer.resize(used);
                continue;
            }
            buffer.resize(used);
            ok = false;
            break;
        }
        buffer.resize(used + static_cast<size_t>(n));
        if (n == 0) break;
    }
    ::close(fd);
    return ok;
}

std::optional<std::string> FileTree::read(std::string_view absolute) const {
    std::string buffer;
    if (!readInto(absolute, buffer)) return std::nullopt;
    return buffer;
}

std::optional<std::string> FileTree::readLine(std::string_view absolute) const {
    auto text = read(absolute);
    if (!text) return std::nullopt;
    std::string_view line = *text;
    if (auto nl = line.find('\n'); nl != std::string_view::npos) line = line.substr(0, nl);
    const auto first = line.find_first_not_of(" \t\r");
    // An all-blank first line returns an empty string, which readInteger then rejects.
    if (first == std::string_view::npos) return std::string();
    const auto last = line.find_last_not_of(" \t\r");
    return std::string(line.substr(first, last - first + 1));
}

std::optional<int64_t> FileTree::readInteger(std::string_view absolute) const {
    auto line = readLine(absolute);
    if (!line || line->empty()) return std::nullopt;
    int64_t value = 0;
    const auto* begin = line->data();
    const auto* end = begin + line->size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Trailing characters fail the parse. "12 kB" comes back absent, while " 12 " is accepted
    // because readLine trimmed it.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::vector<std::string> FileTree::list(std::string_view absoluteDirectory) const {
    std::vector<std::string> names;
    std::error_code ec;
    // A directory that cannot be opened sets ec and ends the loop, leaving names empty. An error
    // part way through keeps the names read so far.
    for (std::filesystem::directory_iterator it(path(absoluteDirectory), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> FileTree::readLink(std::string_view absolute) const {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(path(absolute), ec);
    if (ec) return std::nullopt;
    return target.string();
}

bool FileTree::exists(std::string_view absolute) const {
    struct stat st{};
    return ::stat(path(absolute).c_str(), &st) == 0;
}

bool FileTree::isDirectory(std::string_view absolute) const {
    struct stat st{};
    return ::stat(path(absolute).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace corvane
