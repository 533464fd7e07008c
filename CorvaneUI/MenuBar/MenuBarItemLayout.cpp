/*
 * Chooses the status-item layout from the settings. Ids keep the order of enabledItems, and an
 * empty list falls through to a combined layout.
 */
#include "CorvaneUI/MenuBar/MenuBarItemLayout.h"

namespace corvane {

MenuBarItemLayout MenuBarItemLayout::make(const MenuBarSettings& settings) {
    if (!settings.isVisible) return hidden();
    std::vector<UUID> ids;
    for (const auto& item : settings.enabledItems()) ids.push_back(item.id);
    if (!settings.usesCombinedItem && !ids.empty()) return separate(std::move(ids));
    return combined();
}

}  // namespace corvane
