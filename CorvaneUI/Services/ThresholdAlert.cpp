#include "CorvaneUI/Services/ThresholdAlert.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>


namespace corvane {

namespace {

// The integer an already whole value stands for, when it fits in 64 bits.
std::optional<int64_t> asInteger(double whole) {
    // -2^63 is representable and fits; 2^63 is the first value that does not.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) return std::nullopt;
    return static_cast<int64_t>(whole);
}

std::string integerText(int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A number no 64-bit integer can hold. A threshold from a hand-edited settings
// file can be that large; its body must still read sensibly.
std::string outOfRangeText(double value) {
    if (std::isnan(value)) return "—";
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
    // Already whole: the shortest text that reads back, "1e+20" or all the digits.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string_view ThresholdAlert::title(ThresholdMetric metric) {
    switch (metric) {
    case ThresholdMetric::cpuUsage: return "CPU usage is high";
    case ThresholdMetric::memoryPressure: return "Memory pressure is high";
    case ThresholdMetric::diskFree: return "Startup disk is running out of space";
    case ThresholdMetric::batteryLow: return "Battery is low";
    case ThresholdMetric::batteryFull: return "Battery is charged";
    case ThresholdMetric::cpuTemperature: return "CPU is running hot";
    case ThresholdMetric::thermalPressure: return "This computer is under thermal pressure";
    }
    return {};
}

std::string ThresholdAlert::wholeNumberText(double value, std::string_view unit) {
    const double rounded = std::round(value);  // halves away from zero
    const auto whole = asInteger(rounded);
    // A value that rounds to zero, negative or not, is "0".
    std::string text = whole ? integerText(*whole) : outOfRangeText(rounded);
    text.append(unit);
    return text;
}

std::string ThresholdAlert::levelText(double value) {
    const auto whole = asInteger(std::trunc(value));
    if (!whole) return outOfRangeText(std::trunc(value));
    static constexpr std::string_view levels[] = {"nominal", "fair", "serious", "critical"};
    if (*whole >= 0 && *whole <= 3) return std::string(levels[*whole]);
    return integerText(*whole);
}

std::string ThresholdAlert::body() const {
    const auto percent = [](double v) { return wholeNumberText(v, "%"); };
    switch (metric) {
    case ThresholdMetric::cpuUsage:
        return "CPU is at " + percent(value) + ", above your " + percent(threshold) + " threshold.";
    case ThresholdMetric::memoryPressure:
        return "Memory pressure is at " + percent(value) + ", above your " + percent(threshold) + " threshold.";
    case ThresholdMetric::diskFree:
        return wholeNumberText(value, " GB") + " free on the startup disk, below your " +
               wholeNumberText(threshold, " GB") + " threshold.";
    case ThresholdMetric::batteryLow:
        return "Battery is at " + percent(value) + ", below your " + percent(threshold) + " threshold.";
    case ThresholdMetric::batteryFull:
        return "Battery is at " + percent(value) + ". You can unplug.";
    case ThresholdMetric::cpuTemperature:
        return "CPU is at " + wholeNumberText(value, "°") + ", above your " + wholeNumberText(threshold, "°") +
               " threshold.";
    case ThresholdMetric::thermalPressure:
        return "Thermal pressure is " + levelText(value) + ", at or past your " + levelText(threshold) +
               " threshold.";
    }
    return {};
}

}  // namespace corvane
