#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/LinuxBlockDevices.h"
#include "CorvaneKit/Platform/MountedVolumes.h"

namespace corvane {

// Volumes from /proc/self/mountinfo and statvfs. Only storage a user would call a
// volume is listed: the root file system always, other mounts unless their file
// system is a pseudo or virtual one (proc, sysfs, tmpfs, cgroup, overlay …), their
// mount point is not a directory (a file bound into place), or they only bind part
// of a volume already listed. Names and UUIDs come from /dev/disk/by-label and
// by-uuid, the removable and USB flags from sysfs. Linux keeps no purgeable files,
// so the space for important use equals the available space.
class LinuxMountedVolumes final : public MountedVolumes {
public:
    explicit LinuxMountedVolumes(FileTree tree = FileTree());

    std::optional<std::vector<std::string>> mountedVolumePaths() override;
    std::optional<VolumeMountRecord> mountRecord(const std::string& path) override;
    std::optional<VolumeResourceValues> resourceValues(const std::string& path) override;
    std::optional<VolumeUsageCapacities> usageCapacities(const std::string& path) override;

private:
    struct MountEntry {
        LinuxBlockDevices::DeviceNumber device;
        std::string root;        // the part of the file system mounted here
        std::string mountPoint;
        std::string fileSystemType;
        std::string source;
    };
    // The mount table, in mount order; absent when unreadable.
    std::optional<std::vector<MountEntry>> mountTable() const;
    struct Sizes {
        int64_t total = 0;
        int64_t available = 0;
    };
    std::optional<Sizes> sizes(const std::string& path) const;
    std::optional<MountEntry> entry(const std::string& path) const;
    std::optional<std::string> diskLink(const std::string& directory, const std::string& kernelName) const;

    FileTree tree_;
};

}  // namespace corvane
