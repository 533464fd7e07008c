/*
 * Resolves which modules the panel views show collapsed. The layout state's override wins when
 * present, and the stored settings apply otherwise.
 */
#include "CorvaneUI/Panel/PanelLayoutState.h"

namespace corvane {

PanelModuleSet PanelLayoutState::collapsedModules(const PanelLayoutState* layout, const PanelSettings& panel) {
    // A null layout, as in a preview, always falls back to the settings.
    if (layout && layout->collapsedModulesOverride.value()) return *layout->collapsedModulesOverride.value();
    return panel.collapsedModules;
}

bool PanelLayoutState::isCollapsed(PanelModule module, const PanelLayoutState* layout, const PanelSettings& panel) {
    return collapsedModules(layout, panel).contains(module);
}

}  // namespace corvane
