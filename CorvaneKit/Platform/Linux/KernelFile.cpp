/*
 * Reads procfs and sysfs files and lists their directories at every sample. A file or directory
 * that isKernelGenerated accepts keeps its descriptor and is reread from the start; an ordinary
 * one is opened and closed on each read. readAll is the loop behind every file read. A failed read
 * on a kept descriptor drops it, so the path is opened again. KernelDirectory applies the same
 * policy with a DIR stream that it keeps and rewinds.
 */
#include "CorvaneKit/Platform/Linux/KernelFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace corvane {

bool isKernelGenerated(int fd) {
    struct statfs fs {};
    // A failed fstatfs counts as an ordinary file, which is then opened afresh each time rather
    // than kept.
    if (::fstatfs(fd, &fs) != 0) return false;
    return fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC;
}

// Example: "  8:1 \r\nrest" gives "8:1"; a first line of only blanks gives an empty view.
std::string_view firstLineTrimmed(std::string_view text) {
    if (const auto newline = text.find('\n'); newline != std::string_view::npos) text = text.substr(0, newline);
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

namespace {

// Reads until the end: from offset 0 with pread, or from the current position.
// With `shortReadEnds`, a read that returns less than it asked for is the end.
// The buffer is grown to its capacity before each read; a KernelText leaves
// those bytes as they are, a std::string zeroes them.
template <typename Buffer>
bool readAll(int fd, Buffer& buffer, bool positioned, bool shortReadEnds = false) {
    buffer.clear();
    if (buffer.capacity() < 4096) buffer.reserve(4096);
    for (;;) {
        const size_t used = buffer.size();
        // Keeps at least 1 KiB free for the next read: with capacity 4096 and 3500 bytes used,
        // only 596 remain, so the capacity doubles to 8192.
        if (buffer.capacity() - used < 1024) buffer.reserve(buffer.capacity() * 2);
        buffer.resize(buffer.capacity());
        // pread at offset `used` continues where the text read so far ends, so a positioned read
        // starts at offset 0 whatever the descriptor's position.
        const ssize_t n = positioned ? ::pread(fd, buffer.data() + used, buffer.size() - used, static_cast<off_t>(used))
                                     : ::read(fd, buffer.data() + used, buffer.size() - used);
        if (n < 0) {
            buffer.resize(used);
            if (errno == EINTR) continue;
            return false;
        }
        const size_t asked = buffer.size() - used;
        buffer.resize(used + static_cast<size_t>(n));
        // An empty read always ends the text; a short read ends it only for whole files.
        if (n == 0 || (shortReadEnds && static_cast<size_t>(n) < asked)) return true;
    }
}

}  // namespace

KernelFile::KernelFile(const FileTree& tree, std::string_view absolute, Text text)
    : path_(tree.path(absolute)), text_(text) {}

KernelFile::~KernelFile() { close(); }

KernelFile::KernelFile(KernelFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), text_(other.text_) {}

KernelFile& KernelFile::operator=(KernelFile&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        text_ = other.text_;
    }
    return *this;
}

void KernelFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

template <typename Buffer>
bool KernelFile::readHeld(Buffer& buffer) {
    if (readAll(fd_, buffer, true, text_ == Text::whole)) return true;
    close();
    return false;
}

bool KernelFile::readInto(std::string& buffer) { return readIntoBuffer(buffer); }

bool KernelFile::readInto(KernelText& buffer) { return readIntoBuffer(buffer); }

template <typename Buffer>
bool KernelFile::readIntoBuffer(Buffer& buffer) {
    // A failed read of the kept descriptor closes it and falls through, so this same call retries
    // once with a fresh open of the path.
    if (fd_ >= 0 && readHeld(buffer)) return true;
    buffer.clear();
    if (path_.empty()) return false;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Only procfs and sysfs descriptors are kept; readHeld rereads them with pread from offset 0.
    if (isKernelGenerated(fd)) {
        fd_ = fd;
        return readHeld(buffer);
    }
    // An ordinary file is read from its current position, the start since it was just opened, and
    // is closed whatever the outcome.
    const bool ok = readAll(fd, buffer, false);
    ::close(fd);
    return ok;
}

bool KernelFile::readDescriptor(int fd, std::string& buffer, Text text) {
    return readAll(fd, buffer, false, text == Text::whole);
}

bool KernelFile::rereadDescriptor(int fd, std::string& buffer, Text text) {
    return readAll(fd, buffer, true, text == Text::whole);
}

int KernelDirectory::openKernelDirectory(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (isKernelGenerated(fd)) return fd;
    ::close(fd);
    return -1;
}

KernelDirectory::KernelDirectory(const FileTree& tree, std::string_view absolute) : path_(tree.path(absolute)) {}

KernelDirectory::~KernelDirectory() { close(); }

KernelDirectory::KernelDirectory(KernelDirectory&& other) noexcept
    : path_(std::move(other.path_)), directory_(std::exchange(other.directory_, nullptr)) {}

KernelDirectory& KernelDirectory::operator=(KernelDirectory&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        directory_ = std::exchange(other.directory_, nullptr);
    }
    return *this;
}

void KernelDirectory::close() {
    if (directory_ != nullptr) ::closedir(directory_);
    directory_ = nullptr;
}

void KernelDirectory::list(std::vector<std::string>& names) {
    size_t count = 0;
    auto add = [&](const char* name) {
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
        if (count < names.size()) names[count].assign(name);
        else names.emplace_back(name);
        ++count;
    };
    auto readEntries = [&](DIR* directory) {
        // readdir returns null both at the end and on error, so errno is cleared first and checked
        // afterwards to tell the two apart.
        errno = 0;
        while (const dirent* entry = ::readdir(directory)) add(entry->d_name);
        return errno == 0;
    };

    bool listed = false;
    if (directory_ != nullptr) {
        ::rewinddir(directory_);
        listed = readEntries(directory_);
        // A failed listing of the kept stream discards its partial names and falls back to opening
        // the path.
        if (!listed) {
            close();
            count = 0;
        }
    }
    if (!listed && !path_.empty()) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            const bool keep = isKernelGenerated(fd);
            // fdopendir takes ownership of fd only when it succeeds, so on failure the descriptor
            // is closed by hand.
            if (DIR* directory = ::fdopendir(fd)) {
                if (!readEntries(directory)) count = 0;
                if (keep) directory_ = directory;
                else ::closedir(directory);
            } else {
                ::close(fd);
            }
        }
    }
    // Removes names left over from a longer earlier listing; only the reused slots up to count
    // hold this listing's names.
    names.resize(count);
    std::sort(names.begin(), names.end());
}

}  // namespace corvane
