#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

// The identity of the machine; everything but uptime is resolved once at start.
struct SystemInfoSnapshot {
    std::string hostName;
    std::string computerName;
    std::string modelIdentifier;
    std::string modelName;
    std::string chipName;
    std::string osName;
    std::string osVersion;
    std::string osBuild;
    double uptime = 0;  // seconds, not below 0
    Date bootTime{};
    int64_t physicalCores = 0;
    int64_t logicalCores = 0;
    int64_t performanceCores = 0;
    int64_t efficiencyCores = 0;
    uint64_t totalMemoryBytes = 0;
    bool isAppleSilicon = false;
    std::optional<int64_t> gpuCoreCount;

    bool operator==(const SystemInfoSnapshot&) const = default;
};

}  // namespace corvane
