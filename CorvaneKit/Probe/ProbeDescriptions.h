#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/CPUSnapshot.h"
#include "CorvaneKit/Model/DiskSnapshot.h"
#include "CorvaneKit/Model/GPUSnapshot.h"
#include "CorvaneKit/Model/MemorySnapshot.h"
#include "CorvaneKit/Model/MetricFailure.h"
#include "CorvaneKit/Model/NetworkSnapshot.h"
#include "CorvaneKit/Model/PowerSnapshot.h"
#include "CorvaneKit/Model/ProcessSnapshot.h"
#include "CorvaneKit/Model/SystemInfoSnapshot.h"
#include "CorvaneKit/Model/ThermalSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"

// The probe report's block for each family: the lines of one successful
// collection, as returned (the report indents each by two spaces). Pure functions
// of the snapshot and the probe formatter; fixed-format figures ("45.0%",
// "1.25 2.50 3.75") always carry a full stop, the formatter's sizes and rates the
// locale's separator.
namespace corvane::MetricProbe {

// The formatter of every probe text: decimal byte style, network rates in bytes,
// Celsius, with the percent sign. The user's settings never enter it.
MetricFormatter probeFormatter(NumberLocale locale);

// Labels are padded with spaces to this many characters, the value follows directly.
inline constexpr std::size_t labelWidth = 13;
// At most this many sensors and process rows are listed.
inline constexpr std::size_t listedSensors = 24;
inline constexpr std::size_t listedProcesses = 12;

// "unsupported", "failed", "denied" or "pending".
std::string_view kindWord(MetricFailure::Kind kind);

std::vector<std::string> describeSystem(const SystemInfoSnapshot& snapshot, const MetricFormatter& format);
std::vector<std::string> describeCPU(const CPUSnapshot& snapshot, const MetricFormatter& format);
std::vector<std::string> describeMemory(const MemorySnapshot& snapshot, const MetricFormatter& format);
std::vector<std::string> describeGPU(const GPUSnapshot& snapshot, const MetricFormatter& format);
std::vector<std::string> describeNetwork(const NetworkSnapshot& snapshot, const MetricFormatter& format);
std::vector<std::string> describeDisk(const DiskSnapshot& snapshot, const MetricFormatter& format);
std::vector<std::string> describePower(const PowerSnapshot& snapshot, const MetricFormatter& format);
std::vector<std::string> describeThermal(const ThermalSnapshot& snapshot, const MetricFormatter& format);
std::vector<std::string> describeProcesses(const ProcessSnapshot& snapshot, const MetricFormatter& format);

// One entry per family, so the probe can pick the right function for a source.
inline std::vector<std::string> describe(const SystemInfoSnapshot& snapshot, const MetricFormatter& format) {
    return describeSystem(snapshot, format);
}
inline std::vector<std::string> describe(const CPUSnapshot& snapshot, const MetricFormatter& format) {
    return describeCPU(snapshot, format);
}
inline std::vector<std::string> describe(const MemorySnapshot& snapshot, const MetricFormatter& format) {
    return describeMemory(snapshot, format);
}
inline std::vector<std::string> describe(const GPUSnapshot& snapshot, const MetricFormatter& format) {
    return describeGPU(snapshot, format);
}
inline std::vector<std::string> describe(const NetworkSnapshot& snapshot, const MetricFormatter& format) {
    return describeNetwork(snapshot, format);
}
inline std::vector<std::string> describe(const DiskSnapshot& snapshot, const MetricFormatter& format) {
    return describeDisk(snapshot, format);
}
inline std::vector<std::string> describe(const PowerSnapshot& snapshot, const MetricFormatter& format) {
    return describePower(snapshot, format);
}
inline std::vector<std::string> describe(const ThermalSnapshot& snapshot, const MetricFormatter& format) {
    return describeThermal(snapshot, format);
}
inline std::vector<std::string> describe(const ProcessSnapshot& snapshot, const MetricFormatter& format) {
    return describeProcesses(snapshot, format);
}

}  // namespace corvane::MetricProbe
