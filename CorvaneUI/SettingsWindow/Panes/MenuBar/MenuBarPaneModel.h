#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"

namespace corvane {

struct MetricAvailability;

// The words and rules of the Menu Bar pane, apart from its widgets. The list
// edits work on a readout list in place and address a readout by its identifier,
// never by its position, so a row built before the list changed cannot touch
// another readout; the pane runs each inside one SettingsStore::update.
namespace MenuBarPaneModel {

inline constexpr std::string_view showTitle = "Show in the status strip";
inline constexpr std::string_view previewHeader = "Preview";
inline constexpr std::string_view readoutsHeader = "Readouts";
inline constexpr std::string_view layoutHeader = "Layout";
inline constexpr std::string_view combineTitle = "Combine into one strip item";
inline constexpr std::string_view layoutFootnote =
    "One item keeps the readouts together and opens the panel from one place. Separate items each open the panel "
    "under themselves; when the strip is wider than the screen, the readouts at its left end are cut off.";
inline constexpr std::string_view listLabel = "Status strip readouts";
inline constexpr std::string_view addTitle = "Add Readout";
inline constexpr std::string_view addLabel = "Add a readout";
inline constexpr std::string_view metricPickerTitle = "Metric";
inline constexpr std::string_view stylePickerTitle = "Display as";
inline constexpr std::string_view lastEnabledHelp =
    "At least one readout must stay visible so the status strip remains clickable.";
inline constexpr std::string_view lastReadoutHelp = "The last readout cannot be removed.";
// A settings file keeps no more readouts than this, so the list stops growing there.
inline constexpr std::string_view fullListHelp = "The status strip holds at most 256 readouts.";
static_assert(MenuBarSettings::maximumItems == 256, "fullListHelp names the bound");
inline constexpr double metricMenuWidth = 175;

using Items = std::vector<MenuBarItemConfig>;

// The one enabled readout when exactly one is enabled; none for zero or several.
std::optional<UUID> lastEnabledItem(const Items& items);
bool isLastEnabled(const Items& items, const UUID& id);

// The first readout with the identifier; none when it is gone.
MenuBarItemConfig* find(Items& items, const UUID& id);

// A new readout of the metric: its first supported style (text when it has
// none), shown, with its caption.
MenuBarItemConfig newReadout(MenuBarMetric metric, const UUID& id);
// Whether one more readout fits under the document's bound.
bool canAdd(const Items& items);
// Appends a new readout of the metric when one more fits.
void add(Items& items, MenuBarMetric metric, const UUID& id);
// Removes every readout with the identifier, unless fewer than two readouts are left.
void remove(Items& items, const UUID& id);
// Swaps the readout with its neighbour `offset` places away, when there is one.
void move(Items& items, const UUID& id, int offset);
// A dropped text naming a readout: the readout moves to `target`, the ones between
// shifting towards its old place. False, with nothing changed, for a text that is
// no identifier of the list, a drop on the readout's own row or a target outside it.
bool moveDropped(Items& items, std::string_view idString, size_t target);

// A new metric for a readout, which keeps its style when the metric offers it and
// otherwise takes the metric's first style (text when it has none).
void setMetric(MenuBarItemConfig& item, MenuBarMetric metric);

// Show "CPU" above the value; Show "PRS" beside the bar.
std::string captionToggleTitle(const MenuBarItemConfig& item);
// "Shown, Text style"
std::string rowAccessibilityValue(const MenuBarItemConfig& item);
std::string enableHelp(const MenuBarItemConfig& item, bool isLastEnabled);
std::string enableLabel(MenuBarMetric metric);                 // "Show CPU Usage"
std::string removeLabel(MenuBarMetric metric);                 // "Remove CPU Usage"
std::string removeHelp(MenuBarMetric metric, size_t count);
std::string metricMenuLabel(MenuBarMetric metric);             // "CPU Usage metric"
std::string styleMenuLabel(MenuBarMetric metric);              // "CPU Usage display style"

// The add menu's entries, one per metric in order; those the machine cannot
// report carry " (unavailable here)". All of them can be chosen.
struct AddEntry {
    MenuBarMetric metric;
    std::string title;

    bool operator==(const AddEntry&) const = default;
};
std::vector<AddEntry> addEntries(const MetricAvailability& availability);

// What the preview strip draws: the enabled readouts over the given snapshot and
// history, formatted as the status strip formats them, never stale.
MenuBarRenderModel previewModel(const Settings& settings, const SystemSnapshot& snapshot,
                                const MetricHistory& history);

}  // namespace MenuBarPaneModel

}  // namespace corvane
