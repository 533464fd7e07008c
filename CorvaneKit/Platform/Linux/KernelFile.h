#pragma once

#include <dirent.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CorvaneKit/Platform/FileTree.h"

namespace corvane {

// Whether an open file or directory lives on procfs or sysfs, whose files the
// kernel generates at each read.
bool isKernelGenerated(int fd);

// The first line of a file's text without its line break, trimmed of
// surrounding blanks (as FileTree::readLine gives it).
std::string_view firstLineTrimmed(std::string_view text);

// Makes a vector's new elements by default-initialising them, which for bytes
// leaves them as they are: growing the buffer before a read writes nothing,
// where a std::string zeroes every byte it grows by (the whole buffer, at each
// read, for text that often fills a fraction of it).
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A caller-owned buffer for text read at every sample, kept between reads.
using KernelText = std::vector<char, UninitializedAllocator<char>>;

inline std::string_view textOf(const KernelText& text) { return std::string_view(text.data(), text.size()); }

// A procfs or sysfs file read at every sample. The kernel builds such a file's
// text afresh whenever it is read from its start, so the file is kept open and
// reread from offset 0: a sample then costs one or two reads instead of an
// open, the reads and a close. A read that fails (the device went away) closes
// it, and the next read opens the path again, so a device that comes back under
// the same name is found. Files of ordinary file systems (fixture trees in
// tests) may be replaced between reads, so they are opened afresh every time.
// Not for per-process files: a kept descriptor would outlive a reused PID.
class KernelFile {
public:
    // How the kernel hands out the file's text. `records` files (vmstat,
    // diskstats, net/dev) are built record by record into a page at a time, so
    // a read can stop short of the end and only an empty read ends the text.
    // `whole` files are built in one go: every sysfs attribute, and the procfs
    // files of a single record (stat, meminfo, loadavg, the pressure files).
    // A read of a kept `whole` file that returns less than it asked for has the
    // whole text, which saves the empty read that would follow.
    enum class Text { records, whole };

    KernelFile() = default;
    KernelFile(const FileTree& tree, std::string_view absolute, Text text = Text::records);
    ~KernelFile();
    KernelFile(KernelFile&& other) noexcept;
    KernelFile& operator=(KernelFile&& other) noexcept;
    KernelFile(const KernelFile&) = delete;
    KernelFile& operator=(const KernelFile&) = delete;

    // The whole file into a caller-owned buffer, as FileTree::readInto.
    bool readInto(std::string& buffer);
    // The same into a buffer that a read grows without first filling it.
    bool readInto(KernelText& buffer);
    // Lets go of the descriptor; the next read opens the file again.
    void close();

    // Reads an open descriptor from its position to the end into `buffer`.
    static bool readDescriptor(int fd, std::string& buffer, Text text = Text::records);
    // Reads a kept descriptor of a kernel-generated file again from its start
    // (pread from offset 0), which has the kernel build the text afresh.
    static bool rereadDescriptor(int fd, std::string& buffer, Text text = Text::records);

private:
    template <typename Buffer>
    bool readIntoBuffer(Buffer& buffer);
    template <typename Buffer>
    bool readHeld(Buffer& buffer);

    std::string path_;
    int fd_ = -1;
    Text text_ = Text::records;
};

// A procfs or sysfs directory listed at every sample, kept open and rewound
// instead of being opened again (see KernelFile for which are kept).
class KernelDirectory {
public:
    KernelDirectory() = default;
    KernelDirectory(const FileTree& tree, std::string_view absolute);
    ~KernelDirectory();
    KernelDirectory(KernelDirectory&& other) noexcept;
    KernelDirectory& operator=(KernelDirectory&& other) noexcept;
    KernelDirectory(const KernelDirectory&) = delete;
    KernelDirectory& operator=(const KernelDirectory&) = delete;

    // Entry names, sorted, without "." and ".."; empty when unreadable (as
    // FileTree::list). The vector is reused: names of the same length keep
    // their storage.
    void list(std::vector<std::string>& names);
    void close();

    // A descriptor of the directory at `path` when it is procfs or sysfs, to
    // open its files relative to; -1 otherwise. The caller closes it.
    static int openKernelDirectory(const std::string& path);

private:
    std::string path_;
    DIR* directory_ = nullptr;
};

}  // namespace corvane
