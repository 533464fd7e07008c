/*
 * Assembles an AppCoordinator from fakes that all run on one VirtualTime, so a test drives the
 * coordinator by poking a fake and then draining virtual time. Settings are written to the
 * temporary folder with writeSettings before make() builds the coordinator, and started() both
 * starts it and runs it to idle. The factories hand the windows they build to the coordinator but
 * keep raw pointers to them for the tests. Logged window lines, trace steps, alerts, terminations
 * and shut-down loop turns are all recorded here for the tests to check.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QRectF>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneUI/Desktop/Fake/GlobalInputMonitorFake.h"
#include "CorvaneUI/Desktop/Fake/HotKeyRegistrarFake.h"
#include "CorvaneUI/Desktop/Fake/LoginItemServiceFake.h"
#include "CorvaneUI/Desktop/Fake/NotificationCenterFake.h"
#include "CorvaneUI/Desktop/Fake/PanelDismissEventsFake.h"
#include "CorvaneUI/Desktop/Fake/StatusHostFake.h"
#include "CorvaneUI/Desktop/Fake/SystemEventsFake.h"
#include "CorvaneUI/MenuBar/StatusItemController.h"
#include "CorvaneUI/Services/WindowLog.h"
#include "Rezavodi/App/AppCoordinator.h"
#include "tests/DesktopWidget/FakeDesktopWidgetWindow.h"
#include "tests/Panel/FakePanelWindow.h"
#include "tests/SettingsWindow/FakeSettingsWindow.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/ScriptedSources.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane::testing {

// Everything the coordinator runs on, as fakes on virtual time.
class CoordinatorRig {
public:
    CoordinatorRig() {
        qtTestApplication();
        // Window log lines go into log, which logged() searches; the destructor removes this
        // capture.
        WindowLog::setTestCapture([this](std::string_view line) { log.emplace_back(line); });
        sources.answerValues();
        // The 1280×800 screen matches the 800 that anchorOf flips by and the display in displays.
        host.setScreenFrame(QRectF(0, 0, 1280, 800));
    }
    ~CoordinatorRig() {
        // The coordinator is destroyed first, and then virtual time runs so that work it posted
        // while being torn down still finds the fakes alive and the log capture in place.
        coordinator.reset();
        time.runUntilIdle();
        WindowLog::clearTestCapture();
    }

    // Settings written before the coordinator reads them.
    void writeSettings(const std::function<void(Settings&)>& change) {
        // A separate clock and store of its own, flushed and drained, so the settings are already
        // in the folder when make() reads them; calling this after make() has no effect on the
        // coordinator's first read.
        VirtualTime t;
        auto queue = t.makeMainQueue();
        auto saves = t.makeExecutor();
        SettingsStore store(*queue, *saves, folder.path());
        store.update(change);
        store.flush();
        t.runUntilIdle();
    }

    // Builds the coordinator without starting it, for tests that must act between construction and
    // start(); calling it again replaces the coordinator.
    AppCoordinator& make() {
        AppCoordinator::Services services;
        services.mainQueue = mainQueue;
        services.saveQueue = saves.get();
        services.settingsDirectory = folder.path();
        services.engine.makeSources = sources.factory();
        services.engine.makeSamplingQueue = [this] { return time.makeExecutor(); };
        services.engine.historyWriteQueue = historyWrites;
        services.statusHost = &host;
        services.panel.dismissEvents = dismiss;
        services.panel.reduceMotion = [] { return true; };
        services.panel.isApplicationActive = [] { return false; };
        // The coordinator owns the panel it asks for; the rig keeps only a pointer, and it points
        // to the newest panel.
        services.panel.makeWindow = [this](PanelLayoutState&, PanelActions, std::function<void()>) {
            auto window = std::make_unique<testing::FakePanelWindow>([] { return 300.0; });
            panelWindow = window.get();
            return window;
        };
        services.desktopWidget.input = input;
        services.desktopWidget.displays = [this] { return displays; };
        services.desktopWidget.reduceMotion = [] { return true; };
        services.desktopWidget.makeWindow = [this](const MetricsEngine&, SettingsStore&, DesktopWidgetLayout&) {
            auto window = std::make_unique<testing::FakeDesktopWidgetWindow>();
            widgetWindow = window.get();
            return std::unique_ptr<DesktopWidgetWindowHost>(std::move(window));
        };
        // Every settings window is appended in the order it is built, so a test can tell a
        // reopened window from the first one.
        services.settingsWindow.makeWindow = [this](const SettingsPaneContext& context, SettingsTab tab) {
            auto window = std::make_unique<testing::FakeSettingsWindow>(context, tab);
            settingsWindows.push_back(window.get());
            return std::unique_ptr<SettingsWindowHost>(std::move(window));
        };
        services.notifications = &notifications;
        services.loginItem = &loginItem;
        services.systemEvents = &events;
        services.hotKeys.keys = &hotKeys;
        services.hotKeys.isApplicationActive = [this] { return hotKeysSeeActive; };
        // These observers never call back, and each returns a do-nothing function for stopping the
        // observation.
        services.hotKeys.observeActivation = [](std::function<void()>) { return std::function<void()>([] {}); };
        services.hotKeys.observeActiveChanges = [](std::function<void()>) { return std::function<void()>([] {}); };
        services.hotKeys.presentAlert = [this](const std::string&, const std::string& text, const std::string&) {
            alerts.push_back(text);
        };
        // Only counted, so the test process itself never ends.
        services.terminate = [this] { ++terminations; };
        // As the application's event loop turns while the settings are written at
        // shut-down: here virtual time runs, a bounded number of times.
        services.turnMainLoopUntil = [this](const std::function<bool()>& finished) {
            // The loop stops as soon as finished() holds or after 100 turns, whichever comes
            // first; on each turn whileTurning runs before virtual time advances.
            for (int turn = 0; turn < 100 && !finished(); ++turn) {
                ++mainLoopTurns;
                if (whileTurning) whileTurning();
                time.runUntilIdle();
            }
        };
        // The queue the settings are written on at shut-down, on virtual time too.
        services.makeQuitWriter = [this] {
            ++quitWritersMade;
            return time.makeExecutor();
        };
        services.trace = [this](std::string_view step) { steps.emplace_back(step); };
        coordinator = std::make_unique<AppCoordinator>(std::move(services));
        return *coordinator;
    }

    AppCoordinator& started() {
        make().start();
        time.runUntilIdle();
        return *coordinator;
    }

    // at() throws if the status item hosts fewer entries than index + 1.
    StatusHost::ItemID item(std::size_t index) const { return coordinator->statusItem().hosted().at(index).item; }
    void click(std::size_t index, Qt::MouseButton button = Qt::LeftButton) {
        host.click(item(index), button);
        time.runUntilIdle();
    }
    QRectF anchorOf(std::size_t index) const {
        // The item must have a frame, since the optional is dereferenced unchecked. The flip turns
        // y-down into y-up: a rect at y 0 with height 24 comes out at y 800 − 0 − 24 = 776.
        const QRectF rect = *host.itemRect(item(index));
        // The coordinator works in y-up screen geometry.
        return QRectF(rect.x(), 800 - rect.y() - rect.height(), rect.width(), rect.height());
    }
    bool logged(const std::string& text) const {
        for (const auto& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    VirtualTime time;
    // Declared after time, since these initialisers call into it.
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::unique_ptr<Executor> saves = time.makeExecutor();
    std::shared_ptr<Executor> historyWrites = time.makeExecutor();
    testing::TemporaryDirectory folder;
    testing::ScriptedSamplingSources sources;
    StatusHostFake host;
    std::shared_ptr<PanelDismissEventsFake> dismiss = std::make_shared<PanelDismissEventsFake>();
    NotificationCenterFake notifications;
    LoginItemServiceFake loginItem;
    SystemEventsFake events;
    HotKeyRegistrarFake hotKeys;
    bool hotKeysSeeActive = false;  // whether the hot keys find the application active
    std::vector<std::string> alerts;
    testing::FakePanelWindow* panelWindow = nullptr;
    testing::FakeDesktopWidgetWindow* widgetWindow = nullptr;
    std::vector<testing::FakeSettingsWindow*> settingsWindows;  // every one built, in order
    // A single display with the same 1280×800 frame as the host's screen.
    std::vector<DisplayGeometry> displays{{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 776)}};
    std::shared_ptr<GlobalInputMonitorFake> input = std::make_shared<GlobalInputMonitorFake>();
    int terminations = 0;
    int mainLoopTurns = 0;  // while the shut-down waits for the settings to be written
    std::function<void()> whileTurning;  // what happens on each such turn, first
    int quitWritersMade = 0;             // queues made for the settings' write at shut-down
    std::vector<std::string> steps;
    std::vector<std::string> log;
    // Declared last so that, if the destructor's reset were ever dropped, the coordinator would
    // still be destroyed before any fake it refers to.
    std::unique_ptr<AppCoordinator> coordinator;
};

}  // namespace corvane::testing
