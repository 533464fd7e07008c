#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Settings/NotificationSettings.h"
#include "CorvaneUI/Services/NotificationAuthority.h"

namespace corvane {

class SettingsStore;

// The words and rules of the Notifications pane, apart from its widgets.
namespace NotificationsPaneModel {

inline constexpr std::string_view masterTitle = "Notify me about these conditions";
inline constexpr std::string_view rulesHeader = "Rules";
inline constexpr std::string_view requestReason = "Rezavodi alerts you when a metric crosses a threshold you set.";
inline constexpr std::string_view waitingNotice = "Waiting for the desktop's notification server to answer.";
inline constexpr std::string_view refusedCaution =
    "No notification server answers on this desktop, so these rules cannot alert you.";
inline constexpr std::string_view openSettingsTitle = "Open Notification Settings…";
inline constexpr std::string_view holdTitle = "Only after it holds for";
inline constexpr std::string_view quietTitle = "Then stay quiet for";

// What a rule row says and allows for its metric.
struct Vocabulary {
    double lower = 0;
    double upper = 0;
    std::string_view unitWord;       // read out after the threshold
    std::string_view collectorWord;  // named in the summary
};
Vocabulary vocabulary(ThresholdMetric metric);

// The offered hold and quiet times, in seconds, in their order.
inline constexpr std::array<double, 7> holdChoices{0, 10, 30, 60, 120, 300, 600};
inline constexpr std::array<double, 7> quietChoices{60, 300, 900, 1800, 3600, 21600, 86400};

// The row of `stored` among `choices`; none for a time the menu does not offer.
std::optional<size_t> choiceRow(const std::array<double, 7>& choices, double stored);

// A threshold as the user may set it: within the metric's range, not rounded.
// A value that is not a number becomes the lower bound.
double clampedThreshold(ThresholdMetric metric, double value);

// The threshold as a whole number, truncated toward zero; a value beyond what
// a 64-bit integer holds (only a hand-edited file has one) reads as the nearest
// it can hold, and one that is not a number as 0.
int64_t wholeThreshold(double threshold);

// "90%", "10GB", "95°"; the thermal rule names its level ("Serious"), or its
// number when it names none.
std::string thresholdText(const ThresholdRule& rule);

// "Notifies after 30 seconds of it holding, then not again for 15 minutes.
// Threshold: 90%. Needs the CPU collector, which this rule keeps running."
std::string summary(const ThresholdRule& rule);

// "Off", or "On, threshold 90 percent".
std::string accessibilityValue(const ThresholdRule& rule);

// The accessible name of the threshold editor: "Memory pressure above threshold
// in percent", or for the thermal menu "Thermal pressure reaches level".
std::string thresholdEditorName(ThresholdMetric metric);

// What shows under the master switch.
enum class Notice { none, waiting, refused };
// Only while notifications are on and there is an authority to ask.
Notice notice(bool notificationsOn, std::optional<NotificationAuthority::State> authority);

// One rule's row: what is shown and what can be used.
struct RuleRow {
    std::string title;
    std::optional<std::string> note;  // the collector cannot report here: a badge instead of the editor
    bool switchEnabled = false;
    bool showsDetail = false;
    std::string accessibleValue;
    std::optional<size_t> holdRow;
    std::optional<size_t> quietRow;
    std::string summary;

    bool operator==(const RuleRow&) const = default;
};
RuleRow ruleRow(const ThresholdRule& rule, bool notificationsOn, std::optional<std::string> note);

// Changes the first rule with `id` in the store, in one update; nothing when no
// rule has it (it went between showing and editing).
void mutate(SettingsStore& store, const UUID& id, const std::function<void(ThresholdRule&)>& change);

}  // namespace NotificationsPaneModel

}  // namespace corvane
