#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// What the file system says of one mounted volume. Each value the system cannot
// tell is absent.
struct VolumeResourceValues {
    std::optional<std::string> name;
    std::optional<int64_t> totalCapacity;      // bytes
    std::optional<int64_t> availableCapacity;  // bytes
    std::optional<bool> isInternal;
    std::optional<bool> isRemovable;
    std::optional<bool> isEjectable;
    std::optional<bool> isRootFileSystem;
    std::optional<std::string> uuid;
    std::optional<std::string> formatDescription;

    bool operator==(const VolumeResourceValues&) const = default;
};

// The mount record of a volume (what statfs reports besides the sizes).
struct VolumeMountRecord {
    std::string mountedFrom;     // e.g. "/dev/sda1"
    std::string fileSystemType;  // e.g. "ext4"; may be empty

    bool operator==(const VolumeMountRecord&) const = default;
};

// The capacities behind the purgeable estimate: the space available for important
// use (which counts purgeable files as free) and the plain available space.
struct VolumeUsageCapacities {
    std::optional<int64_t> importantUsage;
    std::optional<int64_t> available;

    bool operator==(const VolumeUsageCapacities&) const = default;
};

// The mounted volumes a user would recognise as such, by mount path.
class MountedVolumes {
public:
    virtual ~MountedVolumes() = default;

    // The mount paths of the visible volumes in mount order; absent when the
    // mount table cannot be read.
    virtual std::optional<std::vector<std::string>> mountedVolumePaths() = 0;
    // Absent when the path is not a readable mount.
    virtual std::optional<VolumeMountRecord> mountRecord(const std::string& path) = 0;
    // Absent when the volume's values cannot be fetched.
    virtual std::optional<VolumeResourceValues> resourceValues(const std::string& path) = 0;
    // Absent when the values cannot be fetched. Costly on some systems.
    virtual std::optional<VolumeUsageCapacities> usageCapacities(const std::string& path) = 0;
};

}  // namespace corvane
