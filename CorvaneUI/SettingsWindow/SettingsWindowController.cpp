#include "CorvaneUI/SettingsWindow/SettingsWindowController.h"

#include <cstdlib>
#include <string>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Services/WindowLog.h"
#include "CorvaneUI/SettingsWindow/SettingsWindow.h"

namespace corvane {

SettingsWindowController::SettingsWindowController(SettingsStore& settings, const MetricsEngine* engine,
                                                   SoftwareUpdater* updater, NotificationAuthority* authority,
                                                   Services services)
    : settings_(settings),
      engine_(engine),
      updater_(updater),
      authority_(authority),
      services_(std::move(services)),
      transfers_(settings) {
    if (!services_.makeWindow) {
        services_.makeWindow = [](const SettingsPaneContext& context, SettingsTab tab) {
            return std::unique_ptr<SettingsWindowHost>(std::make_unique<SettingsWindow>(context, tab));
        };
    }
}

SettingsWindowController::~SettingsWindowController() {
    lifetime_.reset();
    if (window_) {
        window_->onClose = nullptr;
        window_->onRequestQuit = nullptr;
    }
}

SettingsPaneContext SettingsWindowController::context() const {
    return SettingsPaneContext{.settings = &settings_,
                               .engine = engine_,
                               .updater = updater_,
                               .authority = authority_,
                               .dialogs = services_.dialogs,
                               .loginItem = services_.loginItem,
                               .colorSampler = services_.colorSampler,
                               .suspendHotKeys = services_.suspendHotKeys,
                               // The switch acts on the window the controller holds when it
                               // is flipped; the next show() applies the setting anyway.
                               .showInTaskbar = [this, alive = std::weak_ptr<int>(lifetime_)](bool shows) {
                                   if (!alive.expired() && window_) window_->setSkipsTaskbar(!shows);
                               },
                               .transfers = &transfers_};
}

SettingsTab SettingsWindowController::firstTab() {
    return SettingsTabs::fromEnvironment(std::getenv(tabVariable)).value_or(SettingsTab::general);
}

void SettingsWindowController::show() {
    if (!window_) makeWindow();
    applyProcessPreferences();
    window_->orderFrontAndActivate();
    window_->centreOnScreen();
    WindowLog::log([&] { return "settings window shown title=" + window_->title().toStdString(); });
}

void SettingsWindowController::makeWindow() {
    const SettingsTab tab = firstTab();
    window_ = services_.makeWindow(context(), tab);
    SettingsWindowHost* made = window_.get();
    made->onClose = [this, alive = std::weak_ptr<int>(lifetime_), made] {
        // Only the window this controller holds: one it let go of is not its to forget.
        if (!alive.expired() && window_.get() == made) windowWillClose();
    };
    made->onRequestQuit = [this, alive = std::weak_ptr<int>(lifetime_)] {
        if (!alive.expired() && onRequestQuit) onRequestQuit();
    };
    WindowLog::log([&] { return "settings window built tab=" + std::string(rawValue(tab)); });
}

void SettingsWindowController::applyProcessPreferences() {
    if (applyAppearance) applyAppearance();
    // Unless the taskbar is asked for (stored as showsDockIcon), the window stays out of it.
    window_->setSkipsTaskbar(!settings_.settings().general.showsDockIcon);
}

void SettingsWindowController::windowWillClose() {
    // The window is inside its own close: it goes on a later turn, and the next
    // show() builds a new one whatever happens first.
    std::shared_ptr<SettingsWindowHost> closed(std::move(window_));
    services_.queue->post([closed] {});
    WindowLog::log([] { return std::string("settings window closed"); });
}

}  // namespace corvane
