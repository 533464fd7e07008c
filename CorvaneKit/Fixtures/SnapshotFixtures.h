#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/Model/SystemSnapshot.h"

namespace corvane {

// Fixed sample data for everything that shows the system's surfaces without a
// running engine (settings previews, offscreen renders): the same machine and the
// same readings on every run and every computer. Apart from the monotonic capture
// instant (and the capture time of `pending`) nothing depends on the moment of the
// call, and nothing is random.
namespace SnapshotFixtures {

// 2026-01-01 00:00:00 UTC; every date of the fixtures derives from it.
Date referenceDate();

// The compiler front end in the sample process table and in the day history's notes.
inline constexpr std::string_view compilerProcessName = "clang";

// Scenarios.
SystemSnapshot nominal();
SystemSnapshot underLoad();
SystemSnapshot charging();
SystemSnapshot degraded();
SystemSnapshot pending();
SystemSnapshot fullyPopulated();

// One builder per family. Fractions are 0 to 1, the battery 0 to 100, rates not
// negative; arguments beyond those limits are brought back inside them where they
// would otherwise give a negative or wrapped-around byte count.
CPUSnapshot cpu(double busy);
MemorySnapshot memory(double usedFraction, double pressure);
GPUSnapshot gpu(double utilization);
NetworkSnapshot network(double down, double up);
DiskSnapshot disk(double read, double write, double usedFraction);
PowerSnapshot power(double percent, bool charging);
PowerSnapshot desktopPower();
ThermalSnapshot thermal(double cpuTemp, double fanRPM);
ProcessSnapshot processes(double topCPU);
SystemInfoSnapshot system();

// A synthetic short history of `capacity` samples `interval` seconds apart.
MetricHistory history(int64_t capacity, double interval);
// A synthetic 24-hour history of `capacity` minutes ending at referenceDate(); when
// `collectedMinutes` is given only that many of the newest minutes hold data.
MinuteHistory dayHistory(int64_t capacity, std::optional<int64_t> collectedMinutes = std::nullopt);

}  // namespace SnapshotFixtures

}  // namespace corvane
