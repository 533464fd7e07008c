// The derived values of the snapshot families.
#include <algorithm>

#include "CorvaneKit/Model/SystemSnapshot.h"

namespace corvane {

namespace {
// Pins a value into 0...1: 1.3 becomes 1 and -0.2 becomes 0.
double clampUnit(double x) { return std::max(std::min(x, 1.0), 0.0); }
}  // namespace

// The three shares are summed before clamping, so a total above 1 reads as fully busy.
double CPULoad::busy() const { return clampUnit(user + system + nice); }

std::optional<MemoryPressureLevel> memoryPressureLevelFromRawValue(int64_t raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<MemoryPressureLevel>(raw);
}

std::string_view label(MemoryPressureLevel level) {
    switch (level) {
    case MemoryPressureLevel::normal: return "Normal";
    case MemoryPressureLevel::warning: return "Warning";
    case MemoryPressureLevel::critical: return "Critical";
    }
    return {};
}

double MemorySnapshot::usedFraction() const {
    // A zero total reports 0 rather than dividing by zero.
    if (totalBytes == 0) return 0;
    return static_cast<double>(usedBytes) / static_cast<double>(totalBytes);
}

std::optional<GPUDevice> GPUSnapshot::primary() const {
    if (devices.empty()) return std::nullopt;
    // The device whose id matches primaryDeviceID wins; with no id set or no match, the first
    // device is used.
    if (primaryDeviceID) {
        for (const auto& device : devices)
            if (device.id == *primaryDeviceID) return device;
    }
    return devices.front();
}

std::optional<double> WiFiInfo::signalQuality() const {
    if (!rssi) return std::nullopt;
    // RSSI maps linearly: -100 or weaker gives 0, -75 gives 0.5, and -50 or stronger gives 1.
    return clampUnit((static_cast<double>(*rssi) + 100.0) / 50.0);
}

double VolumeInfo::usedFraction() const {
    if (totalBytes == 0) return 0;
    return static_cast<double>(usedBytes()) / static_cast<double>(totalBytes);
}

std::optional<VolumeInfo> DiskSnapshot::rootVolume() const {
    // The first volume flagged isRoot is returned; any later root volume is ignored.
    for (const auto& volume : volumes)
        if (volume.isRoot) return volume;
    return std::nullopt;
}

std::optional<ThermalPressure> thermalPressureFromRawValue(int64_t raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<ThermalPressure>(raw);
}

std::string_view label(ThermalPressure pressure) {
    switch (pressure) {
    case ThermalPressure::nominal: return "Nominal";
    case ThermalPressure::fair: return "Fair";
    case ThermalPressure::serious: return "Serious";
    case ThermalPressure::critical: return "Critical";
    }
    return {};
}

std::string_view ThermalSnapshot::pressureLabel() const {
    // With no pressure, the short label of an unsupported failure is used, so this text matches
    // other readings that have no source.
    return pressure ? label(*pressure) : MetricFailure::unsupported({}).shortLabel();
}

std::optional<double> FanInfo::loadFraction() const {
    // Both bounds must exist with min strictly below max, so the divisor is never zero; 1200 rpm
    // between 1000 and 2000 gives 0.2, and speeds outside the range clamp.
    if (!minRPM || !maxRPM || !(*minRPM < *maxRPM)) return std::nullopt;
    return clampUnit((currentRPM - *minRPM) / (*maxRPM - *minRPM));
}

const SystemSnapshot& SystemSnapshot::empty() {
    // A function-local static: initialised once, thread-safely, on first use.
    static const SystemSnapshot instance = [] {
        SystemSnapshot s;
        // The timestamps are those of the first call, not of program start.
        s.capturedAt = WallClock::now();
        s.capturedInstant = Monotonic::now();
        return s;
    }();
    return instance;
}

}  // namespace corvane
