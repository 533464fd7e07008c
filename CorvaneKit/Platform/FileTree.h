#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The files of the running system (/proc, /sys, /etc, /dev) under one root
// directory: "/" for the real machine, a fixture tree in tests. Every Linux
// backend reads through one of these, so no backend names an absolute path.
class FileTree {
public:
    explicit FileTree(std::string root = "/");

    const std::string& root() const { return root_; }
    // The real path of an absolute system path, e.g. "/proc/stat" under the root.
    std::string path(std::string_view absolute) const;

    // The whole file, or absent when it cannot be opened or read.
    std::optional<std::string> read(std::string_view absolute) const;
    // Reads into a caller-owned buffer (kept between samples to avoid allocations).
    bool readInto(std::string_view absolute, std::string& buffer) const;
    // The first line without its line break, trimmed of surrounding blanks.
    std::optional<std::string> readLine(std::string_view absolute) const;
    // A file holding one integer (sysfs attributes).
    std::optional<int64_t> readInteger(std::string_view absolute) const;

    // Entry names of a directory, sorted, without "." and ".."; empty when unreadable.
    std::vector<std::string> list(std::string_view absoluteDirectory) const;
    // The target of a symbolic link, as stored.
    std::optional<std::string> readLink(std::string_view absolute) const;
    bool exists(std::string_view absolute) const;
    bool isDirectory(std::string_view absolute) const;

private:
    std::string root_;
};

}  // namespace corvane
