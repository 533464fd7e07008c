/*
 * Holds one memory reading: byte totals by category, swap use, the pressure level with its
 * fraction, and per-second paging, swapping and compression rates. The two free functions convert
 * pressure levels from raw numbers and into labels.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// Ordered by raw value.
enum class MemoryPressureLevel : int { normal = 0, warning = 1, critical = 2 };

std::optional<MemoryPressureLevel> memoryPressureLevelFromRawValue(int64_t raw);
std::string_view label(MemoryPressureLevel level);

struct MemorySnapshot {
    uint64_t totalBytes = 0;
    uint64_t appBytes = 0;
    uint64_t wiredBytes = 0;
    uint64_t compressedBytes = 0;
    uint64_t cachedBytes = 0;
    uint64_t freeBytes = 0;
    uint64_t usedBytes = 0;
    MemoryPressureLevel memoryPressure = MemoryPressureLevel::normal;
    double pressureFraction = 0;
    uint64_t swapUsedBytes = 0;
    uint64_t swapTotalBytes = 0;
    double pageInsPerSecond = 0;
    double pageOutsPerSecond = 0;
    double swapInsPerSecond = 0;
    double swapOutsPerSecond = 0;
    double compressionsPerSecond = 0;
    double decompressionsPerSecond = 0;

    // usedBytes / totalBytes, not limited to 1; 0 when totalBytes is 0.
    double usedFraction() const;

    // Equality compares every field, so two snapshots that differ only in one rate are unequal.
    bool operator==(const MemorySnapshot&) const = default;
};

}  // namespace corvane
