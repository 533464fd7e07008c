#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CorvaneKit/Model/EnumTable.h"

namespace corvane {

// The recorded series. The declaration order is the series index of both histories
// and of the history file, so a case is never moved, only added at the end.
enum class SeriesKey {
    cpuTotal,
    cpuUser,
    cpuSystem,
    cpuPerformance,
    cpuEfficiency,
    memoryUsed,
    memoryPressure,
    memorySwap,
    gpuUtilization,
    gpuVRAM,
    networkUpload,
    networkDownload,
    diskRead,
    diskWrite,
    diskUsed,
    batteryPercent,
    batteryWatts,
    systemWatts,
    cpuTemperature,
    gpuTemperature,
    fanRPM,
    batteryPlugged,
};

template <>
struct EnumTraits<SeriesKey> {
    // The label is the short caption of the series.
    static constexpr std::array rows{
        EnumRow<SeriesKey>{SeriesKey::cpuTotal, "cpuTotal", "CPU"},
        EnumRow<SeriesKey>{SeriesKey::cpuUser, "cpuUser", "User"},
        EnumRow<SeriesKey>{SeriesKey::cpuSystem, "cpuSystem", "System"},
        EnumRow<SeriesKey>{SeriesKey::cpuPerformance, "cpuPerformance", "P-Cores"},
        EnumRow<SeriesKey>{SeriesKey::cpuEfficiency, "cpuEfficiency", "E-Cores"},
        EnumRow<SeriesKey>{SeriesKey::memoryUsed, "memoryUsed", "Memory Used"},
        EnumRow<SeriesKey>{SeriesKey::memoryPressure, "memoryPressure", "Memory Pressure"},
        EnumRow<SeriesKey>{SeriesKey::memorySwap, "memorySwap", "Swap"},
        EnumRow<SeriesKey>{SeriesKey::gpuUtilization, "gpuUtilization", "GPU"},
        EnumRow<SeriesKey>{SeriesKey::gpuVRAM, "gpuVRAM", "VRAM"},
        EnumRow<SeriesKey>{SeriesKey::networkUpload, "networkUpload", "Upload"},
        EnumRow<SeriesKey>{SeriesKey::networkDownload, "networkDownload", "Download"},
        EnumRow<SeriesKey>{SeriesKey::diskRead, "diskRead", "Read"},
        EnumRow<SeriesKey>{SeriesKey::diskWrite, "diskWrite", "Write"},
        EnumRow<SeriesKey>{SeriesKey::diskUsed, "diskUsed", "Disk Used"},
        EnumRow<SeriesKey>{SeriesKey::batteryPercent, "batteryPercent", "Battery"},
        EnumRow<SeriesKey>{SeriesKey::batteryWatts, "batteryWatts", "Battery Power"},
        EnumRow<SeriesKey>{SeriesKey::systemWatts, "systemWatts", "System Power"},
        EnumRow<SeriesKey>{SeriesKey::cpuTemperature, "cpuTemperature", "CPU Temp"},
        EnumRow<SeriesKey>{SeriesKey::gpuTemperature, "gpuTemperature", "GPU Temp"},
        EnumRow<SeriesKey>{SeriesKey::fanRPM, "fanRPM", "Fan"},
        EnumRow<SeriesKey>{SeriesKey::batteryPlugged, "batteryPlugged", "On Power"},
    };
};

inline constexpr std::size_t kSeriesCount = EnumTraits<SeriesKey>::rows.size();
static_assert(kSeriesCount == 22);

// The position of the series in the flat arrays of the histories and of the file.
constexpr std::size_t seriesIndex(SeriesKey key) { return static_cast<std::size_t>(key); }

// Bit i is set when the series with index i holds fractions from 0 to 1.
inline constexpr uint32_t kNormalizedSeriesMask = 0x20437F;

constexpr bool isNormalized(SeriesKey key) { return (kNormalizedSeriesMask >> seriesIndex(key)) & 1u; }

}  // namespace corvane
