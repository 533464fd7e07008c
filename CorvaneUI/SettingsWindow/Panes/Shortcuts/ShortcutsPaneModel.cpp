#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutsPaneModel.h"

#include <algorithm>
#include <utility>

#include "CorvaneUI/Services/ShortcutDisplay.h"

namespace corvane::ShortcutsPaneModel {

std::vector<Conflict> conflicts(const std::map<ShortcutAction, KeyboardShortcut>& bindings) {
    // Keyed by what makes two combinations the same; the texts are the first
    // action's, so characters recorded under another layout do not matter.
    struct Users {
        std::string display;
        std::string spoken;
        std::vector<ShortcutAction> actions;
    };
    std::map<std::pair<uint16_t, uint64_t>, Users> byCombination;
    for (const ShortcutAction action : allCases<ShortcutAction>()) {
        const auto bound = bindings.find(action);
        if (bound == bindings.end()) continue;
        const KeyboardShortcut& shortcut = bound->second;
        Users& users = byCombination[{shortcut.keyCode, shortcut.modifierFlags}];
        if (users.actions.empty()) {
            users.display = ShortcutDisplay::chord(shortcut);
            users.spoken = ShortcutDisplay::accessibleString(shortcut);
        }
        users.actions.push_back(action);
    }
    std::vector<Conflict> lines;
    for (const auto& [combination, users] : byCombination) {
        if (users.actions.size() < 2) continue;
        std::string assigned = " is assigned to ";
        for (std::size_t i = 0; i < users.actions.size(); ++i) {
            if (i > 0) assigned += " and ";
            assigned += label(users.actions[i]);
        }
        assigned += ".";
        lines.push_back({users.display + assigned, users.spoken + assigned});
    }
    std::sort(lines.begin(), lines.end(), [](const Conflict& a, const Conflict& b) { return a.line < b.line; });
    return lines;
}

}  // namespace corvane::ShortcutsPaneModel
