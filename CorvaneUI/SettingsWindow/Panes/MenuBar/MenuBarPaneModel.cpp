/*
 * Edits the menu-bar item list and builds the pane's label text, with no widgets involved. Items
 * are addressed by UUID, and only moveDropped takes a position. add, remove, move and moveDropped
 * turn requests they cannot honour into no-ops, in line with the controls that MenuBarPane
 * disables. The text helpers build tooltips, accessible names and menu titles from the metric and
 * style labels.
 */
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPaneModel.h"

#include <algorithm>

#include "CorvaneUI/Services/MetricAvailability.h"

namespace corvane::MenuBarPaneModel {

namespace {

std::string text(std::string_view view) { return std::string(view); }

std::string labelOf(MenuBarMetric metric) { return text(label(metric)); }

// Falls back to the text style for a metric that lists no supported style.
MenuBarDisplayStyle firstStyle(MenuBarMetric metric) {
    const auto styles = supportedStyles(metric);
    return styles.empty() ? MenuBarDisplayStyle::text : styles.front();
}

// Returns the position of the first item with this id, found by a linear scan.
std::optional<size_t> indexOf(const Items& items, const UUID& id) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
    if (found == items.end()) return std::nullopt;
    return static_cast<size_t>(found - items.begin());
}

}  // namespace

// Returns an id only when exactly one item is enabled, and none when zero or two or more are. For
// example, [A on, B off] gives A, while [A on, B on] gives none.
std::optional<UUID> lastEnabledItem(const Items& items) {
    std::optional<UUID> only;
    for (const auto& item : items) {
        if (!item.isEnabled) continue;
        if (only) return std::nullopt;
        only = item.id;
    }
    return only;
}

bool isLastEnabled(const Items& items, const UUID& id) {
    const auto last = lastEnabledItem(items);
    return last && *last == id;
}

MenuBarItemConfig* find(Items& items, const UUID& id) {
    const auto index = indexOf(items, id);
    return index ? &items[*index] : nullptr;
}

// A new readout starts enabled, with its caption shown and its metric's first supported style.
MenuBarItemConfig newReadout(MenuBarMetric metric, const UUID& id) {
    return MenuBarItemConfig{.id = id, .metric = metric, .style = firstStyle(metric), .isEnabled = true,
                             .showsCaption = true};
}

bool canAdd(const Items& items) { return items.size() < MenuBarSettings::maximumItems; }

void add(Items& items, MenuBarMetric metric, const UUID& id) {
    if (canAdd(items)) items.push_back(newReadout(metric, id));
}

void remove(Items& items, const UUID& id) {
    // A list of one item is never emptied. erase_if removes every item that carries the id.
    if (items.size() < 2) return;
    std::erase_if(items, [&](const auto& item) { return item.id == id; });
}

// Swaps the item with the one at `offset` positions away, so an offset of ±1 moves it one step. An
// offset that would leave the list does nothing, for example offset -1 on index 0 gives j = -1.
void move(Items& items, const UUID& id, int offset) {
    const auto i = indexOf(items, id);
    if (!i) return;
    const auto j = static_cast<long long>(*i) + offset;
    if (j < 0 || j >= static_cast<long long>(items.size())) return;
    std::swap(items[*i], items[static_cast<size_t>(j)]);
}

// Returns false, leaving the list untouched, for an unparsable id, an unknown id, the same
// position, or a target past the end. Otherwise it removes the item and then inserts it, so
// `target` is its index in the final list. For example, moving A to 2 in [A,B,C] gives [B,C] and
// then [B,C,A], and moving C to 0 gives [C,A,B].
bool moveDropped(Items& items, std::string_view idString, size_t target) {
    const auto id = UUID::parse(idString);
    if (!id) return false;
    const auto source = indexOf(items, *id);
    if (!source || *source == target || target >= items.size()) return false;
    MenuBarItemConfig moved = items[*source];
    items.erase(items.begin() + static_cast<long>(*source));
    items.insert(items.begin() + static_cast<long>(target), std::move(moved));
    return true;
}

void setMetric(MenuBarItemConfig& item, MenuBarMetric metric) {
    item.metric = metric;
    const auto styles = supportedStyles(metric);
    // The current style is kept if the new metric supports it, and otherwise replaced by that
    // metric's first style.
    if (std::find(styles.begin(), styles.end(), item.style) == styles.end()) item.style = firstStyle(metric);
}

// The bar style uses the side caption, and other styles use the caption above. Without caption
// text the metric's label stands in, as in: Show "label" beside the bar.
std::string captionToggleTitle(const MenuBarItemConfig& item) {
    const bool beside = item.style == MenuBarDisplayStyle::bar;
    const auto caption =
        beside ? MenuBarRenderModel::sideCaptionText(item.metric) : MenuBarRenderModel::captionText(item.metric);
    const std::string word = caption ? *caption : labelOf(item.metric);
    return "Show \"" + word + "\"" + (beside ? " beside the bar" : " above the value");
}

std::string rowAccessibilityValue(const MenuBarItemConfig& item) {
    return std::string(item.isEnabled ? "Shown" : "Hidden") + ", " + text(label(item.style)) + " style";
}

std::string enableHelp(const MenuBarItemConfig& item, bool isLastEnabled) {
    if (isLastEnabled) return text(lastEnabledHelp);
    return "Show " + labelOf(item.metric) + " in the status strip";
}

std::string enableLabel(MenuBarMetric metric) { return "Show " + labelOf(metric); }
std::string removeLabel(MenuBarMetric metric) { return "Remove " + labelOf(metric); }

std::string removeHelp(MenuBarMetric metric, size_t count) {
    // With fewer than two readouts the tooltip explains why the button is disabled instead of
    // describing a removal.
    if (count < 2) return text(lastReadoutHelp);
    return "Remove " + labelOf(metric) + " from the status strip";
}

std::string metricMenuLabel(MenuBarMetric metric) { return labelOf(metric) + " metric"; }
std::string styleMenuLabel(MenuBarMetric metric) { return labelOf(metric) + " display style"; }

// Lists every metric in allCases order. Metrics the machine cannot report are still listed, with a
// suffix saying so.
std::vector<AddEntry> addEntries(const MetricAvailability& availability) {
    std::vector<AddEntry> entries;
    for (const MenuBarMetric metric : allCases<MenuBarMetric>()) {
        std::string title = labelOf(metric);
        if (availability.note(metric)) title += " (unavailable here)";
        entries.push_back({metric, std::move(title)});
    }
    return entries;
}

MenuBarRenderModel previewModel(const Settings& settings, const SystemSnapshot& snapshot,
                                const MetricHistory& history) {
    // After MenuBarRenderModel::make, the spacing, monospaced digits and fixed width are set here
    // whatever make chose.
    MenuBarRenderModel model = MenuBarRenderModel::make(snapshot, history, settings, false);
    model.spacing = MenuBarSettings::itemSpacing;
    model.usesMonospacedDigits = true;
    model.usesFixedWidth = true;
    return model;
}

}  // namespace corvane::MenuBarPaneModel
