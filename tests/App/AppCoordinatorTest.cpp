// The application's coordinator over fakes: the order it builds, starts and stops
// things in, the panel toggle with its anchor, the context menu, the system
// observers, and what its callbacks do once it is gone. Time is virtual.
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/History/MinuteHistoryFile.h"
#include "CorvaneUI/Desktop/Fake/HotKeyRegistrarFake.h"
#include "CorvaneUI/Desktop/Fake/LoginItemServiceFake.h"
#include "CorvaneUI/Desktop/Fake/NotificationCenterFake.h"
#include "CorvaneUI/Desktop/Fake/PanelDismissEventsFake.h"
#include "CorvaneUI/Desktop/Fake/StatusHostFake.h"
#include "CorvaneUI/Desktop/Fake/SystemEventsFake.h"
#include "CorvaneUI/MenuBar/StatusItemController.h"
#include "CorvaneKit/Update/UserDefaults.h"
#include "CorvaneUI/Services/SoftwareUpdater.h"
#include "CorvaneUI/Services/ThresholdMonitor.h"
#include "CorvaneUI/Services/UpdateAnnouncer.h"
#include "CorvaneUI/Services/WindowLog.h"
#include "Rezavodi/App/AppCoordinator.h"
#include "tests/App/CoordinatorRig.h"
#include "CorvaneUI/Desktop/Fake/GlobalInputMonitorFake.h"
#include "tests/DesktopWidget/FakeDesktopWidgetWindow.h"
#include "tests/Panel/FakePanelWindow.h"
#include "tests/Settings/StoreSupport.h"
#include "tests/SettingsWindow/FakeSettingsWindow.h"
#include "tests/Support/LabelTexts.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/ScriptedSources.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using Event = SystemEvents::Event;

using testing::CoordinatorRig;

TEST(AppCoordinator, BuildsStartsAndStopsInItsOrder) {
    CoordinatorRig rig;
    AppCoordinator& coordinator = rig.make();
    EXPECT_EQ(rig.steps, (std::vector<std::string>{"construct settingsStore", "construct engine", "construct updater",
                                                   "construct notificationAuthority", "construct statusItem",
                                                   "construct panel", "construct desktopWidget",
                                                   "construct settingsWindow", "construct thresholdMonitor",
                                                   "construct updateAnnouncer", "construct hotKeys"}));
    // Built, nothing runs: no item, no observer, no sampling, no window.
    EXPECT_TRUE(rig.host.created().empty());
    EXPECT_TRUE(rig.settingsWindows.empty());
    EXPECT_TRUE(rig.events.observed().empty());
    EXPECT_FALSE(coordinator.statusItem().isFollowing());
    EXPECT_FALSE(coordinator.thresholdMonitor().isRunning());
    EXPECT_FALSE(coordinator.updateAnnouncer().isRunning());

    rig.steps.clear();
    coordinator.start();
    rig.time.runUntilIdle();
    EXPECT_EQ(rig.steps, (std::vector<std::string>{"start statusItem", "start engine", "start thresholdMonitor",
                                                   "start hotKeys", "start updater", "start updateAnnouncer",
                                                   "start desktopWidget", "start systemObservers", "start loginItem"}));
    EXPECT_TRUE(coordinator.updateAnnouncer().isRunning());
    EXPECT_FALSE(rig.host.created().empty());
    EXPECT_TRUE(coordinator.statusItem().isFollowing());
    EXPECT_TRUE(coordinator.thresholdMonitor().isRunning());
    EXPECT_TRUE(isSampling(coordinator.engine().activity()));

    rig.steps.clear();
    coordinator.shutdown();
    EXPECT_EQ(rig.steps, (std::vector<std::string>{"stop systemObservers", "stop updateAnnouncer", "stop hotKeys",
                                                   "stop thresholdMonitor", "stop engine", "stop statusItem",
                                                   "stop desktopWidget", "stop settingsStore"}));
    // The updater is never stopped: only its unattended-install observers stay.
    EXPECT_EQ(rig.events.observed(), (std::vector<Event>{Event::screensDidSleep, Event::screenLocked}));
    EXPECT_FALSE(coordinator.updateAnnouncer().isRunning());
    EXPECT_FALSE(coordinator.thresholdMonitor().isRunning());
    EXPECT_FALSE(coordinator.statusItem().isFollowing());
    EXPECT_EQ(rig.host.removed().size(), rig.host.created().size());
}

TEST(AppCoordinator, TheLoginItemFollowsTheSettingAndTheSettingEndsUpTellingTheTruth) {
    using Status = LoginItemService::Status;
    using Calls = std::vector<std::string>;
    const struct {
        const char* name;
        bool stored;
        Status status;
        std::optional<std::string> registerRefusal, unregisterRefusal;
        Calls calls;
        bool setting;  // after start
    } cases[] = {
        {"on: registered", true, Status::notRegistered, {}, {}, {"register"}, true},
        {"on, already", true, Status::enabled, {}, {}, {}, true},
        {"on, refused: the setting goes off", true, Status::notRegistered, "cannot create the folder /x: Not a directory",
         {}, {"register"}, false},
        {"off: removed", false, Status::enabled, {}, {}, {"unregister"}, false},
        {"off, refused: the setting comes on", false, Status::enabled, {}, "cannot remove /x: Busy", {"unregister"},
         true},
        {"off, an entry the desktop skips stays", false, Status::requiresApproval, {}, {}, {}, false},
        {"on, an entry the user switched off stays, and the setting goes off", true, Status::requiresApproval, {}, {},
         {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorRig rig;
        rig.writeSettings([&](Settings& s) { s.general.launchAtLogin = c.stored; });
        rig.loginItem.setStatus(c.status);
        rig.loginItem.registerRefusal = c.registerRefusal;
        rig.loginItem.unregisterRefusal = c.unregisterRefusal;
        AppCoordinator& coordinator = rig.started();
        EXPECT_EQ(rig.loginItem.calls(), c.calls);
        EXPECT_EQ(coordinator.settingsStore().settings().general.launchAtLogin, c.setting);
        const std::string refusal = c.registerRefusal.value_or(c.unregisterRefusal.value_or(""));
        if (!refusal.empty()) {
            EXPECT_TRUE(rig.logged("login item: " + refusal));
        }
    }
}

TEST(AppCoordinator, TheSettingsWindowsGeneralPaneGetsTheLoginItem) {
    CoordinatorRig rig;
    AppCoordinator& coordinator = rig.started();
    coordinator.reopen();
    ASSERT_EQ(rig.settingsWindows.size(), 1u);
    EXPECT_EQ(rig.settingsWindows.front()->context.loginItem, &rig.loginItem);
}

TEST(AppCoordinator, TheNineObserversFollowTheSystemAndGoAtShutDown) {
    CoordinatorRig rig;
    AppCoordinator& coordinator = rig.started();
    // First the updater's two (it installs a staged update unattended), then the coordinator's nine.
    EXPECT_EQ(rig.events.observed(),
              (std::vector<Event>{Event::screensDidSleep, Event::screenLocked, Event::willSleep, Event::didWake, Event::screensDidSleep, Event::screensDidWake,
                                  Event::sessionDidResignActive, Event::sessionDidBecomeActive, Event::screenLocked,
                                  Event::screenUnlocked, Event::screenParametersChanged}));
    EXPECT_EQ(coordinator.observers().size(), 9u);

    // Each pair suspends sampling and gives it back.
    const std::pair<Event, Event> pairs[] = {{Event::willSleep, Event::didWake},
                                             {Event::screensDidSleep, Event::screensDidWake},
                                             {Event::sessionDidResignActive, Event::sessionDidBecomeActive},
                                             {Event::screenLocked, Event::screenUnlocked}};
    for (const auto& [suspend, resume] : pairs) {
        SCOPED_TRACE(std::string(eventName(suspend)));
        rig.events.fire(suspend);
        rig.time.runUntilIdle();
        EXPECT_EQ(coordinator.engine().activity(), SamplingActivity::suspended);
        EXPECT_TRUE(rig.logged("system event " + std::string(eventName(suspend)) + "; sampling suspended"));
        rig.events.fire(resume);
        rig.time.runUntilIdle();
        EXPECT_TRUE(isSampling(coordinator.engine().activity()));
    }
    // Two reasons at once: the screen stays suspended until both are gone.
    rig.events.fire(Event::screenLocked);
    rig.events.fire(Event::sessionDidResignActive);
    rig.events.fire(Event::screenUnlocked);
    EXPECT_EQ(coordinator.engine().activity(), SamplingActivity::suspended);
    rig.events.fire(Event::sessionDidBecomeActive);
    EXPECT_TRUE(isSampling(coordinator.engine().activity()));

    coordinator.shutdown();
    EXPECT_EQ(rig.events.removeCount(), 9);
    EXPECT_TRUE(coordinator.observers().empty());
    rig.log.clear();
    rig.events.fire(Event::screenLocked);
    EXPECT_FALSE(rig.logged("system event"));
}

TEST(AppCoordinator, TheMachineSleepsOnlyOnceTheHistoryWriteIsDone) {
    CoordinatorRig rig;
    rig.started();
    rig.events.fire(Event::willSleep);
    // The write was handed to the history queue; the sleep waits for it.
    EXPECT_EQ(rig.events.sleepsProceeded(), 0);
    rig.time.runUntilIdle();
    EXPECT_EQ(rig.events.sleepsProceeded(), 1);
    EXPECT_TRUE(std::filesystem::exists(rig.coordinator->engine().dayHistoryFile().url));
}

TEST(AppCoordinator, PanelToggleFollowsTheClickedItem) {
    CoordinatorRig rig;
    rig.writeSettings([](Settings& s) {
        s.menuBar.usesCombinedItem = false;
        s.menuBar.items = {{UUID::random(), MenuBarMetric::cpuUsage, MenuBarDisplayStyle::text, true, true},
                           {UUID::random(), MenuBarMetric::memoryUsage, MenuBarDisplayStyle::text, true, true}};
    });
    AppCoordinator& coordinator = rig.started();
    ASSERT_EQ(coordinator.statusItem().hosted().size(), 2u);
    PanelController& panel = coordinator.panel();

    struct Step {
        const char* what;
        std::size_t item;
        bool visible;            // the panel afterwards
        std::optional<std::size_t> anchor;  // the item the panel is anchored under
    };
    const Step steps[] = {
        {"a click opens the panel under the item", 0, true, 0},
        {"another item moves it without closing it", 1, true, 1},
        {"the same item closes it", 1, false, std::nullopt},
        {"a click opens it again", 1, true, 1},
        {"the first item moves it back", 0, true, 0},
        {"and closes it", 0, false, std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        rig.click(step.item);
        EXPECT_EQ(panel.isVisible(), step.visible);
        if (step.anchor) {
            EXPECT_EQ(coordinator.panelAnchor(), rig.anchorOf(*step.anchor));
            EXPECT_EQ(panel.lastAnchor(), rig.anchorOf(*step.anchor));
        } else {
            EXPECT_EQ(coordinator.panelAnchor(), std::nullopt);
        }
    }

    // A readout's width follows its text: the same item, grown a little since it
    // opened the panel, still closes it.
    rig.click(0);
    ASSERT_TRUE(panel.isVisible());
    QRectF wider = *rig.host.itemRect(rig.item(0));
    wider.setLeft(wider.left() - 7);
    rig.host.setItemRect(rig.item(0), wider);
    rig.click(0);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(coordinator.panelAnchor(), std::nullopt);

    // The panel hides itself (a press elsewhere): the anchor is kept, and the next
    // click on the other item opens it there instead of moving a hidden panel.
    rig.click(0);
    ASSERT_TRUE(panel.isVisible());
    rig.dismiss->pressElsewhere();
    rig.time.runUntilIdle();
    ASSERT_FALSE(panel.isVisible());
    EXPECT_EQ(coordinator.panelAnchor(), rig.anchorOf(0));
    rig.click(1);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(coordinator.panelAnchor(), rig.anchorOf(1));

    // The engine counts the open panel.
    EXPECT_EQ(coordinator.engine().activity(), SamplingActivity::panel);
}

TEST(AppCoordinator, WithoutAnItemThePanelOpensWithoutAnAnchor) {
    CoordinatorRig rig;
    rig.writeSettings([](Settings& s) { s.menuBar.isVisible = false; });
    AppCoordinator& coordinator = rig.started();
    EXPECT_TRUE(coordinator.statusItem().hosted().empty());
    // No item is shown: the engine counts the menu bar as hidden.
    EXPECT_EQ(coordinator.engine().activity(), SamplingActivity::occluded);
    coordinator.reopen();  // a second launch: no panel to hide, the settings come forward
    EXPECT_FALSE(coordinator.panel().isVisible());
    ASSERT_EQ(rig.settingsWindows.size(), 1u);
    EXPECT_TRUE(rig.settingsWindows[0]->isVisible());
}

TEST(AppCoordinator, ScreenChangesReanchorAnOpenPanelOnly) {
    CoordinatorRig rig;
    AppCoordinator& coordinator = rig.started();
    rig.events.fire(Event::screenParametersChanged);
    EXPECT_FALSE(coordinator.panel().isVisible());
    EXPECT_EQ(coordinator.panelAnchor(), std::nullopt);

    rig.click(0);
    ASSERT_TRUE(coordinator.panel().isVisible());
    // The strip moved: the item's rectangle is somewhere else now.
    const QRectF moved(1000, 30, 60, 24);
    rig.host.setItemRect(rig.item(0), moved);
    rig.events.fire(Event::screenParametersChanged);
    rig.time.runUntilIdle();
    const QRectF yUp(1000, 800 - 30 - 24, 60, 24);
    EXPECT_EQ(coordinator.panelAnchor(), yUp);
    EXPECT_EQ(coordinator.panel().lastAnchor(), yUp);
    EXPECT_TRUE(coordinator.panel().isVisible());

    // A second launch closes it.
    coordinator.reopen();
    rig.time.runUntilIdle();
    EXPECT_FALSE(coordinator.panel().isVisible());
}

TEST(AppCoordinator, TheDesktopWidgetFollowsItsSettingTheMenuAndTheScreens) {
    CoordinatorRig rig;
    rig.writeSettings([](Settings& s) { s.desktopWidget.isEnabled = true; });
    AppCoordinator& coordinator = rig.started();
    ASSERT_NE(rig.widgetWindow, nullptr) << "shown at start when the setting says so";
    EXPECT_TRUE(coordinator.desktopWidget().isVisible());
    EXPECT_EQ(coordinator.engine().activity(), SamplingActivity::desktopWidget);

    // Its settings request closes the panel first.
    rig.click(0);
    ASSERT_TRUE(coordinator.panel().isVisible());
    ASSERT_TRUE(coordinator.desktopWidget().onRequestSettings);
    coordinator.desktopWidget().onRequestSettings();
    rig.time.runUntilIdle();
    EXPECT_FALSE(coordinator.panel().isVisible());

    // The screens change: the widget is placed again on what is left.
    EXPECT_EQ(rig.widgetWindow->currentFrame.x() + rig.widgetWindow->currentFrame.width(), 1280 - 16);
    rig.displays = {{QRectF(0, 0, 1024, 768), QRectF(0, 0, 1024, 744)}};
    rig.events.fire(Event::screenParametersChanged);
    rig.time.runUntilIdle();
    EXPECT_EQ(rig.widgetWindow->currentFrame.x() + rig.widgetWindow->currentFrame.width(), 1024 - 16);

    // "Show Desktop Widget" turns it off at once, and on again.
    for (const bool expected : {false, true}) {
        rig.click(0, Qt::RightButton);
        QMenu* menu = rig.host.shownMenus().back().menu;
        QAction* toggle = menu->actions().at(1);
        EXPECT_EQ(toggle->isChecked(), !expected);
        toggle->trigger();
        EXPECT_EQ(coordinator.settingsStore().settings().desktopWidget.isEnabled, expected);
        EXPECT_EQ(coordinator.desktopWidget().isVisible(), expected) << "without waiting for the settings wake";
        rig.time.runUntilIdle();
    }
    EXPECT_EQ(coordinator.engine().activity(), SamplingActivity::desktopWidget);

    coordinator.shutdown();
    EXPECT_FALSE(coordinator.desktopWidget().isVisible());
    EXPECT_TRUE(coordinator.settingsStore().settings().desktopWidget.isEnabled) << "shut-down keeps the setting";
}

TEST(AppCoordinator, TheContextMenuListsItsItemsAndQuits) {
    for (const bool widgetEnabled : {false, true}) {
        SCOPED_TRACE(widgetEnabled ? "widget enabled" : "widget disabled");
        CoordinatorRig rig;
        rig.writeSettings([&](Settings& s) { s.desktopWidget.isEnabled = widgetEnabled; });
        AppCoordinator& coordinator = rig.started();
        rig.click(0, Qt::RightButton);
        ASSERT_EQ(rig.host.shownMenus().size(), 1u);
        QMenu* menu = rig.host.shownMenus().back().menu;
        ASSERT_EQ(menu, coordinator.contextMenu());
        const auto actions = menu->actions();
        ASSERT_EQ(actions.size(), 4);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("Settings…"));
        EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
        EXPECT_TRUE(actions[0]->isEnabled());
        EXPECT_EQ(actions[1]->text(), QStringLiteral("Show Desktop Widget"));
        EXPECT_TRUE(actions[1]->isCheckable());
        EXPECT_EQ(actions[1]->isChecked(), widgetEnabled);
        EXPECT_TRUE(actions[1]->isEnabled());
        EXPECT_TRUE(actions[2]->isSeparator());
        EXPECT_EQ(actions[3]->text(), QStringLiteral("Quit Rezavodi"));
        EXPECT_EQ(testing::labelsHidingAmpersands(menu), std::vector<std::string>());
        EXPECT_EQ(actions[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        EXPECT_TRUE(actions[3]->isEnabled());
        actions[3]->trigger();
        EXPECT_EQ(rig.terminations, 1);
        // Control with the left button is the same secondary click, with a new menu.
        rig.host.click(rig.item(0), Qt::LeftButton, Qt::ControlModifier);
        rig.time.runUntilIdle();
        EXPECT_EQ(rig.host.shownMenus().size(), 2u);
        EXPECT_FALSE(coordinator.panel().isVisible());
    }
}

// The keys the menu shows beside its items act while it is open, pressed there
// as a user presses them: the menu closes and the item's action runs. Other
// keys leave it open and do nothing.
TEST(AppCoordinator, TheContextMenusKeyEquivalentsActWhileItIsOpen) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int terminations;
        std::size_t settingsWindows;
        bool menuStaysOpen;
    };
    const Case cases[] = {
        {"Ctrl+Q quits", Qt::Key_Q, Qt::ControlModifier, 1, 0, false},
        {"Ctrl+, shows the settings", Qt::Key_Comma, Qt::ControlModifier, 0, 1, false},
        {"Q alone is no key equivalent", Qt::Key_Q, Qt::NoModifier, 0, 0, true},
        {"Ctrl+W is no item's", Qt::Key_W, Qt::ControlModifier, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinatorRig rig;
        rig.started();
        rig.click(0, Qt::RightButton);
        ASSERT_EQ(rig.host.shownMenus().size(), 1u);
        QMenu* menu = rig.host.shownMenus().back().menu;
        // The fake strip only records the menu: popped up here as the real strip pops it.
        menu->popup(QPoint(0, 0));
        ASSERT_TRUE(menu->isVisible());
        QTest::keyClick(menu, c.key, c.modifiers);
        rig.time.runUntilIdle();
        EXPECT_EQ(rig.terminations, c.terminations);
        ASSERT_EQ(rig.settingsWindows.size(), c.settingsWindows);
        for (const auto* window : rig.settingsWindows) EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(menu->isVisible(), c.menuStaysOpen);
        menu->close();
    }
}

// Ctrl+Q in the settings window ends the application as the panel's Quit does.
TEST(AppCoordinator, CtrlQInTheSettingsWindowQuits) {
    CoordinatorRig rig;
    AppCoordinator& coordinator = rig.started();
    coordinator.settingsWindow().show();
    ASSERT_EQ(rig.settingsWindows.size(), 1u);
    ASSERT_TRUE(rig.settingsWindows[0]->onRequestQuit);
    rig.settingsWindows[0]->onRequestQuit();
    EXPECT_EQ(rig.terminations, 1);
}

TEST(AppCoordinator, ThePanelsControlsReachTheirActions) {
    CoordinatorRig rig;
    AppCoordinator& coordinator = rig.started();
    rig.click(0);
    ASSERT_TRUE(coordinator.panel().isVisible());
    ASSERT_TRUE(coordinator.panel().onRequestSettings);
    coordinator.panel().onRequestSettings();
    rig.time.runUntilIdle();
    EXPECT_FALSE(coordinator.panel().isVisible()) << "the panel makes way for the settings";
    coordinator.panel().onRequestQuit();
    EXPECT_EQ(rig.terminations, 1);
}

TEST(AppCoordinator, EverySettingsRequestClosesThePanelAndBringsTheOneSettingsWindowForward) {
    CoordinatorRig rig;
    AppCoordinator& coordinator = rig.started();
    EXPECT_TRUE(rig.settingsWindows.empty()) << "no window before it is asked for";
    struct Request {
        const char* what;
        std::function<void()> ask;
    };
    const Request requests[] = {
        {"the menu's Settings…",
         [&] {
             rig.click(0, Qt::RightButton);
             rig.host.shownMenus().back().menu->actions().at(0)->trigger();
         }},
        {"the panel's settings button", [&] { coordinator.panel().onRequestSettings(); }},
        {"the desktop widget's menu", [&] { coordinator.desktopWidget().onRequestSettings(); }},
        {"a second launch", [&] { coordinator.reopen(); }},
    };
    int shows = 0;
    for (const auto& request : requests) {
        SCOPED_TRACE(request.what);
        rig.click(0);
        ASSERT_TRUE(coordinator.panel().isVisible());
        request.ask();
        rig.time.runUntilIdle();
        EXPECT_FALSE(coordinator.panel().isVisible()) << "the panel makes way for the settings";
        ASSERT_EQ(rig.settingsWindows.size(), 1u) << "one window, brought forward again";
        EXPECT_TRUE(rig.settingsWindows[0]->isVisible());
        EXPECT_EQ(rig.settingsWindows[0]->ordersFront, ++shows);
        EXPECT_EQ(rig.settingsWindows[0]->context.settings, &coordinator.settingsStore());
        EXPECT_EQ(rig.settingsWindows[0]->context.engine, &coordinator.engine());
        EXPECT_EQ(rig.settingsWindows[0]->context.authority, &coordinator.notificationAuthority());
    }
    // Closed, it is built anew on the next request; the application runs on.
    rig.settingsWindows[0]->closeByUser();
    rig.time.runUntilIdle();
    coordinator.reopen();
    ASSERT_EQ(rig.settingsWindows.size(), 2u);
    EXPECT_TRUE(rig.settingsWindows[1]->isVisible());
    EXPECT_EQ(rig.terminations, 0);
}

TEST(AppCoordinator, APendingSettingsEditIsWrittenAtShutDown) {
    CoordinatorRig rig;
    AppCoordinator& coordinator = rig.started();
    coordinator.settingsStore().update([](Settings& s) { s.general.updateInterval = 3; });
    // Shut down before the save's debounce ran out.
    coordinator.shutdown();
    std::ifstream file(coordinator.settingsStore().fileURL());
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    VirtualTime t;
    auto queue = t.makeMainQueue();
    auto saves = t.makeExecutor();
    SettingsStore reread(*queue, *saves, rig.folder.path());
    EXPECT_EQ(reread.settings().general.updateInterval, 3);
}

// The update interval the settings file in `folder` holds, when it holds a document.
std::optional<double> storedInterval(const std::filesystem::path& folder) {
    const std::optional<std::string> text = testing::readFile(folder / "settings.json");
    if (!text) return std::nullopt;
    const SettingsReading reading = Settings::read(*text);
    if (!reading.document) return std::nullopt;
    return reading.document->general.updateInterval;
}

// At shut-down the settings are written off the main thread while the main loop
// goes on turning, so that an open settings window answers meanwhile (they were
// written on the main thread, which kept a large file's window frozen for
// seconds); shut-down ends once they are on disk, with a change made meanwhile.
TEST(AppCoordinator, TheSettingsAreWrittenAtShutDownWhileTheMainLoopTurns) {
    const struct Case {
        const char* what;
        std::optional<double> changedMeanwhile;  // by the window, while the loop turns
        double written;
    } cases[] = {
        {"nothing changed meanwhile", std::nullopt, 3},
        {"a change while they are written", 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinatorRig rig;
        AppCoordinator& coordinator = rig.started();
        coordinator.settingsStore().update([](Settings& s) { s.general.updateInterval = 3; });
        std::optional<double> onDiskAsTheLoopTurns;
        rig.whileTurning = [&] {
            if (rig.mainLoopTurns > 1) return;
            onDiskAsTheLoopTurns = storedInterval(rig.folder.path());
            if (!c.changedMeanwhile) return;
            coordinator.settingsStore().update([&](Settings& s) { s.general.updateInterval = *c.changedMeanwhile; });
        };
        // Shut down before the save's debounce ran out.
        coordinator.shutdown();
        EXPECT_GT(rig.mainLoopTurns, 0) << "the loop never turned while the settings were written";
        EXPECT_NE(onDiskAsTheLoopTurns, 3) << "written before the loop turned";
        EXPECT_EQ(storedInterval(rig.folder.path()), c.written);
    }
}

// The user waits for the settings written at shut-down, so they do not wait on
// the save queue, whose thread runs at a lowered priority for the debounced
// saves (on a busy machine the quit took three times as long there, and a
// launch meanwhile gave up on it): they go to a queue made for that write as it
// begins, on the thread that shuts down. A debounced save of an older document
// that the save queue still holds writes nothing over them once it runs.
TEST(AppCoordinator, TheSettingsWrittenAtShutDownDoNotWaitOnTheSaveQueue) {
    CoordinatorRig rig;
    auto held = std::make_unique<ManualExecutor>();  // a save queue that runs nothing until told
    ManualExecutor& saves = *held;
    rig.saves = std::move(held);
    AppCoordinator& coordinator = rig.started();
    coordinator.settingsStore().update([](Settings& s) { s.general.updateInterval = 3; });
    rig.time.advance(1);
    const size_t queued = saves.pending();
    ASSERT_GE(queued, 1u) << "the debounced save of 3 was not queued";
    coordinator.settingsStore().update([](Settings& s) { s.general.updateInterval = 4; });
    coordinator.shutdown();
    EXPECT_EQ(rig.quitWritersMade, 1);
    EXPECT_EQ(saves.pending(), queued) << "the shut-down's write went to the save queue";
    EXPECT_EQ(storedInterval(rig.folder.path()), 4);
    saves.runAll();
    EXPECT_EQ(storedInterval(rig.folder.path()), 4);
}

// The application lets go of its main queue last, on the main thread, before the
// toolkit goes. The engine's stop is still waiting on the sampling queue when the
// coordinator is gone (a busy machine runs that thread late): it must not hold the
// main queue, or that thread would destroy it, and the work still queued in it,
// while the main thread tears the toolkit down.
TEST(AppCoordinator, OnceItIsGoneOnlyItsOwnerHoldsTheMainQueue) {
    CoordinatorRig rig;
    rig.started().shutdown();
    rig.coordinator.reset();
    EXPECT_EQ(rig.mainQueue.use_count(), 1);
    rig.time.runUntilIdle();
    EXPECT_EQ(rig.sources.cpu->stops, 1) << "the stop it asked for did not run";
}

TEST(AppCoordinator, WhatCouldNotBeReadAsItWasIsSaidInTheLog) {
    CoordinatorRig rig;
    // A settings file cut short, and a history that ends a day ahead of the clock.
    testing::writeFile(rig.folder.path() / "settings.json", "{\"general\": {\"updateInterval\": ");
    MinuteHistory future;
    future.advance(MinuteHistory::date(MinuteHistory::minute(WallClock::now()) + 24 * 60));
    future.record(SeriesKey::cpuTotal, 0.5);
    ASSERT_TRUE(MinuteHistoryFile(rig.folder.path()).save(future));
    rig.started();
    EXPECT_TRUE(rig.logged("settings: ")) << "the damaged settings file";
    EXPECT_TRUE(rig.logged("history: The history file ends")) << "the history from the future";
    // Both are still there to be read: the damaged text kept, the history moved aside.
    bool historyKept = false;
    for (const auto& entry : std::filesystem::directory_iterator(rig.folder.path()))
        historyKept |= entry.path().filename().string().starts_with("history.future-");
    EXPECT_TRUE(historyKept);
}

// A binding of an action a newer build knows, too large to keep, goes alone:
// the bindings beside it register and act, and the log says what went.
TEST(AppCoordinator, AShortcutBindingTooLargeToKeepIsDroppedAloneAndNamedInTheLog) {
    std::string numbers = "0";
    for (int i = 1; i < 40'000; ++i) numbers += ",0";
    CoordinatorRig rig;
    testing::writeFile(rig.folder.path() / "settings.json",
                       R"({"shortcuts": {"bindings": ["toggleSomethingNewer", [)" + numbers +
                           R"(], "togglePanel", {"keyCode": 40, "modifierFlags": 786432, "characters": "k"}]}})");
    AppCoordinator& coordinator = rig.started();
    EXPECT_TRUE(rig.logged("settings: shortcut binding of \"toggleSomethingNewer\" dropped: it holds more than 512 "
                           "values."));
    EXPECT_EQ(coordinator.hotKeys().activeRegistrationCount(), 1);
    rig.hotKeys.press(40, 0x1800);
    rig.time.runUntilIdle();
    EXPECT_TRUE(coordinator.panel().isVisible());
}

// A dropped binding's note names its action as the file wrote it; in the log
// a control character, a direction override or a line separator in that name
// is U+FFFD, as in a notification's text, so the line reads as written and
// stays one line.
TEST(AppCoordinator, DroppedBindingsAreNamedInTheLogWithoutControlsOrDirectionOverrides) {
    const struct {
        const char* what;
        const char* action;  // as the file writes it
        const char* logged;  // as the log names it
    } cases[] = {
        {"a delete", "toggle\x7F" "Delete", "toggle\uFFFDDelete"},
        {"a control sequence introducer", "toggle\xC2\x9B" "31m", "toggle\uFFFD31m"},
        {"a right-to-left override", "toggle\u202Ewen", "toggle\uFFFDwen"},
        {"a line separator", "toggle\u2028Line", "toggle\uFFFDLine"},
        {"a paragraph separator", "toggle\u2029Paragraph", "toggle\uFFFDParagraph"},
        {"an isolate", "toggle\u2068Isolate", "toggle\uFFFDIsolate"},
    };
    // Each shortcut too large to keep for an action this build does not know.
    const std::string large = R"({"keyCode": 1, "modifierFlags": 0, "characters": ")" + std::string(1100, 'x') + R"("})";
    std::string bindings;
    for (const auto& c : cases) bindings += std::string(bindings.empty() ? "" : ", ") + "\"" + c.action + "\", " + large;
    CoordinatorRig rig;
    testing::writeFile(rig.folder.path() / "settings.json", R"({"shortcuts": {"bindings": [)" + bindings + "]}}");
    rig.started();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(rig.logged(std::string("settings: shortcut binding of \"") + c.logged +
                               "\" dropped: it takes more than 1024 bytes."));
        EXPECT_FALSE(rig.logged(c.action));
    }
}

TEST(AppCoordinator, EachHotKeyReachesItsAction) {
    constexpr uint64_t control = 0x40000;
    constexpr uint64_t option = 0x80000;
    using A = ShortcutAction;
    CoordinatorRig rig;
    rig.writeSettings([](Settings& s) {
        s.shortcuts.bindings = {{A::togglePanel, {40, control | option, "k"}},
                                {A::toggleDesktopWidget, {2, control | option, "d"}},
                                {A::toggleMenuBarItem, {46, control | option, "m"}},
                                {A::openSettings, {43, control | option, ","}}};
    });
    AppCoordinator& coordinator = rig.started();
    EXPECT_EQ(coordinator.hotKeys().activeRegistrationCount(), 4);
    PanelController& panel = coordinator.panel();
    const auto press = [&rig](uint32_t keyCode) {
        rig.hotKeys.press(keyCode, 0x1800);
        rig.time.runUntilIdle();
    };

    // The panel opens under the item and closes again.
    press(40);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(coordinator.panelAnchor(), rig.anchorOf(0));
    press(40);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(coordinator.panelAnchor(), std::nullopt);

    // The widget's setting flips and the widget follows at once, both ways.
    for (const bool expected : {true, false}) {
        press(2);
        EXPECT_EQ(coordinator.settingsStore().settings().desktopWidget.isEnabled, expected);
        EXPECT_EQ(coordinator.desktopWidget().isVisible(), expected);
    }

    // Settings: the open panel goes, the window comes.
    press(40);
    ASSERT_TRUE(panel.isVisible());
    press(43);
    EXPECT_FALSE(panel.isVisible());
    ASSERT_EQ(rig.settingsWindows.size(), 1u);
    EXPECT_TRUE(rig.settingsWindows[0]->isVisible());

    // The menu-bar item: an open panel closes before its item goes.
    press(40);
    ASSERT_TRUE(panel.isVisible());
    press(46);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(coordinator.panelAnchor(), std::nullopt);
    EXPECT_FALSE(coordinator.settingsStore().settings().menuBar.isVisible);
    EXPECT_TRUE(coordinator.statusItem().hosted().empty());
    // With no item the panel opens without an anchor; the item comes back.
    press(40);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(coordinator.panelAnchor(), std::nullopt);
    press(46);
    EXPECT_TRUE(coordinator.settingsStore().settings().menuBar.isVisible);
    EXPECT_FALSE(coordinator.statusItem().hosted().empty());

    // Shut-down gives the keys back; the bindings stay.
    coordinator.shutdown();
    EXPECT_TRUE(rig.hotKeys.live().empty());
    EXPECT_EQ(coordinator.settingsStore().settings().shortcuts.bindings.size(), 4u);
    EXPECT_TRUE(rig.alerts.empty());
}

TEST(AppCoordinator, ARefusedHotKeyIsDroppedFromTheSettingsAtStart) {
    using A = ShortcutAction;
    CoordinatorRig rig;
    rig.hotKeys.refusals[{40, 0x1800}] = HotKeyStatus::hotKeyExists;
    rig.writeSettings([](Settings& s) { s.shortcuts.bindings = {{A::togglePanel, {40, 0xC0000, "k"}}}; });
    AppCoordinator& coordinator = rig.started();
    EXPECT_TRUE(coordinator.settingsStore().settings().shortcuts.bindings.empty());
    EXPECT_TRUE(coordinator.hotKeys().pendingReport()) << "the application is not active: the alert waits";
    EXPECT_TRUE(rig.logged("hot key rejected action=togglePanel chord=⌃⌥K status=-9878"));
}

TEST(AppCoordinator, TheSettingsWindowsRecordersHoldTheHotKeys) {
    using A = ShortcutAction;
    CoordinatorRig rig;
    rig.writeSettings([](Settings& s) { s.shortcuts.bindings = {{A::togglePanel, {40, 0xC0000, "k"}}}; });
    AppCoordinator& coordinator = rig.started();
    rig.hotKeysSeeActive = true;
    coordinator.reopen();
    ASSERT_EQ(rig.settingsWindows.size(), 1u);
    const std::function<HotKeySuspension()> suspend = rig.settingsWindows[0]->context.suspendHotKeys;
    ASSERT_TRUE(suspend);

    HotKeySuspension hold = suspend();
    EXPECT_TRUE(coordinator.hotKeys().isSuspended());
    EXPECT_TRUE(rig.hotKeys.live().empty());
    rig.hotKeys.press(40, 0x1800);
    rig.time.runUntilIdle();
    EXPECT_FALSE(coordinator.panel().isVisible());
    hold.reset();
    EXPECT_EQ(rig.hotKeys.live().size(), 1u);
    rig.hotKeys.press(40, 0x1800);
    rig.time.runUntilIdle();
    EXPECT_TRUE(coordinator.panel().isVisible());

    // Held when the program ends: gone with the coordinator, the hold lets go of
    // nothing, and a recorder asking after that gets an empty hold.
    hold = suspend();
    coordinator.shutdown();
    rig.coordinator.reset();
    hold.reset();
    EXPECT_FALSE(suspend());
    EXPECT_TRUE(rig.hotKeys.live().empty());
}

TEST(AppCoordinator, CallbacksDoNothingOnceTheCoordinatorIsGone) {
    CoordinatorRig rig;
    rig.started();
    // Gone without a shut-down: the observers it left must not reach it.
    rig.coordinator.reset();
    rig.log.clear();
    for (const Event event : {Event::screenLocked, Event::screenParametersChanged, Event::didWake}) {
        rig.events.fire(event);
    }
    EXPECT_FALSE(rig.logged("system event"));
    // A sleep still goes on.
    rig.events.fire(Event::willSleep);
    rig.time.runUntilIdle();
    EXPECT_EQ(rig.events.sleepsProceeded(), 1);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(AppCoordinator, TheUpdaterKeepsItsStateBesideTheSettingsAndFeedsThePanelAndTheAnnouncer) {
    CoordinatorRig rig;
    // A waiting update from the last run, newer than any build this tree makes.
    std::ofstream(rig.folder.path() / "defaults.json")
        << R"({"RezavodiPendingUpdate": {"version": "9.0", "build": "900000"}})";
    AppCoordinator& coordinator = rig.make();
    ASSERT_TRUE(coordinator.updater().pending().value());
    EXPECT_EQ(coordinator.updater().pending().value()->version, "9.0");
    EXPECT_EQ(coordinator.settingsWindow().context().updater, &coordinator.updater());
    // No feed is built in and none is set: nothing can be checked.
    coordinator.start();
    rig.time.runUntilIdle();
    EXPECT_FALSE(coordinator.updater().canCheck().value());
    // The row's install without a staged update asks for a check, which cannot
    // start here; the waiting update stays in the same file.
    coordinator.updater().installPending();
    EXPECT_TRUE(coordinator.defaults().object("RezavodiPendingUpdate"));
    EXPECT_EQ(coordinator.defaults().file(), rig.folder.path() / "defaults.json");
    coordinator.shutdown();
}

}  // namespace
}  // namespace corvane
