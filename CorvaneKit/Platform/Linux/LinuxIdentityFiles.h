#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Platform/FileTree.h"

namespace corvane {

// The files that describe the machine and its operating system: os-release, DMI,
// the firmware device tree, /proc/cpuinfo and /proc/stat.
namespace LinuxIdentityFiles {

// A value of /etc/os-release (or /usr/lib/os-release when that is missing), with
// its quoting removed; absent when the key is missing or empty.
std::optional<std::string> osRelease(const FileTree& tree, std::string_view key);
// The value of one KEY=value line of an environment-style file such as os-release
// or /etc/machine-info.
std::optional<std::string> shellValue(std::string_view text, std::string_view key);

// A DMI identity file (/sys/class/dmi/id/<name>); absent when missing, empty or
// one of the placeholders firmware vendors leave in it.
std::optional<std::string> dmi(const FileTree& tree, std::string_view name);
// The raw bytes of a device-tree property of the root node.
std::optional<std::vector<uint8_t>> deviceTree(const FileTree& tree, std::string_view name);

// The model identifier: the first "compatible" entry of the device tree, else the
// DMI product name, else the machine's architecture.
std::optional<std::string> modelIdentifier(const FileTree& tree);
// The processor's name from the first "model name" line of /proc/cpuinfo.
std::optional<std::string> processorName(const FileTree& tree);
// Seconds since 1970 at boot, from the "btime" line of /proc/stat.
std::optional<int64_t> bootTime(const FileTree& tree);

}  // namespace LinuxIdentityFiles

}  // namespace corvane
