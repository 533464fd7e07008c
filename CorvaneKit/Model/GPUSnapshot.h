#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct GPUDevice {
    std::string id;  // registry identifier as decimal text
    std::string name;
    std::optional<double> utilization;
    std::optional<uint64_t> vramUsedBytes;
    std::optional<uint64_t> vramTotalBytes;
    bool isBuiltIn = false;
    bool isRemovable = false;
    std::optional<int64_t> coreCount;
    std::optional<double> rendererUtilization;
    std::optional<double> tilerUtilization;
    bool hasUnifiedMemory = false;

    // "Memory" for unified memory, else "VRAM".
    std::string_view memoryLabel() const { return hasUnifiedMemory ? "Memory" : "VRAM"; }

    bool operator==(const GPUDevice&) const = default;
};

struct GPUSnapshot {
    std::vector<GPUDevice> devices;
    std::optional<std::string> primaryDeviceID;

    // The device named by primaryDeviceID, else the first device; absent when there is none.
    std::optional<GPUDevice> primary() const;

    bool operator==(const GPUSnapshot&) const = default;
};

}  // namespace corvane
