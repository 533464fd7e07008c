#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Settings/UUID.h"

namespace corvane {

// The quantity a threshold rule watches.
enum class ThresholdMetric {
    cpuUsage,
    memoryPressure,
    diskFree,
    batteryLow,
    batteryFull,
    cpuTemperature,
    thermalPressure,
};

template <>
struct EnumTraits<ThresholdMetric> {
    using T = ThresholdMetric;
    static constexpr std::array rows{
        EnumRow<T>{T::cpuUsage, "cpuUsage", "Sustained CPU usage above"},
        EnumRow<T>{T::memoryPressure, "memoryPressure", "Memory pressure above"},
        EnumRow<T>{T::diskFree, "diskFree", "Startup disk free space below"},
        EnumRow<T>{T::batteryLow, "batteryLow", "Battery drops below"},
        EnumRow<T>{T::batteryFull, "batteryFull", "Battery reaches"},
        EnumRow<T>{T::cpuTemperature, "cpuTemperature", "CPU temperature above"},
        EnumRow<T>{T::thermalPressure, "thermalPressure", "Thermal pressure reaches"},
    };
};

// Written after a threshold value: "%", "GB", "°" or nothing.
std::string_view unitSuffix(ThresholdMetric metric);
// In the metric's unit: percent, gigabytes of 10^9 bytes, degrees Celsius
// (whatever the display unit) or a thermal-pressure level 0...3.
double defaultThreshold(ThresholdMetric metric);
CollectorID requiredSource(ThresholdMetric metric);

// One threshold alert: the condition must hold for `sustainedFor` seconds before
// the rule alerts, after which it stays quiet for `cooldown` seconds.
struct ThresholdRule {
    UUID id;
    ThresholdMetric metric = ThresholdMetric::cpuUsage;
    double threshold = 90;
    bool isEnabled = false;
    double sustainedFor = 30;  // 0...3600 once read
    double cooldown = 900;     // 60...86400 once read

    // An absent threshold becomes the metric's default. No clamps.
    static ThresholdRule make(UUID id, ThresholdMetric metric, std::optional<double> threshold, bool isEnabled,
                              double sustainedFor, double cooldown);

    static constexpr double maximumSustainedFor = 3600;
    static constexpr double minimumCooldown = 60, maximumCooldown = 86400;

    // None when `value` is not a JSON object.
    static std::optional<ThresholdRule> fromJSON(const nlohmann::json& value);
    // Whether `value` is an object with at least one field that reads: one
    // without any is not kept as a rule (it would be all fallbacks).
    static bool holdsAnyField(const nlohmann::json& value);
    nlohmann::json toJSON() const;
    // How long toJSON() is written compactly, without writing it.
    std::size_t compactLength() const;

    bool operator==(const ThresholdRule&) const = default;
};

// The master switch of threshold alerts and the rules.
struct NotificationSettings {
    bool isEnabled = false;
    std::vector<ThresholdRule> rules = defaultRules();  // the user's order

    // One disabled rule per metric, in metric order, with the default threshold,
    // 30 s and 900 s, and new identifiers on every call.
    static std::vector<ThresholdRule> defaultRules();

    // The rules whose `isEnabled` is true, in list order, whatever the master switch.
    std::vector<ThresholdRule> enabledRules() const;

    // Adds a default rule for every metric that has none, after the others.
    void coverEveryMetric();

    // None when `value` is not a JSON object. A rule without a single field that
    // reads is left out. After reading, every metric has at least one rule.
    static std::optional<NotificationSettings> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const NotificationSettings&) const = default;
};

}  // namespace corvane
