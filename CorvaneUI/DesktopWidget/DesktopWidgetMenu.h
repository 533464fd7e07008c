#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Settings/DesktopWidgetSettings.h"

namespace corvane {

// The widget's context menu as data, built afresh for every right press from the
// current settings; the controller turns it into a QMenu and handles its actions.
namespace DesktopWidgetMenu {

enum class Action {
    none,
    chooseCorner,
    chooseDepth,
    toggleCompact,
    toggleDimming,
    toggleClickThrough,
    openSettings,
    hideDesktopWidget,
};

struct Entry {
    bool isSeparator = false;
    std::string title;
    Action action = Action::none;
    std::string representedObject;  // a corner's or depth's raw name
    bool isChecked = false;
    std::string toolTip;
    std::vector<Entry> submenu;

    bool operator==(const Entry&) const = default;
};

// In words: a tooltip is read out to screen readers, which name ⌥ and ⌘ by the
// shapes of the glyphs.
inline constexpr const char* clickThroughToolTip =
    "Clicks pass through to the window below. Hold Alt and Super to grab the desktop widget again, or turn this "
    "off in Settings.";

// `offersSettings`: whether a "Settings…" item is shown (someone can open them).
std::vector<Entry> entries(const DesktopWidgetSettings& settings, bool offersSettings);

// The setting an action with its represented object writes; false when the
// object names nothing it knows, and then nothing changed.
bool apply(Action action, const std::string& representedObject, DesktopWidgetSettings& settings);

}  // namespace DesktopWidgetMenu

}  // namespace corvane
