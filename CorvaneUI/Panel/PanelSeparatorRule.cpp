/*
 * Decides each separator from the two modules it stands between in the visible-module order.
 */
#include "CorvaneUI/Panel/PanelSeparatorRule.h"

namespace corvane {

namespace PanelSeparatorRule {

// Position p lies between modules[p − 1] and modules[p] and shows unless both are collapsed.
// Position 0, or the module count or beyond, gives false.
bool needed(size_t position, const PanelModuleSet& collapsed) {
    const auto modules = PanelSettings::visibleModules();
    if (position == 0 || position >= modules.size()) return false;
    if (!collapsed.contains(modules[position - 1])) return true;
    return !collapsed.contains(modules[position]);
}

bool needed(size_t position, const PanelModuleSet& current, const std::optional<PanelModuleSet>& origin) {
    if (origin) return needed(position, current) && needed(position, *origin);
    return needed(position, current);
}

}  // namespace PanelSeparatorRule

}  // namespace corvane
