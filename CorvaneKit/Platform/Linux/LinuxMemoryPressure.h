#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <string>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"

namespace corvane {

// The host's memory-pressure level as a kernel level number: 1 normal, 2 warning,
// 4 critical. Read from the pressure-stall information of /proc/pressure/memory
// when the kernel offers it, otherwise judged from how much of the memory is
// still available (MemAvailable against MemTotal).
namespace LinuxMemoryPressure {

inline constexpr int64_t normalLevel = 1;
inline constexpr int64_t warningLevel = 2;
inline constexpr int64_t criticalLevel = 4;

// Share of the last 10 s (percent) in which every runnable task stalled on
// memory, from which the pressure is critical; and in which some task stalled,
// from which it is a warning.
inline constexpr double criticalFullStall = 10.0;
inline constexpr double warningSomeStall = 10.0;
// Available share of the memory below which the pressure is critical or a warning.
inline constexpr double criticalAvailable = 0.05;
inline constexpr double warningAvailable = 0.15;

// Reads the level at every memory sample, its two files kept open between reads.
class Reader {
public:
    explicit Reader(const FileTree& tree);
    // The level; absent only when neither source can be read.
    std::optional<int64_t> level();

private:
    KernelFile psi_;
    KernelFile meminfo_;
    std::string text_;
};

// The level of a /proc/pressure/memory text; absent when it holds no "some" line.
std::optional<int64_t> levelFromStall(std::string_view psi);
// The level of a /proc/meminfo text; normal when it does not tell what is available.
int64_t levelFromAvailability(std::string_view meminfo);

}  // namespace LinuxMemoryPressure

}  // namespace corvane
