#pragma once

#include <functional>

#include "CorvaneUI/Services/HotKeySuspension.h"

namespace corvane {

class FileDialogs;
class LoginItemService;
class MetricsEngine;
class NotificationAuthority;
class ScreenColorSampler;
class SettingsStore;
class SettingsTransfers;
class SoftwareUpdater;

// What a settings pane is built with. The store is always there; the engine is
// absent in previews without one (the panes then show sample data), the updater
// in previews and renders, the authority where notifications are not offered.
// `dialogs` answers the open and save panels (a fake in tests). `loginItem` is
// the desktop's login item, which the General pane's switch changes at once;
// without it (previews) the switch only edits the setting. `colorSampler` is
// the desktop's screen colour picker, absent where there is none to ask
// (previews), which leaves the eyedropper disabled. `suspendHotKeys` lets the
// global hot keys go for as long as a shortcut recorder holds what it returns;
// without it (previews) nothing holds them. `showInTaskbar` is what the
// General pane's taskbar switch does at once with the value it stored: the
// settings window joins the taskbar or leaves it; without it (previews) the
// switch only edits the setting. `transfers` holds the exports and imports of
// the settings and what the last of them said, for every About pane of the
// program, so an import outlives the pane it started in; without it (previews)
// each About pane keeps its own.
struct SettingsPaneContext {
    SettingsStore* settings = nullptr;  // required
    const MetricsEngine* engine = nullptr;
    SoftwareUpdater* updater = nullptr;
    NotificationAuthority* authority = nullptr;
    FileDialogs* dialogs = nullptr;
    LoginItemService* loginItem = nullptr;
    ScreenColorSampler* colorSampler = nullptr;
    std::function<HotKeySuspension()> suspendHotKeys;
    std::function<void(bool showsInTaskbar)> showInTaskbar;
    SettingsTransfers* transfers = nullptr;
};

}  // namespace corvane
