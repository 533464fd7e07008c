#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutsPaneModel.h"

#include <algorithm>
#include <utility>

#include "CorvaneUI/Services/ShortcutDisplay.h"

namespace corvane::ShortcutsPaneModel {

namespace {

// The actions of one combination that their rows show alike.
struct Named {
    std::string display;
    std::string spoken;
    std::vector<ShortcutAction> actions;
};

std::string labels(const std::vector<ShortcutAction>& actions) {
    std::string joined;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (i > 0) joined += " and ";
        joined += label(actions[i]);
    }
    return joined;
}

}  // namespace

std::vector<Conflict> conflicts(const std::map<ShortcutAction, KeyboardShortcut>& bindings) {
    // Keyed by what makes two combinations the same. Their rows may still name
    // them otherwise (characters recorded under another layout, a keypad key
    // recorded with Num Lock on and off): the line names each as its rows do.
    std::map<std::pair<uint16_t, uint64_t>, std::vector<Named>> byCombination;
    for (const ShortcutAction action : allCases<ShortcutAction>()) {
        const auto bound = bindings.find(action);
        if (bound == bindings.end()) continue;
        const KeyboardShortcut& shortcut = bound->second;
        std::vector<Named>& names = byCombination[{shortcut.keyCode, shortcut.modifierFlags}];
        const std::string display = ShortcutDisplay::chord(shortcut);
        auto same = std::find_if(names.begin(), names.end(), [&](const Named& n) { return n.display == display; });
        if (same == names.end())
            same = names.insert(names.end(), Named{display, ShortcutDisplay::accessibleString(shortcut), {}});
        same->actions.push_back(action);
    }
    std::vector<Conflict> lines;
    for (const auto& [combination, names] : byCombination) {
        std::size_t users = 0;
        for (const Named& n : names) users += n.actions.size();
        if (users < 2) continue;
        Conflict conflict{names.front().display, names.front().spoken};
        const std::string first = " is assigned to " + labels(names.front().actions);
        conflict.line += first;
        conflict.spoken += first;
        for (std::size_t i = 1; i < names.size(); ++i) {
            const std::string rest = " to " + labels(names[i].actions);
            conflict.line += " and, as " + names[i].display + "," + rest;
            conflict.spoken += " and, as " + names[i].spoken + "," + rest;
        }
        conflict.line += ".";
        conflict.spoken += ".";
        lines.push_back(std::move(conflict));
    }
    std::sort(lines.begin(), lines.end(), [](const Conflict& a, const Conflict& b) { return a.line < b.line; });
    return lines;
}

}  // namespace corvane::ShortcutsPaneModel
