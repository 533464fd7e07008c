/*
 * Holds per-tab facts as switches over SettingsTab: the symbol name, the settings sections Restore
 * Defaults resets, and whether a divider comes first. The return after each switch covers any
 * value outside the seven enumerators. In that case it gives an empty name or an empty list.
 */
#include "CorvaneUI/SettingsWindow/SettingsTab.h"

namespace corvane::SettingsTabs {

using Section = SettingsStore::SettingsSection;

std::string_view symbolName(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general: return "gearshape";
    case SettingsTab::menuBar: return "menubar.rectangle";
    case SettingsTab::desktopWidget: return "macwindow.on.rectangle";
    case SettingsTab::notifications: return "bell.badge";
    case SettingsTab::appearance: return "paintpalette";
    case SettingsTab::shortcuts: return "keyboard";
    case SettingsTab::about: return "info.circle";
    }
    // An empty name for a value outside the enumerators.
    return {};
}

std::vector<Section> sections(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general: return {Section::general};
    case SettingsTab::menuBar: return {Section::menuBar};
    case SettingsTab::desktopWidget: return {Section::desktopWidget};
    case SettingsTab::notifications: return {Section::notifications};
    // The colours first, then the charts: the order the pane shows them in.
    case SettingsTab::appearance: return {Section::theme, Section::charts};
    case SettingsTab::shortcuts: return {Section::shortcuts};
    case SettingsTab::about: return {};  // About has nothing of its own to reset
    }
    return {};
}

bool hasDividerAbove(SettingsTab tab) {
    // Splits the seven rows into four groups: General; Menu Bar to Notifications; Appearance and
    // Shortcuts; About.
    return tab == SettingsTab::menuBar || tab == SettingsTab::appearance || tab == SettingsTab::about;
}

std::optional<SettingsTab> fromEnvironment(const char* value) {
    // A null value, such as an unset variable, gives none before any lookup.
    if (!value) return std::nullopt;
    return fromRawValue<SettingsTab>(value);
}

}  // namespace corvane::SettingsTabs
