#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Platform/FileTree.h"

namespace corvane {

// Small lookups over the kernel's block devices in sysfs, shared by the disk
// backends. Device names are kernel names ("sda", "nvme0n1p2", "loop3").
namespace LinuxBlockDevices {

struct DeviceNumber {
    uint32_t major = 0;
    uint32_t minor = 0;
    bool operator==(const DeviceNumber&) const = default;
};

// "8:1" as found in sysfs "dev" files and /proc/self/mountinfo.
std::optional<DeviceNumber> parseDeviceNumber(std::string_view text);
// One 64-bit identity per device number; the same device keeps it while it exists.
uint64_t identity(DeviceNumber number);

// The kernel name of a block device by number, absent when no block device has it
// (the anonymous devices of virtual file systems).
std::optional<std::string> kernelName(const FileTree& tree, DeviceNumber number);
// The whole disk a partition belongs to; the name itself for a whole disk.
std::string wholeDisk(const FileTree& tree, const std::string& name);
// The last component of a path.
std::string lastComponent(std::string_view path);

}  // namespace LinuxBlockDevices

}  // namespace corvane
