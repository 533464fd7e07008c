/*
 * Turns a threshold rule and the notification state into the words and flags the Notifications
 * pane shows, without touching any widget. vocabulary gives each metric its range and words.
 * thresholdText, summary and accessibilityValue build on it and on wholeThreshold, and ruleRow
 * gathers them into one row. notice picks what shows under the master switch, and mutate is how
 * the pane edits a rule, in one store update.
 */
#include "CorvaneUI/SettingsWindow/Panes/Notifications/NotificationsPaneModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CorvaneKit/Model/ThermalSnapshot.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/SettingsWindow/SettingsLabels.h"

namespace corvane::NotificationsPaneModel {

// Both battery metrics name the Battery collector and both temperature metrics the Temperature
// one; the thermal rule's range is 0 to 3.
Vocabulary vocabulary(ThresholdMetric metric) {
    switch (metric) {
    case ThresholdMetric::cpuUsage: return {1, 100, "percent", "CPU"};
    case ThresholdMetric::memoryPressure: return {1, 100, "percent", "Memory"};
    case ThresholdMetric::diskFree: return {1, 500, "gigabytes", "Disk"};
    case ThresholdMetric::batteryLow: return {1, 100, "percent", "Battery"};
    case ThresholdMetric::batteryFull: return {1, 100, "percent", "Battery"};
    case ThresholdMetric::cpuTemperature: return {40, 110, "degrees", "Temperature"};
    case ThresholdMetric::thermalPressure: return {0, 3, "level", "Temperature"};
    }
    return {};
}

std::optional<size_t> choiceRow(const std::array<double, 7>& choices, double stored) {
    // The comparison is exact: a stored hold of 300 finds row 5, while 45, which no menu offers,
    // gives none.
    const auto found = std::find(choices.begin(), choices.end(), stored);
    if (found == choices.end()) return std::nullopt;
    return static_cast<size_t>(found - choices.begin());
}

double clampedThreshold(ThresholdMetric metric, double value) {
    const Vocabulary v = vocabulary(metric);
    // This check comes first because std::clamp hands a NaN back unchanged, since every comparison
    // with it is false.
    if (std::isnan(value)) return v.lower;
    return std::clamp(value, v.lower, v.upper);
}

int64_t wholeThreshold(double threshold) {
    if (std::isnan(threshold)) return 0;
    // 2^63 is the first double past the largest int64_t.
    constexpr double limit = 9223372036854775808.0;
    if (threshold >= limit) return std::numeric_limits<int64_t>::max();
    if (threshold < -limit) return std::numeric_limits<int64_t>::min();
    // Within range the fraction is dropped toward zero: 89.7 gives 89 and -0.5 gives 0.
    return static_cast<int64_t>(std::trunc(threshold));
}

std::string thresholdText(const ThresholdRule& rule) {
    const int64_t whole = wholeThreshold(rule.threshold);
    if (rule.metric == ThresholdMetric::thermalPressure) {
        // A whole number that names a level shows that level's label; any other, such as 7, shows
        // as the plain number.
        if (const auto level = thermalPressureFromRawValue(whole)) return std::string(label(*level));
        return std::to_string(whole);
    }
    return std::to_string(whole) + std::string(unitSuffix(rule.metric));
}

std::string summary(const ThresholdRule& rule) {
    const std::string hold = rule.sustainedFor <= 0
                                 ? std::string("as soon as it happens")
                                 : "after " + SettingsLabels::duration(rule.sustainedFor) + " of it holding";
    return "Notifies " + hold + ", then not again for " + SettingsLabels::duration(rule.cooldown) +
           ". Threshold: " + thresholdText(rule) + ". Needs the " + std::string(vocabulary(rule.metric).collectorWord) +
           " collector, which this rule keeps running.";
}

std::string accessibilityValue(const ThresholdRule& rule) {
    if (!rule.isEnabled) return "Off";
    return "On, threshold " + std::to_string(wholeThreshold(rule.threshold)) + " " +
           std::string(vocabulary(rule.metric).unitWord);
}

std::string thresholdEditorName(ThresholdMetric metric) {
    const std::string title(label(metric));
    if (metric == ThresholdMetric::thermalPressure) return title + " level";
    return title + " threshold in " + std::string(vocabulary(metric).unitWord);
}

Notice notice(bool notificationsOn, std::optional<NotificationAuthority::State> authority) {
    using State = NotificationAuthority::State;
    // Not asked yet and granted both leave the notice empty too; only a pending request or an
    // unavailable server shows one.
    if (!notificationsOn || !authority) return Notice::none;
    switch (*authority) {
    case State::requesting: return Notice::waiting;
    case State::unavailable: return Notice::refused;
    case State::undetermined:
    case State::granted: return Notice::none;
    }
    return Notice::none;
}

RuleRow ruleRow(const ThresholdRule& rule, bool notificationsOn, std::optional<std::string> note) {
    RuleRow row;
    row.title = std::string(label(rule.metric));
    // A note disables the switch and hides the detail. Without a note, the switch still needs the
    // master switch on, while the detail needs only the rule itself on.
    row.switchEnabled = !note && notificationsOn;
    row.showsDetail = !note && rule.isEnabled;
    row.accessibleValue = note ? *note : accessibilityValue(rule);
    row.note = std::move(note);
    // A time the menu does not offer leaves its row empty rather than picking the nearest choice.
    row.holdRow = choiceRow(holdChoices, rule.sustainedFor);
    row.quietRow = choiceRow(quietChoices, rule.cooldown);
    row.summary = summary(rule);
    return row;
}

void mutate(SettingsStore& store, const UUID& id, const std::function<void(ThresholdRule&)>& change) {
    store.update([&](Settings& s) {
        auto& rules = s.notifications.rules;
        // The rule is found by id, not position, so a rule added or removed since the row was
        // built does not move the edit onto another rule.
        const auto found = std::find_if(rules.begin(), rules.end(), [&](const ThresholdRule& r) { return r.id == id; });
        if (found != rules.end()) change(*found);
    });
}

}  // namespace corvane::NotificationsPaneModel
