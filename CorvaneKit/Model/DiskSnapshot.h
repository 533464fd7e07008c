#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct VolumeInfo {
    std::string id;  // UUID text, else the mount path
    std::string name;
    std::string path;
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
    uint64_t availableBytes = 0;  // freeBytes + purgeableBytes
    uint64_t purgeableBytes = 0;
    bool isInternal = true;
    bool isRemovable = false;
    bool isRoot = false;
    bool isEjectable = false;
    std::optional<std::string> fileSystem;
    std::optional<std::string> bsdName;

    // Purgeable space does not count as used.
    uint64_t usedBytes() const { return freeBytes > totalBytes ? 0 : totalBytes - freeBytes; }
    double usedFraction() const;

    bool operator==(const VolumeInfo&) const = default;
};

struct DiskSnapshot {
    std::vector<VolumeInfo> volumes;
    double readBytesPerSecond = 0;
    double writeBytesPerSecond = 0;
    double readOpsPerSecond = 0;
    double writeOpsPerSecond = 0;
    uint64_t totalReadBytes = 0;
    uint64_t totalWriteBytes = 0;

    // The first root volume in list order; absent when none is.
    std::optional<VolumeInfo> rootVolume() const;

    bool operator==(const DiskSnapshot&) const = default;
};

}  // namespace corvane
