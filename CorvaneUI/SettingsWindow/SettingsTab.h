#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Settings/SettingsStore.h"

namespace corvane {

// The seven panes of the settings window, in sidebar order.
enum class SettingsTab { general, menuBar, desktopWidget, notifications, appearance, shortcuts, about };

template <>
struct EnumTraits<SettingsTab> {
    using T = SettingsTab;
    static constexpr std::array rows{
        EnumRow<T>{T::general, "general", "General"},
        EnumRow<T>{T::menuBar, "menuBar", "Menu Bar"},
        EnumRow<T>{T::desktopWidget, "desktopWidget", "Desktop Widget"},
        EnumRow<T>{T::notifications, "notifications", "Notifications"},
        EnumRow<T>{T::appearance, "appearance", "Appearance"},
        EnumRow<T>{T::shortcuts, "shortcuts", "Shortcuts"},
        EnumRow<T>{T::about, "about", "About"},
    };
};

namespace SettingsTabs {

// The sidebar symbol's name.
std::string_view symbolName(SettingsTab tab);
// The settings sections its Restore Defaults resets, in order; empty for About.
std::vector<SettingsStore::SettingsSection> sections(SettingsTab tab);
// Whether the sidebar draws a group divider above the tab's row.
bool hasDividerAbove(SettingsTab tab);
// The tab an environment value names (exact raw value); none for anything else.
std::optional<SettingsTab> fromEnvironment(const char* value);

}  // namespace SettingsTabs

}  // namespace corvane
