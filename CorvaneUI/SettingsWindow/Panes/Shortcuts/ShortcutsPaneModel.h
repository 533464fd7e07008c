#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Settings/ShortcutSettings.h"

namespace corvane {

// The words and rules of the Shortcuts pane, apart from its widgets.
namespace ShortcutsPaneModel {

inline constexpr std::string_view conflictsHeader = "Conflicts";

// One conflict line: as shown, with the combination's glyphs, and as a screen
// reader speaks it, with its words.
struct Conflict {
    std::string line;
    std::string spoken;

    bool operator==(const Conflict&) const = default;
};

// One line per key combination that two or more actions share (same key code,
// same stored modifier bits): the chord of the first of them, " is assigned to ",
// their labels joined by " and ", and a full stop; sorted by the shown line.
// Where rows name the same combination otherwise (⌃⌥Keypad 1 and ⌃⌥Keypad ↘),
// each other name follows, with the actions that show it: "⌃⌥Keypad 1 is
// assigned to Show / Hide Panel and, as ⌃⌥Keypad ↘, to Open Settings."
std::vector<Conflict> conflicts(const std::map<ShortcutAction, KeyboardShortcut>& bindings);

}  // namespace ShortcutsPaneModel

}  // namespace corvane
