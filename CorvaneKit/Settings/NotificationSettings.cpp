/*
 * Maps each threshold metric to its unit suffix, default threshold and feeding collector, and
 * converts alert rules to and from JSON. Reading goes through RuleFields, which looks up every key
 * once, so a rule's emptiness test and its construction share the same lookups. readRules skips
 * objects with no readable field and rejects the whole array on any non-object element. After
 * reading, coverEveryMetric appends a disabled default rule for each metric that no rule names, so
 * a read document holds at least one rule per metric.
 */
#include "CorvaneKit/Settings/NotificationSettings.h"

#include <algorithm>
#include <array>
#include <set>

#include "CorvaneKit/Settings/SettingsCoding.h"

namespace corvane {

using namespace SettingsCoding;

// thermalPressure has no suffix; the final return is reached only by a value outside the listed
// enumerators.
std::string_view unitSuffix(ThresholdMetric metric) {
    switch (metric) {
    case ThresholdMetric::cpuUsage:
    case ThresholdMetric::memoryPressure:
    case ThresholdMetric::batteryLow:
    case ThresholdMetric::batteryFull: return "%";
    case ThresholdMetric::diskFree: return "GB";
    case ThresholdMetric::cpuTemperature: return "°";
    case ThresholdMetric::thermalPressure: return "";
    }
    return "";
}

// Each default is in the unit unitSuffix gives for that metric; the trailing 0 is only for
// out-of-range values.
double defaultThreshold(ThresholdMetric metric) {
    switch (metric) {
    case ThresholdMetric::cpuUsage: return 90;
    case ThresholdMetric::memoryPressure: return 80;
    case ThresholdMetric::diskFree: return 10;
    case ThresholdMetric::batteryLow: return 20;
    case ThresholdMetric::batteryFull: return 100;
    case ThresholdMetric::cpuTemperature: return 95;
    case ThresholdMetric::thermalPressure: return 2;
    }
    return 0;
}

// Both battery rules read the power collector, and cpuTemperature and thermalPressure both read
// the thermal one.
CollectorID requiredSource(ThresholdMetric metric) {
    switch (metric) {
    case ThresholdMetric::cpuUsage: return CollectorID::cpu;
    case ThresholdMetric::memoryPressure: return CollectorID::memory;
    case ThresholdMetric::diskFree: return CollectorID::disk;
    case ThresholdMetric::batteryLow:
    case ThresholdMetric::batteryFull: return CollectorID::power;
    case ThresholdMetric::cpuTemperature:
    case ThresholdMetric::thermalPressure: return CollectorID::thermal;
    }
    return CollectorID::system;
}

// An absent threshold takes the metric's default: for example, make(id, diskFree, nullopt, ...)
// stores 10. sustainedFor and cooldown are stored unclamped here, unlike in rules read through
// RuleFields.
ThresholdRule ThresholdRule::make(UUID id, ThresholdMetric metric, std::optional<double> threshold, bool isEnabled,
                                  double sustainedFor, double cooldown) {
    return ThresholdRule{id, metric, threshold.value_or(defaultThreshold(metric)), isEnabled, sustainedFor, cooldown};
}

namespace {

// A rule's fields as they read, each looked up once; absent where unreadable.
struct RuleFields {
    std::optional<UUID> id;
    std::optional<ThresholdMetric> metric;
    std::optional<double> threshold;
    std::optional<bool> isEnabled;
    std::optional<double> sustainedFor;
    std::optional<double> cooldown;

    explicit RuleFields(const Json& object)
        : id(optionalValue<UUID>(object, "id")),
          metric(optionalValue<ThresholdMetric>(object, "metric")),
          threshold(optionalValue<double>(object, "threshold")),
          isEnabled(optionalValue<bool>(object, "isEnabled")),
          sustainedFor(optionalValue<double>(object, "sustainedFor")),
          cooldown(optionalValue<double>(object, "cooldown")) {}

    // True when at least one key was readable; readRules keeps only elements for which this holds.
    bool any() const { return id || metric || threshold || isEnabled || sustainedFor || cooldown; }

    ThresholdRule rule() const {
        ThresholdRule rule;
        // A rule read without an id gets a fresh one each time it is read.
        rule.id = id ? *id : UUID::random();
        rule.metric = metric.value_or(ThresholdMetric::cpuUsage);
        rule.threshold = threshold.value_or(defaultThreshold(rule.metric));  // kept as read, however large
        rule.isEnabled = isEnabled.value_or(false);
        // Example: a stored sustainedFor of -5 becomes 0, and a cooldown below minimumCooldown is
        // raised to it. A rule without isEnabled reads as disabled.
        rule.sustainedFor = std::clamp(sustainedFor.value_or(30.0), 0.0, ThresholdRule::maximumSustainedFor);
        rule.cooldown =
            std::clamp(cooldown.value_or(900.0), ThresholdRule::minimumCooldown, ThresholdRule::maximumCooldown);
        return rule;
    }
};

}  // namespace

std::optional<ThresholdRule> ThresholdRule::fromJSON(const Json& object) {
    // Unlike in readRules, a lone object with no readable field still becomes a rule, all
    // defaults: cpuUsage with threshold 90.
    if (!object.is_object()) return std::nullopt;
    return RuleFields(object).rule();
}

bool ThresholdRule::holdsAnyField(const Json& object) { return object.is_object() && RuleFields(object).any(); }

Json ThresholdRule::toJSON() const {
    Json object = Json::object();
    object["id"] = id.uuidString();
    object["metric"] = writeEnum(metric);
    object["threshold"] = threshold;
    object["isEnabled"] = isEnabled;
    object["sustainedFor"] = sustainedFor;
    object["cooldown"] = cooldown;
    return object;
}

// The compact text length is split into a frame plus the lengths of the three numbers. The frame
// depends only on metric and flag and is measured once per process by writing a zeroed rule and
// subtracting the three zeros. This assumes every id writes as many characters as UUID{}, and that
// ThresholdMetric's values run from 0 without gaps, since they index the table.
std::size_t ThresholdRule::compactLength() const {
    // Everything but the numbers, by metric and switch, taken from the writer itself.
    static const auto frames = [] {
        std::array<std::array<std::size_t, 2>, allCases<ThresholdMetric>().size()> table{};
        for (ThresholdMetric metric : allCases<ThresholdMetric>())
            for (const bool enabled : {false, true})
                table[static_cast<std::size_t>(metric)][enabled] =
                    serializeCompact(ThresholdRule{UUID{}, metric, 0, enabled, 0, 0}.toJSON())->size() -
                    3 * SettingsCoding::compactLength(0.0);
        return table;
    }();
    return frames[static_cast<std::size_t>(metric)][isEnabled] + SettingsCoding::compactLength(threshold) +
           SettingsCoding::compactLength(sustainedFor) + SettingsCoding::compactLength(cooldown);
}

std::vector<ThresholdRule> NotificationSettings::defaultRules() {
    std::vector<ThresholdRule> rules;
    // One disabled rule per metric, in allCases order, with sustainedFor 30 and cooldown 900, the
    // same as RuleFields' fallbacks.
    for (ThresholdMetric metric : allCases<ThresholdMetric>())
        rules.push_back(ThresholdRule::make(UUID::random(), metric, std::nullopt, false, 30, 900));
    return rules;
}

std::vector<ThresholdRule> NotificationSettings::enabledRules() const {
    std::vector<ThresholdRule> result;
    std::copy_if(rules.begin(), rules.end(), std::back_inserter(result),
                 [](const ThresholdRule& rule) { return rule.isEnabled; });
    return result;
}

namespace {

// Read whole, as every list is, except that a rule holding nothing is left out:
// filled in, it would be a rule nobody wrote, and a file of them would grow many
// times over in memory and once written.
std::optional<std::vector<ThresholdRule>> readRules(const Json& list) {
    // A non-array or any non-object element rejects the whole list, so fromJSON keeps the rules s
    // already held.
    if (!list.is_array()) return std::nullopt;
    std::vector<ThresholdRule> rules;
    for (const auto& item : list) {
        if (!item.is_object()) return std::nullopt;
        // Example: [{}, an object holding only a metric] yields one rule. The empty object is
        // skipped, and the other becomes a disabled rule with that metric's default threshold.
        if (const RuleFields fields(item); fields.any()) rules.push_back(fields.rule());
    }
    return rules;
}

}  // namespace

std::optional<NotificationSettings> NotificationSettings::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    NotificationSettings s;
    // The notification switch defaults to off, unlike the menu-bar flags.
    s.isEnabled = value(object, "isEnabled", false);
    if (const Json* list = member(object, "rules")) {
        // A readable array replaces the defaults whole, even when empty; the
        // completion below then gives every metric its rule again.
        if (auto rules = readRules(*list)) s.rules = std::move(*rules);
    }
    s.coverEveryMetric();
    return s;
}

// Only metrics that no rule names are filled in. Several rules for one metric are kept, and new
// rules go at the end in allCases order.
void NotificationSettings::coverEveryMetric() {
    std::set<ThresholdMetric> covered;
    for (const auto& rule : rules) covered.insert(rule.metric);
    for (ThresholdMetric metric : allCases<ThresholdMetric>())
        if (!covered.contains(metric))
            rules.push_back(ThresholdRule::make(UUID::random(), metric, std::nullopt, false, 30, 900));
}

// Every rule is written, disabled ones and those coverEveryMetric added included, so added rules
// keep their fresh ids once saved.
Json NotificationSettings::toJSON() const {
    Json list = Json::array();
    for (const auto& rule : rules) list.push_back(rule.toJSON());
    Json object = Json::object();
    object["isEnabled"] = isEnabled;
    object["rules"] = std::move(list);
    return object;
}

}  // namespace corvane
