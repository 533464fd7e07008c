#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <QRectF>

#include "CorvaneKit/Dispatch/Executor.h"
#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneKit/Update/ArchiveSignature.h"
#include "CorvaneUI/Desktop/SystemEvents.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetController.h"
#include "CorvaneUI/Panel/PanelController.h"
#include "CorvaneUI/Services/GlobalHotKeyCenter.h"
#include "CorvaneUI/SettingsWindow/SettingsWindowController.h"

class QMenu;

namespace corvane {

class LoginItemService;
class HTTPSClient;
class NotificationAuthority;
class NotificationCenter;
class SoftwareUpdater;
class UpdateAnnouncer;
class UpdateWindows;
class UserDefaults;
class StatusHost;
class StatusItemController;
class ThresholdMonitor;

// The running application's one owner of every long-lived object: it builds
// them, wires their callbacks to each other, starts them in a fixed order,
// follows the system's sleep, wake, screen, session and lock events, answers the
// status items' clicks and their context menu, and stops everything at the end.
//
// Main thread only. Every callback handed out holds the coordinator through a
// lifetime token and does nothing once it is gone, except the panel's quit,
// which needs nothing of it.
class AppCoordinator {
public:
    // What the coordinator runs on: the desktop's facilities and where things go.
    struct Services {
        std::shared_ptr<MainQueue> mainQueue;  // required
        Executor* saveQueue = nullptr;          // required: where settings files are written
        // The settings folder; the application's default folder when none.
        std::optional<std::filesystem::path> settingsDirectory;
        double saveDebounce = SettingsStore::defaultSaveDebounce;
        MetricsEngine::Services engine;        // its main queue is filled in
        StatusHost* statusHost = nullptr;        // required
        PanelController::Services panel;         // its queue is filled in
        DesktopWidgetController::Services desktopWidget;  // its queue is filled in
        SettingsWindowController::Services settingsWindow;  // its queue is filled in
        NotificationCenter* notifications = nullptr;  // required
        LoginItemService* loginItem = nullptr;   // required: started at login or not
        SystemEvents* systemEvents = nullptr;    // required
        GlobalHotKeyCenter::Services hotKeys;    // its registrar is required
        // What the software updater runs on. Left empty, it keeps its state in
        // "defaults.json" beside the settings, trusts the system's certificates
        // and the built-in key, replaces this process's program file and the
        // interface module this code runs in, and shows its windows as message boxes.
        struct Updates {
            std::optional<std::filesystem::path> defaultsFile;
            std::optional<std::string> certificateAuthorityPath;  // a trust store in place of the system's
            std::optional<ArchiveSignature::PublicKey> publicKey;  // a key in place of the built-in one
            std::optional<std::filesystem::path> programFile;
            std::optional<std::filesystem::path> moduleFile;
            std::optional<std::filesystem::path> cacheFolder;
            UpdateWindows* windows = nullptr;
            // After an install; by default the program starts again once this one has ended.
            std::function<void(const std::filesystem::path& program)> relaunch;
        } updates;
        // Ends the application through its event loop, so shut-down runs.
        std::function<void()> terminate;
        // Turns the main loop until `finished` holds. At shut-down the settings
        // are written on a queue of their own meanwhile, so an open window goes
        // on answering; unset, they are written on the calling thread.
        std::function<void(const std::function<bool()>& finished)> turnMainLoopUntil;
        // Makes that queue, on the thread that shuts down, as the write begins.
        // The user waits for this write, so it runs at the priority of the
        // thread that waits, never at the save queue's lowered one; unset, a
        // serial queue of normal priority, whose thread takes the priority of
        // the thread that makes it.
        std::function<std::unique_ptr<Executor>()> makeQuitWriter;
        // Each construction, start and stop step by name, for tests.
        std::function<void(std::string_view)> trace;
    };

    // Builds the object graph; starts nothing and opens no window.
    explicit AppCoordinator(Services services);
    ~AppCoordinator();
    AppCoordinator(const AppCoordinator&) = delete;
    AppCoordinator& operator=(const AppCoordinator&) = delete;

    // Wires the callbacks, starts the objects and registers the system observers.
    void start();
    // Removes the observers and stops the objects; the settings are written.
    void shutdown();

    // The application was launched again: the panel goes and the settings
    // window comes forward.
    void reopen();

    SettingsStore& settingsStore() { return *settingsStore_; }
    MetricsEngine& engine() { return *engine_; }
    StatusItemController& statusItem() { return *statusItem_; }
    PanelController& panel() { return *panel_; }
    DesktopWidgetController& desktopWidget() { return *desktopWidget_; }
    SettingsWindowController& settingsWindow() { return *settingsWindow_; }
    ThresholdMonitor& thresholdMonitor() { return *thresholdMonitor_; }
    GlobalHotKeyCenter& hotKeys() { return *hotKeys_; }
    NotificationAuthority& notificationAuthority() { return *authority_; }
    SoftwareUpdater& updater() { return *updater_; }
    UpdateAnnouncer& updateAnnouncer() { return *updateAnnouncer_; }
    UserDefaults& defaults() { return *defaults_; }
    const std::optional<QRectF>& panelAnchor() const { return panelAnchor_; }
    const std::vector<SystemEvents::Token>& observers() const { return observers_; }
    // The context menu last shown, while it exists.
    QMenu* contextMenu() const { return menu_.get(); }

    // The context menu's item titles.
    static constexpr const char* settingsTitle = "Settings…";
    static constexpr const char* desktopWidgetTitle = "Show Desktop Widget";
    static constexpr const char* quitTitle = "Quit Rezavodi";

private:
    void togglePanel();
    std::optional<PanelScreen> anchorScreen() const;
    void showContextMenu();
    void registerSystemObservers();
    void screenConfigurationChanged();
    void toggleDesktopWidget();
    void toggleMenuBarItem();
    // What a pressed global shortcut does.
    void hotKeyAction(ShortcutAction action);
    // Brings the login item in line with the setting, then the setting in line
    // with what the desktop really does, also when it refused.
    void synchronizeLoginItem();
    // "Settings…", the panel's and the widget's settings requests, a reopen.
    void showSettings();
    void observe(SystemEvents::Event event, std::function<void(AppCoordinator&)> action);
    // Runs `work` on this coordinator if it still exists.
    std::function<void()> weakly(std::function<void(AppCoordinator&)> work);
    // The shut-down's write of the settings, and of what changed meanwhile.
    void writeSettings();
    void trace(std::string_view step) const;
    void terminate() const;

    Services services_;
    std::unique_ptr<SettingsStore> settingsStore_;
    ObservationToken saveProblemLog_;
    ObservationToken loadDiagnosticLog_;
    std::unique_ptr<MetricsEngine> engine_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<HTTPSClient> updateClient_;
    std::unique_ptr<UpdateWindows> ownUpdateWindows_;
    std::unique_ptr<SoftwareUpdater> updater_;
    // The panel reads the updater through this.
    std::unique_ptr<PanelUpdateSource> panelUpdates_;
    // Not the coordinator's to use: it only keeps it alive for those it was handed to.
    std::unique_ptr<NotificationAuthority> authority_;
    std::unique_ptr<StatusItemController> statusItem_;
    std::unique_ptr<PanelController> panel_;
    std::unique_ptr<DesktopWidgetController> desktopWidget_;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    std::unique_ptr<ThresholdMonitor> thresholdMonitor_;
    std::unique_ptr<GlobalHotKeyCenter> hotKeys_;
    std::unique_ptr<UpdateAnnouncer> updateAnnouncer_;
    std::vector<SystemEvents::Token> observers_;
    std::optional<QRectF> panelAnchor_;
    std::optional<uint64_t> panelAnchorItem_;  // the status item panelAnchor_ belongs to
    std::unique_ptr<QMenu> menu_;

    // Declared last, so expired first: the callbacks handed out check it.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace corvane
