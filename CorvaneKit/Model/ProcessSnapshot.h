/*
 * Describes a process listing: one row per process with its identity, resource use and optional
 * per-process rates, plus system-wide process and thread totals. ProcessSortKey's table gives each
 * sort order its raw value and label.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

enum class ProcessSortKey { cpu, memory, energy, diskIO, networkIO, name, pid };

template <>
struct EnumTraits<ProcessSortKey> {
    static constexpr std::array rows{
        EnumRow<ProcessSortKey>{ProcessSortKey::cpu, "cpu", "CPU"},
        EnumRow<ProcessSortKey>{ProcessSortKey::memory, "memory", "Memory"},
        EnumRow<ProcessSortKey>{ProcessSortKey::energy, "energy", "Energy"},
        EnumRow<ProcessSortKey>{ProcessSortKey::diskIO, "diskIO", "Disk"},
        EnumRow<ProcessSortKey>{ProcessSortKey::networkIO, "networkIO", "Network"},
        EnumRow<ProcessSortKey>{ProcessSortKey::name, "name", "Name"},
        EnumRow<ProcessSortKey>{ProcessSortKey::pid, "pid", "PID"},
    };
};

// One process in one sample; identified by pid.
struct ProcessRow {
    int32_t pid = 0;
    int32_t parentPID = 0;
    std::string name;
    std::optional<std::string> executablePath;
    std::optional<std::string> bundleIdentifier;
    // A process keeping two cores fully busy reads 200, so the value can exceed 100.
    double cpuPercent = 0;  // of one core: 100 is one core fully busy
    uint64_t memoryBytes = 0;
    int64_t threadCount = 0;
    std::optional<std::string> userName;
    // A wall-clock Date, not an Instant of the continuous clock.
    std::optional<Date> startTime;
    std::optional<double> energyImpact;
    std::optional<double> diskReadBytesPerSecond;
    std::optional<double> diskWriteBytesPerSecond;
    bool isAppleSignedSystem = false;  // the executable lies in one of the system's own locations

    // Returns pid, so a pid that is reused in a later sample gets the same identity.
    int32_t id() const { return pid; }

    bool operator==(const ProcessRow&) const = default;
};

struct ProcessSnapshot {
    std::vector<ProcessRow> processes;
    int64_t totalProcessCount = 0;
    int64_t totalThreadCount = 0;

    bool operator==(const ProcessSnapshot&) const = default;
};

}  // namespace corvane
