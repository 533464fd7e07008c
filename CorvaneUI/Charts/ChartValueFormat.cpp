/*
 * Turns a value into text by sending each format kind to its matching formatter call, and picks
 * the default kind for each recorded series.
 */
#include "CorvaneUI/Charts/ChartValueFormat.h"

namespace corvane {

std::string ChartValueFormat::string(double value, const MetricFormatter& formatter) const {
    switch (kind) {
        // Only `decimal` reads `places`; every other kind fixes its own precision below.
        case Kind::decimal: return formatter.fixed(value, places);
        // `fraction` hands a 0…1 value to `percent`, while `percentValue` hands a 0…100 value to
        // `percentValue`. Both use no fraction digits.
        case Kind::fraction: return formatter.percent(value, 0);
        case Kind::percentValue: return formatter.percentValue(value, 0);
        case Kind::networkRate: return formatter.networkRate(value, false);
        case Kind::diskRate: return formatter.diskRate(value, false);
        case Kind::memoryBytes: return formatter.memory(value, std::nullopt);
        case Kind::storageBytes: return formatter.storage(value, std::nullopt);
        case Kind::temperature: return formatter.temperature(value, 0);
        case Kind::watts: return formatter.watts(value, 1);
        case Kind::rpm: return formatter.rpm(value);
    }
    // Reached only by a `Kind` outside the listed enumerators, such as one made by a cast.
    return std::string(MetricFormatter::unavailable);
}

// Returns a `Kind`, which converts through the implicit constructor. `decimal` and `storageBytes`
// are never chosen here.
ChartValueFormat ChartValueFormat::standard(SeriesKey key) {
    switch (key) {
        case SeriesKey::memorySwap: return Kind::memoryBytes;
        case SeriesKey::networkUpload:
        case SeriesKey::networkDownload: return Kind::networkRate;
        case SeriesKey::diskRead:
        case SeriesKey::diskWrite: return Kind::diskRate;
        case SeriesKey::batteryPercent: return Kind::percentValue;
        case SeriesKey::batteryWatts:
        case SeriesKey::systemWatts: return Kind::watts;
        case SeriesKey::cpuTemperature:
        case SeriesKey::gpuTemperature: return Kind::temperature;
        case SeriesKey::fanRPM: return Kind::rpm;
        // Every key not listed, for example `cpuTotal`, is treated as a 0…1 fraction.
        default: return Kind::fraction;
    }
}

}  // namespace corvane
