#pragma once

#include <functional>
#include <memory>

#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneUI/SettingsWindow/Panes/About/SettingsTransfers.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"
#include "CorvaneUI/SettingsWindow/SettingsTab.h"
#include "CorvaneUI/SettingsWindow/SettingsWindowHost.h"

namespace corvane {

// Owns the settings window: builds it on the first show(), brings it to the
// front and centres it on every show(), and forgets it when it closes, so the
// next show() builds a new one, on the tab CORVANE_SETTINGS_TAB names or
// General. Each show() also applies the process preferences: the appearance
// setting (through applyAppearance) and the taskbar setting as the window's
// presence in the taskbar, which the General pane's switch also changes at once
// on the open window. It keeps the settings' exports and imports for every
// window it builds, so an import outlives its pane and its window. Main thread
// only; the callbacks it hands out hold it through a lifetime token and do
// nothing once it is gone.
class SettingsWindowController {
public:
    using WindowFactory =
        std::function<std::unique_ptr<SettingsWindowHost>(const SettingsPaneContext& context, SettingsTab firstTab)>;

    static constexpr const char* tabVariable = "CORVANE_SETTINGS_TAB";

    struct Services {
        // Required; must outlive the controller. A closed window is released on
        // a later turn of it, never from within its own close.
        MainQueue* queue = nullptr;
        // Default: the real window with the root view over SettingsPanes::make.
        WindowFactory makeWindow;
        // Handed to the panes for the open and save panels; may be none.
        FileDialogs* dialogs = nullptr;
        // Handed to the General pane, which applies its switch to it; may be none.
        LoginItemService* loginItem = nullptr;
        // Handed to the panes for the eyedropper; none leaves it disabled.
        ScreenColorSampler* colorSampler = nullptr;
        // Handed to the shortcut recorders, which hold the hot keys while they
        // record; none leaves the hot keys alone.
        std::function<HotKeySuspension()> suspendHotKeys;
    };

    // `settings` (and what the other pointers name, when given) must outlive the controller.
    SettingsWindowController(SettingsStore& settings, const MetricsEngine* engine, SoftwareUpdater* updater,
                             NotificationAuthority* authority, Services services);
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    // Gives the application the appearance of the setting; called at every
    // show(). Set by whoever follows the appearance; nothing happens without it.
    std::function<void()> applyAppearance;
    // Ctrl+Q in the window: the application ends. Set by its owner; nothing
    // happens without it.
    std::function<void()> onRequestQuit;

    void show();

    // The open window, or none before the first show() and after it closed.
    SettingsWindowHost* window() const { return window_.get(); }
    // What the panes are built with.
    SettingsPaneContext context() const;
    // The exports and imports of the settings, and what the last of them said.
    SettingsTransfers& transfers() { return transfers_; }

    // The tab the environment names; General when it names none.
    static SettingsTab firstTab();

private:
    void makeWindow();
    void applyProcessPreferences();
    void windowWillClose();

    SettingsStore& settings_;
    const MetricsEngine* engine_;
    SoftwareUpdater* updater_;
    NotificationAuthority* authority_;
    Services services_;
    // Made before any window and gone after the last: the panes hold it.
    mutable SettingsTransfers transfers_;
    std::unique_ptr<SettingsWindowHost> window_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace corvane
