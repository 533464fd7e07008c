/*
 * Builds a fake /sys/class/net under a per-instance temporary folder whose root tests hand to
 * FileTree. Helpers create interface folders, a device marker folder, attribute files and lower_
 * links, all relative to the fake net class folder.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace corvane::testing {

// A /sys/class/net tree in a temporary directory, removed at the end of the test.
class NetworkTreeDir {
public:
    NetworkTreeDir()
        : root_(std::filesystem::temp_directory_path() /
                ("net-backend-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))) {
        std::filesystem::create_directories(root_ / "sys/class/net");
    }
    ~NetworkTreeDir() { std::filesystem::remove_all(root_); }
    // Copying is deleted because each copy's destructor would remove the same folder.
    NetworkTreeDir(const NetworkTreeDir&) = delete;
    NetworkTreeDir& operator=(const NetworkTreeDir&) = delete;

    std::string root() const { return root_.string(); }
    std::filesystem::path net(const std::string& name) const { return root_ / "sys/class/net" / name; }

    void add(const std::string& name) { std::filesystem::create_directories(net(name)); }
    void addDevice(const std::string& name) { std::filesystem::create_directories(net(name) / "device"); }
    // Creates the interface folder first. The stream truncates any existing file, so a rewrite
    // replaces the old text.
    void write(const std::string& name, const std::string& file, const std::string& text) {
        add(name);
        std::ofstream(net(name) / file) << text;
    }
    void lower(const std::string& upper, const std::string& member) {
        add(upper);
        // The relative link "../member" resolves from the upper folder to its sibling. The member
        // folder need not exist.
        std::filesystem::create_directory_symlink("../" + member, net(upper) / ("lower_" + member));
    }

private:
    static int& counter() {
        static int value = 0;
        return value;
    }
    std::filesystem::path root_;
};

}  // namespace corvane::testing
