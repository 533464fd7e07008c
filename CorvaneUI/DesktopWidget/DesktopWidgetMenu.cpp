/*
 * Builds the widget's context menu as data from the current settings, and writes back the setting
 * that a chosen entry names. entries() reads the settings only to set check marks. apply() takes
 * the action and raw name an entry carries and changes the settings in place. Corner and depth
 * entries take their titles and raw names from their EnumTraits rows, and apply() parses that raw
 * name back with fromRawValue.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetMenu.h"

namespace corvane::DesktopWidgetMenu {

namespace {

Entry separator() { return Entry{.isSeparator = true}; }

}  // namespace

std::vector<Entry> entries(const DesktopWidgetSettings& s, bool offersSettings) {
    std::vector<Entry> menu;
    for (const auto& row : EnumTraits<DesktopWidgetCorner>::rows) {
        // The free corner gets no entry, so while the widget sits free no corner entry is checked.
        if (row.value == DesktopWidgetCorner::free) continue;
        menu.push_back(Entry{.title = std::string(row.label),
                             .action = Action::chooseCorner,
                             .representedObject = std::string(row.raw),
                             .isChecked = s.corner == row.value});
    }
    menu.push_back(separator());
    menu.push_back(Entry{.title = "Compact", .action = Action::toggleCompact, .isChecked = s.isCompact});
    menu.push_back(Entry{.title = "Dim When Inactive", .action = Action::toggleDimming, .isChecked = s.dimsWhenInactive});
    // Layer has no action of its own and only holds the depth entries; each one carries its
    // depth's detail text as a tooltip.
    Entry layer{.title = "Layer"};
    for (const auto& row : EnumTraits<DesktopWidgetDepth>::rows) {
        layer.submenu.push_back(Entry{.title = std::string(row.label),
                                      .action = Action::chooseDepth,
                                      .representedObject = std::string(row.raw),
                                      .isChecked = s.depth == row.value,
                                      .toolTip = std::string(detail(row.value))});
    }
    menu.push_back(std::move(layer));
    menu.push_back(Entry{.title = "Click-Through",
                         .action = Action::toggleClickThrough,
                         .isChecked = s.isClickThrough,
                         .toolTip = clickThroughToolTip});
    menu.push_back(separator());
    // Settings… changes no setting: apply() returns false for it.
    if (offersSettings) menu.push_back(Entry{.title = "Settings…", .action = Action::openSettings});
    menu.push_back(Entry{.title = "Hide Desktop Widget", .action = Action::hideDesktopWidget});
    return menu;
}

bool apply(Action action, const std::string& object, DesktopWidgetSettings& s) {
    switch (action) {
    case Action::chooseCorner: {
        const auto corner = fromRawValue<DesktopWidgetCorner>(object);
        if (!corner) return false;
        s.corner = *corner;
        // Both coordinates are cleared. savedOrigin() then yields none, and a later free placement
        // falls back to the primary display's top right.
        s.originX.reset();
        s.originY.reset();
        return true;
    }
    case Action::chooseDepth: {
        const auto depth = fromRawValue<DesktopWidgetDepth>(object);
        if (!depth) return false;
        s.depth = *depth;
        return true;
    }
    case Action::toggleCompact: s.isCompact = !s.isCompact; return true;
    case Action::toggleDimming: s.dimsWhenInactive = !s.dimsWhenInactive; return true;
    case Action::toggleClickThrough: s.isClickThrough = !s.isClickThrough; return true;
    // Hiding clears only isEnabled, so every other setting is kept as it was.
    case Action::hideDesktopWidget: s.isEnabled = false; return true;
    case Action::openSettings:
    // These change no setting, so they report false, the same as an unknown raw name.
    case Action::none: return false;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

}  // namespace corvane::DesktopWidgetMenu
