#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace corvane::testing {

// A temporary directory standing in for the system's root, for backends that
// read /proc and /sys; files can be rewritten between two readings. Removed
// with everything in it when the tree goes away.
class ScratchTree {
public:
    ScratchTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-tree-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    ~ScratchTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    std::string root() const { return root_.string(); }

    // Writes `content` to the absolute system path under the root, creating folders.
    void write(const std::string& absolute, const std::string& content) const {
        const auto file = root_ / absolute.substr(1);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    }
    void makeDirectory(const std::string& absolute) const { std::filesystem::create_directories(root_ / absolute.substr(1)); }
    void remove(const std::string& absolute) const { std::filesystem::remove_all(root_ / absolute.substr(1)); }
    // Copies a fixture tree's contents into the root.
    void copyFrom(const std::filesystem::path& fixture) const {
        std::filesystem::copy(fixture, root_, std::filesystem::copy_options::recursive);
    }

private:
    std::filesystem::path root_;
};

}  // namespace corvane::testing
