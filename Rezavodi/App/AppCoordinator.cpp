#include "Rezavodi/App/AppCoordinator.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>
#include <QStandardPaths>

#include "CorvaneKit/Dispatch/SerialQueue.h"
#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Platform/Linux/LinuxHTTPSClient.h"
#include "CorvaneKit/Update/BuildIdentity.h"
#include "CorvaneKit/Update/Updater.h"
#include "CorvaneKit/Update/UserDefaults.h"

#include "CorvaneUI/Design/LabelText.h"
#include "CorvaneUI/Desktop/StatusHost.h"
#include "CorvaneUI/MenuBar/StatusItemController.h"
#include "CorvaneUI/Panel/PanelModuleDetails.h"
#include "CorvaneUI/Panel/SoftwareUpdaterSource.h"
#include "CorvaneUI/Screens/PanelScreens.h"
#include "CorvaneUI/Services/LoginItem.h"
#include "CorvaneUI/Services/NotificationAuthority.h"
#include "CorvaneUI/Services/SoftwareUpdater.h"
#include "CorvaneUI/Services/ThresholdMonitor.h"
#include "CorvaneUI/Services/UpdateAnnouncer.h"
#include "CorvaneUI/Services/UpdateWindowsQt.h"
#include "CorvaneUI/Services/WindowLog.h"
#include "Rezavodi/App/MenuKeyEquivalents.h"

namespace corvane {

namespace {

std::string_view activityName(SamplingActivity activity) {
    switch (activity) {
    case SamplingActivity::suspended: return "suspended";
    case SamplingActivity::occluded: return "occluded";
    case SamplingActivity::menuBar: return "menuBar";
    case SamplingActivity::desktopWidget: return "desktopWidget";
    case SamplingActivity::panel: return "panel";
    }
    return "unknown";
}

// The user's cache folder for Rezavodi: where an update waits to be installed.
std::filesystem::path updateCacheFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return std::filesystem::path(QFile::encodeName(cache).toStdString()) / "Rezavodi" / "Updates";
}

// The file this code was loaded from: in the application, the interface module
// the executable loaded (the updater replaces it with the program).
std::filesystem::path ownModuleFile() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ownModuleFile), &info) == 0 || !info.dli_fname) return {};
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path(info.dli_fname) : path;
}

bool isWritableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

AppCoordinator::AppCoordinator(Services services) : services_(std::move(services)) {
    // 1. The settings, read at once.
    settingsStore_ = std::make_unique<SettingsStore>(*services_.mainQueue, *services_.saveQueue,
                                                     services_.settingsDirectory, services_.saveDebounce);
    trace("construct settingsStore");
    if (const auto& diagnostic = settingsStore_->loadDiagnostic()) {
        WindowLog::log([&] { return "settings: " + *diagnostic; });
    }
    // A note on a dropped binding names its action as the file wrote it: a
    // control character, a direction override or a line separator in the name
    // would garble or break the log's line. Cleaned as a notification's text is,
    // on one line.
    for (const std::string& note : settingsStore_->loadNotes())
        WindowLog::log([&] { return "settings: " + utf8::messageText(utf8::displayText(note)); });
    // The store drops the errors of its background saves: say once, now, when
    // none of them can succeed.
    if (const auto folder = settingsStore_->fileURL().parent_path(); !isWritableFolder(folder)) {
        WindowLog::log([&] {
            return "settings: the folder " + folder.string() + " cannot be written; changes will not be kept";
        });
    }
    // The one save failure the store reports rather than drops: a document too
    // long for its file, whose changes would otherwise end with the process unseen.
    saveProblemLog_ = settingsStore_->observableSaveProblem().subscribe([](const std::optional<std::string>& problem) {
        WindowLog::log([&] { return "settings: " + problem.value_or("saved again"); });
    });
    // A file the start had to leave in place, kept aside by a later save.
    loadDiagnosticLog_ = settingsStore_->observableLoadDiagnostic().subscribe(
        [](const std::optional<std::string>& diagnostic) {
            if (diagnostic) WindowLog::log([&] { return "settings: " + *diagnostic; });
        });
    // 2. The engine over them.
    MetricsEngine::Services engineServices = services_.engine;
    engineServices.mainQueue = services_.mainQueue;
    engine_ = std::make_unique<MetricsEngine>(*settingsStore_, std::move(engineServices));
    trace("construct engine");
    // 3. The software updater, its state in the program's own defaults file.
    const Services::Updates& updates = services_.updates;
    defaults_ = std::make_unique<UserDefaults>(updates.defaultsFile.value_or(
        services_.settingsDirectory ? *services_.settingsDirectory / "defaults.json" : UserDefaults::standardFile()));
    if (const auto& diagnostic = defaults_->loadDiagnostic()) {
        WindowLog::log([&] { return "defaults: " + *diagnostic; });
    }
    LinuxHTTPSClient::Options clientOptions;
    clientOptions.certificateAuthorityPath = updates.certificateAuthorityPath;
    updateClient_ = std::make_unique<LinuxHTTPSClient>(clientOptions);
    if (!updates.windows) ownUpdateWindows_ = std::make_unique<UpdateWindowsQt>();
    Updater::Environment updaterEnvironment;
    updaterEnvironment.client = updateClient_.get();
    updaterEnvironment.toMainThread = [](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    };
    updaterEnvironment.queue = services_.mainQueue.get();
    updaterEnvironment.defaults = defaults_.get();
    updaterEnvironment.feedAddress = BuildIdentity::feedAddress();
    updaterEnvironment.runningBuild = BuildIdentity::runningBuild();
    updaterEnvironment.runningVersion = BuildIdentity::runningVersion();
    updaterEnvironment.publicKey = updates.publicKey.value_or(BuildIdentity::publicKey());
    updaterEnvironment.cacheFolder = updates.cacheFolder.value_or(updateCacheFolder());
    const std::filesystem::path program = updates.programFile.value_or(
        std::filesystem::path(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()));
    updaterEnvironment.programFile = program;
    updaterEnvironment.moduleFile = updates.moduleFile.value_or(ownModuleFile());
    WindowLog::log([&] {
        return "updater files program=" + program.string() + " module=" + updaterEnvironment.moduleFile.string();
    });
    updaterEnvironment.windows = updates.windows ? updates.windows : ownUpdateWindows_.get();
    updaterEnvironment.relaunch = weakly([program](AppCoordinator& c) {
        WindowLog::log([] { return std::string("update installed; relaunching"); });
        if (c.services_.updates.relaunch) c.services_.updates.relaunch(program);
        c.terminate();
    });
    updater_ = std::make_unique<SoftwareUpdater>(*defaults_, std::make_unique<Updater>(std::move(updaterEnvironment)),
                                                 BuildIdentity::runningBuild(), services_.systemEvents);
    panelUpdates_ = std::make_unique<SoftwareUpdaterSource>(*updater_);
    trace("construct updater");
    // 4. The one notification authority.
    authority_ = std::make_unique<NotificationAuthority>(*services_.notifications);
    trace("construct notificationAuthority");
    // 5. The status items.
    statusItem_ = std::make_unique<StatusItemController>(*engine_, *settingsStore_, *services_.mainQueue,
                                                         *services_.statusHost);
    trace("construct statusItem");
    // 6. The panel, whose sections find their details installed before its first view.
    PanelModuleDetails::install();
    PanelController::Services panelServices = services_.panel;
    panelServices.queue = services_.mainQueue.get();
    if (!panelServices.screens) {
        StatusHost* host = services_.statusHost;
        panelServices.screens = [host] {
            return PanelScreens::all([host](const QScreen& screen) { return host->visibleFrame(screen); });
        };
    }
    panel_ = std::make_unique<PanelController>(*engine_, *settingsStore_, panelUpdates_.get(), std::move(panelServices));
    trace("construct panel");
    // 7. The desktop widget, on the same screens as the panel.
    DesktopWidgetController::Services widgetServices = services_.desktopWidget;
    widgetServices.queue = services_.mainQueue.get();
    if (!widgetServices.displays) {
        StatusHost* host = services_.statusHost;
        widgetServices.displays = [host] {
            std::vector<DisplayGeometry> displays;
            for (const PanelScreen& screen :
                 PanelScreens::all([host](const QScreen& s) { return host->visibleFrame(s); }))
                displays.push_back({screen.frame, screen.visibleFrame});
            return displays;
        };
    }
    desktopWidget_ = std::make_unique<DesktopWidgetController>(*engine_, *settingsStore_, std::move(widgetServices));
    trace("construct desktopWidget");
    // 8. The settings window, built on its first show.
    SettingsWindowController::Services settingsServices = services_.settingsWindow;
    settingsServices.queue = services_.mainQueue.get();
    settingsServices.loginItem = services_.loginItem;
    // The hot keys are made below and go before the settings window does.
    settingsServices.suspendHotKeys = [this, alive = std::weak_ptr<const int>(lifetime_)] {
        if (alive.expired() || !hotKeys_) return HotKeySuspension();
        return hotKeys_->suspend();
    };
    settingsWindow_ = std::make_unique<SettingsWindowController>(*settingsStore_, engine_.get(), updater_.get(),
                                                                 authority_.get(), std::move(settingsServices));
    trace("construct settingsWindow");
    // 9. The threshold alerts.
    thresholdMonitor_ =
        std::make_unique<ThresholdMonitor>(*engine_, *settingsStore_, *authority_, *services_.mainQueue);
    trace("construct thresholdMonitor");
    // 10. The update announcer.
    updateAnnouncer_ = std::make_unique<UpdateAnnouncer>(*updater_, *authority_, *defaults_, *services_.mainQueue,
                                                         BuildIdentity::runningVersion());
    trace("construct updateAnnouncer");
    // 11. The global hot keys.
    hotKeys_ = std::make_unique<GlobalHotKeyCenter>(*settingsStore_, services_.hotKeys);
    trace("construct hotKeys");
}

AppCoordinator::~AppCoordinator() {
    // Expire the callbacks first: nothing handed out reaches a half-destroyed graph.
    lifetime_.reset();
    if (menu_) menu_->close();
}

std::function<void()> AppCoordinator::weakly(std::function<void(AppCoordinator&)> work) {
    return [this, alive = std::weak_ptr<const int>(lifetime_), work = std::move(work)] {
        if (alive.expired()) return;
        work(*this);
    };
}

void AppCoordinator::trace(std::string_view step) const {
    if (services_.trace) services_.trace(step);
}

void AppCoordinator::terminate() const {
    if (services_.terminate) services_.terminate();
}

void AppCoordinator::start() {
    // Wiring.
    statusItem_->onPrimaryAction = weakly([](AppCoordinator& c) { c.togglePanel(); });
    statusItem_->onSecondaryAction = weakly([](AppCoordinator& c) { c.showContextMenu(); });
    {
        const std::weak_ptr<const int> alive = lifetime_;
        statusItem_->onVisibilityChange = [this, alive](bool visible) {
            if (!alive.expired()) engine_->setMenuBarOccluded(!visible);
        };
        panel_->onVisibilityChange = [this, alive](bool visible) {
            if (!alive.expired()) engine_->setPanelVisible(visible);
        };
        desktopWidget_->onVisibilityChange = [this, alive](bool visible) {
            if (!alive.expired()) engine_->setDesktopWidgetVisible(visible);
        };
    }
    panel_->onRequestSettings = weakly([](AppCoordinator& c) { c.showSettings(); });
    // Quitting needs nothing of the coordinator.
    panel_->onRequestQuit = [terminate = services_.terminate] {
        if (terminate) terminate();
    };
    // Ctrl+Q in the settings window, as in the panel.
    settingsWindow_->onRequestQuit = [terminate = services_.terminate] {
        if (terminate) terminate();
    };
    desktopWidget_->onRequestSettings = weakly([](AppCoordinator& c) { c.showSettings(); });
    {
        const std::weak_ptr<const int> alive = lifetime_;
        hotKeys_->onAction = [this, alive](ShortcutAction action) {
            if (!alive.expired()) hotKeyAction(action);
        };
    }

    // Start sequence.
    statusItem_->install();
    trace("start statusItem");
    engine_->start();
    trace("start engine");
    if (const auto& diagnostic = engine_->dayHistoryDiagnostic()) {
        WindowLog::log([&] { return "history: " + *diagnostic; });
    }
    thresholdMonitor_->start();
    trace("start thresholdMonitor");
    hotKeys_->start();
    trace("start hotKeys");
    updater_->start();
    trace("start updater");
    updateAnnouncer_->start();
    trace("start updateAnnouncer");
    desktopWidget_->syncWithSettings();
    trace("start desktopWidget");
    registerSystemObservers();
    trace("start systemObservers");
    synchronizeLoginItem();
    trace("start loginItem");
}

void AppCoordinator::synchronizeLoginItem() {
    LoginItemService& service = *services_.loginItem;
    // A refusal is not shown here: the setting is made to tell the truth instead,
    // also when the user switched the entry off in the desktop's startup settings.
    const bool wanted = settingsStore_->settings().general.launchAtLogin;
    if (const auto refusal = LoginItem::synchronizeAtLaunch(service, wanted)) {
        WindowLog::log([&] { return "login item: " + *refusal; });
    }
    if (LoginItem::isEnabled(service) != settingsStore_->settings().general.launchAtLogin) {
        settingsStore_->update([&service](Settings& s) { s.general.launchAtLogin = LoginItem::isEnabled(service); });
    }
}

void AppCoordinator::shutdown() {
    for (const SystemEvents::Token token : observers_) services_.systemEvents->remove(token);
    observers_.clear();
    services_.systemEvents->setSleepGate(nullptr);
    trace("stop systemObservers");
    updateAnnouncer_->stop();
    trace("stop updateAnnouncer");
    hotKeys_->stop();
    trace("stop hotKeys");
    // The updater is never stopped.
    thresholdMonitor_->stop();
    trace("stop thresholdMonitor");
    engine_->stop();  // writes the history file
    trace("stop engine");
    statusItem_->remove();
    trace("stop statusItem");
    desktopWidget_->hide();
    trace("stop desktopWidget");
    writeSettings();
    trace("stop settingsStore");
}

void AppCoordinator::writeSettings() {
    SettingsStore& store = *settingsStore_;
    if (services_.turnMainLoopUntil) {
        const uint64_t revision = store.revision();
        auto written = std::make_shared<bool>(false);
        // The user waits for this write, so not on the save queue: its thread
        // runs at a lowered priority for the debounced saves, where a large
        // document took three times as long as on this thread on a busy
        // machine, and a thread cannot take back a priority it gave up. A queue
        // made here takes this thread's. The write still comes after any save
        // in progress, and a save queued before it writes nothing over it.
        const std::unique_ptr<Executor> writer =
            services_.makeQuitWriter ? services_.makeQuitWriter()
                                     : std::make_unique<SerialQueue>("settings.quit", SerialQueue::Priority::normal);
        store.flushInBackground([written] { *written = true; }, writer.get());
        services_.turnMainLoopUntil([written] { return *written; });
        if (store.revision() == revision) return;
        // Changed while it was written (the window answers meanwhile): written
        // again, at once, for the process ends next.
    }
    store.flush();
}

void AppCoordinator::reopen() { showSettings(); }

void AppCoordinator::showSettings() {
    panel_->hide();
    settingsWindow_->show();
}

std::optional<PanelScreen> AppCoordinator::anchorScreen() const {
    QScreen* screen = statusItem_->anchorScreen();
    if (!screen) return std::nullopt;
    StatusHost* host = services_.statusHost;
    return PanelScreens::of(*screen, [host](const QScreen& s) { return host->visibleFrame(s); });
}

void AppCoordinator::togglePanel() {
    const std::optional<QRectF> anchor = statusItem_->anchorRect();
    const std::optional<StatusHost::ItemID> item = statusItem_->activeItem();
    if (panel_->isVisible()) {
        // Another item moves the open panel under itself; the same item closes
        // it. The item is told by who it is, not by its rectangle: a readout's
        // width follows its text, so the same item is often a little wider or
        // narrower than when it opened the panel.
        if (anchor && panelAnchor_ && item != panelAnchorItem_) {
            panelAnchor_ = anchor;
            panelAnchorItem_ = item;
            panel_->reanchor(anchor, anchorScreen());
        } else {
            panel_->hide();
            panelAnchor_.reset();
            panelAnchorItem_.reset();
        }
        return;
    }
    panelAnchor_ = anchor;
    panelAnchorItem_ = item;
    panel_->show(anchor, anchorScreen());
}

void AppCoordinator::showContextMenu() {
    // A new menu each time, so the check mark reads the settings of this moment.
    if (menu_) menu_->close();
    auto menu = std::make_unique<QMenu>();
    menu->setToolTipsVisible(true);
    QAction* settings = menu->addAction(LabelText::of(settingsTitle));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QObject::connect(settings, &QAction::triggered, weakly([](AppCoordinator& c) { c.showSettings(); }));
    QAction* widget = menu->addAction(LabelText::of(desktopWidgetTitle));
    widget->setCheckable(true);
    widget->setChecked(settingsStore_->settings().desktopWidget.isEnabled);
    QObject::connect(widget, &QAction::triggered, weakly([](AppCoordinator& c) { c.toggleDesktopWidget(); }));
    menu->addSeparator();
    QAction* quit = menu->addAction(LabelText::of(quitTitle));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, [terminate = services_.terminate] {
        if (terminate) terminate();
    });
    // Ctrl+, and Ctrl+Q act from the open menu, as the keys beside the items say.
    new MenuKeyEquivalents(*menu);
    QObject::connect(menu.get(), &QMenu::aboutToHide,
                     [] { WindowLog::log([] { return std::string("status menu hidden"); }); });
    menu_ = std::move(menu);
    statusItem_->presentMenu(*menu_);
    // Said as it is: with no status item to hang from, no menu opened.
    const bool shown = menu_->isVisible();
    WindowLog::log([shown] {
        return std::string(shown ? "status menu shown" : "status menu not shown: no status item to open it from");
    });
}

void AppCoordinator::observe(SystemEvents::Event event, std::function<void(AppCoordinator&)> action) {
    const SystemEvents::Token token = services_.systemEvents->observe(
        event, weakly([event, action = std::move(action)](AppCoordinator& c) {
            action(c);
            WindowLog::log([&] {
                return "system event " + std::string(eventName(event)) + "; sampling " +
                       std::string(activityName(c.engine_->activity()));
            });
        }));
    observers_.push_back(token);
}

void AppCoordinator::registerSystemObservers() {
    using Event = SystemEvents::Event;
    observe(Event::willSleep, [](AppCoordinator& c) { c.engine_->setSystemAsleep(true); });
    observe(Event::didWake, [](AppCoordinator& c) { c.engine_->setSystemAsleep(false); });
    observe(Event::screensDidSleep, [](AppCoordinator& c) { c.engine_->setScreensAsleep(true); });
    observe(Event::screensDidWake, [](AppCoordinator& c) { c.engine_->setScreensAsleep(false); });
    observe(Event::sessionDidResignActive, [](AppCoordinator& c) { c.engine_->setSessionActive(false); });
    observe(Event::sessionDidBecomeActive, [](AppCoordinator& c) { c.engine_->setSessionActive(true); });
    observe(Event::screenLocked, [](AppCoordinator& c) { c.engine_->setLocked(true); });
    observe(Event::screenUnlocked, [](AppCoordinator& c) { c.engine_->setLocked(false); });
    observe(Event::screenParametersChanged, [](AppCoordinator& c) { c.screenConfigurationChanged(); });
    // The machine sleeps once the history the engine began writing is on disk.
    const std::weak_ptr<const int> alive = lifetime_;
    services_.systemEvents->setSleepGate([this, alive](std::function<void()> proceed) {
        if (alive.expired()) {
            proceed();
            return;
        }
        engine_->afterPendingHistoryWrites(std::move(proceed));
    });
}

void AppCoordinator::toggleDesktopWidget() {
    settingsStore_->update([](Settings& s) { s.desktopWidget.isEnabled = !s.desktopWidget.isEnabled; });
    desktopWidget_->syncWithSettings();
}

void AppCoordinator::toggleMenuBarItem() {
    settingsStore_->update([](Settings& s) { s.menuBar.isVisible = !s.menuBar.isVisible; });
}

void AppCoordinator::hotKeyAction(ShortcutAction action) {
    switch (action) {
    case ShortcutAction::togglePanel:
        togglePanel();
        return;
    case ShortcutAction::toggleDesktopWidget:
        toggleDesktopWidget();
        return;
    case ShortcutAction::toggleMenuBarItem:
        // The panel hangs under the item that is about to go.
        if (panel_->isVisible()) {
            panel_->hide();
            panelAnchor_.reset();
            panelAnchorItem_.reset();
        }
        toggleMenuBarItem();
        return;
    case ShortcutAction::openSettings:
        showSettings();
        return;
    }
}

void AppCoordinator::screenConfigurationChanged() {
    desktopWidget_->screenConfigurationChanged();
    if (!panel_->isVisible()) return;
    panelAnchor_ = statusItem_->anchorRect();
    panel_->reanchor(panelAnchor_, anchorScreen());
}

}  // namespace corvane
