/*
 * Tests how the status-item controller turns menu-bar settings and metric snapshots into items on
 * a status host. The layout rule is checked on its own first: hidden, separate or combined. The
 * remaining tests cover install and remove, item labels and contents, which setting changes
 * rebuild items and which only redraw them, redraws driven by snapshots, first-readings logging,
 * palette and highlight colours, click routing, anchor geometry, menu placement, refused items and
 * teardown. Most tests share a fixture in which a virtual clock, a settings store in a temporary
 * folder, an engine loaded from fixtures, a fake host and a controller are wired together. Queued
 * work only runs when a test drains the virtual time, so settings edits go through change(), which
 * updates the store and then runs until idle.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Design/WidgetPalette.h"
#include "CorvaneUI/Desktop/Fake/StatusHostFake.h"
#include "CorvaneUI/MenuBar/StatusItemController.h"
#include "CorvaneUI/Services/WindowLog.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/MenuBar/FakeTextShaper.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using M = MenuBarMetric;
using S = MenuBarDisplayStyle;
using Kind = MenuBarItemLayout::Kind;

// Each call draws a fresh random id, so two readouts of the same metric are still distinct items
// with distinct autosave names; style defaults to text and enabled to true, and the last field is
// always true here.
MenuBarItemConfig readout(M metric, S style = S::text, bool enabled = true) {
    return MenuBarItemConfig{UUID::random(), metric, style, enabled, true};
}

// Reduces render items to their UUID strings in order, so whole lists can be compared with
// EXPECT_EQ and printed readably on failure.
std::vector<std::string> ids(const std::vector<MenuBarItemRender>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.id.uuidString());
    return out;
}

// An engine showing a fixed snapshot, the store, the fake host and a controller
// over them, all on virtual time: the loop wakes only when the test runs the queue.
struct ControllerRig : ::testing::Test {
    // Owns the virtual clock behind every queue and executor below; nothing scheduled on them runs
    // until the test calls runUntilIdle or advance.
    VirtualTime time;
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    // The store is given this executor for its saves, so they also wait for the virtual clock.
    std::unique_ptr<Executor> saves = time.makeExecutor();
    // The store is pointed at this folder; it outlives TearDown because members are destroyed
    // after it runs.
    testing::TemporaryDirectory folder;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<MetricsEngine> engine;
    StatusHostFake host;
    // Built over the dereferenced engine and store in SetUp, which is why TearDown resets it
    // before either of them.
    std::unique_ptr<StatusItemController> controller;
    // Every onVisibilityChange report in order; tests compare the whole sequence to prove that a
    // report is only made when the answer differs from the last one.
    std::vector<bool> visibility;
    // Counters bumped by the primary and secondary click callbacks; the click test zeroes them
    // before each case.
    int primary = 0;
    int secondary = 0;

    // Readouts A, B, C enabled in that order, D disabled.
    MenuBarItemConfig a = readout(M::cpuUsage);
    MenuBarItemConfig b = readout(M::cpuTemperature);
    MenuBarItemConfig c = readout(M::gpuUsage);
    // Left in the fixture's item list so tests can see that a disabled readout gets no item and
    // that edits to it cause no rebuild.
    MenuBarItemConfig d = readout(M::uptime, S::text, false);

    // Construction follows the dependencies: the Qt application exists before any widget, the
    // store exists before the engine reads it, and the engine gets the same main queue so its
    // updates also wait for virtual time.
    void SetUp() override {
        qtTestApplication();
        store = std::make_unique<SettingsStore>(*mainQueue, *saves, folder.path());
        MetricsEngine::Services services;
        services.mainQueue = mainQueue;
        engine = std::make_unique<MetricsEngine>(*store, std::move(services));
        // Starts the engine from a fixed nominal snapshot with history, so renders before any
        // ingest already have values.
        engine->loadFixture(SnapshotFixtures::nominal(), SnapshotFixtures::history(60, 2), MinuteHistory(60));
        StatusItemController::Options options;
        // Every font set gets the fake shaper, so text measurement in these tests goes through it
        // rather than real font shaping.
        options.shaperFactory = [](const MenuBarFontSet&) { return std::make_unique<FakeTextShaper>(); };
        controller = std::make_unique<StatusItemController>(*engine, *store, *mainQueue, host, options);
        // The callbacks are set before any install, so the very first visibility report and click
        // are recorded.
        controller->onVisibilityChange = [this](bool visible) { visibility.push_back(visible); };
        controller->onPrimaryAction = [this] { ++primary; };
        controller->onSecondaryAction = [this] { ++secondary; };
    }

    // Releases in reverse order of construction, then drains the clock so work still queued, such
    // as store saves, runs while the temporary folder still exists.
    void TearDown() override {
        controller.reset();
        engine.reset();
        store.reset();
        time.runUntilIdle();
    }

    // Replaces the items with a, b, c, d and sets both flags in one store update; with combined
    // false and visible true this yields three separate items, one each for a, b and c.
    void useMenuBar(bool combined, bool visible = true) {
        change([&](MenuBarSettings& menuBar) {
            menuBar.items = {a, b, c, d};
            menuBar.usesCombinedItem = combined;
            menuBar.isVisible = visible;
        });
    }

    // A settings change, and everything it wakes.
    void change(const std::function<void(MenuBarSettings&)>& edit) {
        // The drain lets everything queued in reaction to the update run before the caller
        // asserts; without it the controller would still show the old settings.
        store->update([&](Settings& s) { edit(s.menuBar); });
        time.runUntilIdle();
    }

    // Host ids in the controller's hosted order, used to tell whether a change kept the same items
    // or replaced them.
    std::vector<StatusHost::ItemID> hostedItems() const {
        std::vector<StatusHost::ItemID> items;
        for (const auto& entry : controller->hosted()) items.push_back(entry.item);
        return items;
    }

    // EXPECT_TRUE is used because gtest's ASSERT macros only compile in functions returning void.
    const MenuBarRenderModel& modelOf(const StatusItemController::Hosted& entry) const {
        EXPECT_TRUE(entry.content);
        return *entry.content->model();
    }

    // Expected autosave name of a separate item: a fixed prefix followed by the readout's UUID
    // string.
    std::string name(const MenuBarItemConfig& config) const {
        return std::string("RezavodiStatusItem-") + config.id.uuidString();
    }
};

// The layout rule on its own: not visible means hidden whatever else is set. Separate lists only
// the enabled readouts in settings order. Combined is used when asked for, or when separate would
// have no enabled readout to show.
TEST(MenuBarItemLayout, FollowsVisibilitySharingAndEnabledReadouts) {
    const auto one = readout(M::cpuUsage);
    const auto two = readout(M::memoryUsage);
    const auto off = readout(M::battery, S::battery, false);
    struct Case {
        const char* name;
        std::vector<MenuBarItemConfig> items;
        bool combined;
        bool visible;
        MenuBarItemLayout layout;
    };
    // For example {two, off, one} with separate and visible gives separate({two, one}): off is
    // disabled and dropped, and the rest keep their settings order.
    const Case cases[] = {
        {"hidden wins over everything", {one, two}, false, false, MenuBarItemLayout::hidden()},
        {"hidden with the combined item", {one}, true, false, MenuBarItemLayout::hidden()},
        {"separate in order, disabled left out", {two, off, one}, false, true,
         MenuBarItemLayout::separate({two.id, one.id})},
        {"combined", {one, two}, true, true, MenuBarItemLayout::combined()},
        {"separate without an enabled readout falls back to combined", {off}, false, true,
         MenuBarItemLayout::combined()},
        {"combined without an enabled readout", {off}, true, true, MenuBarItemLayout::combined()},
    };
    for (const auto& c : cases) {
        MenuBarSettings settings;
        settings.items = c.items;
        settings.usesCombinedItem = c.combined;
        settings.isVisible = c.visible;
        // Streaming the case name labels a failing comparison, since the loop itself gives no
        // trace.
        EXPECT_EQ(MenuBarItemLayout::make(settings), c.layout) << c.name;
    }
    // Separate layouts compare by their id lists, element by element.
    EXPECT_EQ(MenuBarItemLayout::separate({one.id, two.id}), MenuBarItemLayout::separate({one.id, two.id}));
    // Same ids in another order are a different layout, so reordering readouts must count as a
    // layout change.
    EXPECT_NE(MenuBarItemLayout::separate({one.id, two.id}), MenuBarItemLayout::separate({two.id, one.id}));
    EXPECT_NE(MenuBarItemLayout::separate({one.id}), MenuBarItemLayout::combined());
}

// Construction alone makes no host item, has no layout and no anchor; only install() builds
// anything.
TEST_F(ControllerRig, InitCreatesNothingAndInstallBuildsEachLayout) {
    EXPECT_TRUE(host.created().empty());
    EXPECT_FALSE(controller->layout());
    EXPECT_FALSE(controller->anchorRect());

    struct Case {
        const char* name;
        bool combined;
        bool visible;
        Kind kind;
        // Autosave names in creation order, and the labels of the hosted items.
        std::vector<std::string> created;
        std::vector<std::string> labels;
    };
    // In the separate case the host sees c, b, a created, the last readout first, while hosted()
    // and the labels still read a, b, c.
    const Case cases[] = {
        {"combined", true, true, Kind::combined, {"RezavodiStatusItem"}, {"Rezavodi system statistics"}},
        {"separate, made from the last readout to the first", false, true, Kind::separate,
         {name(c), name(b), name(a)},
         {"Rezavodi CPU Usage", "Rezavodi CPU Temperature", "Rezavodi GPU Usage"}},
        {"hidden", true, false, Kind::hidden, {}, {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A host and controller per case, so created() and order() only hold what this case's
        // install made.
        StatusHostFake fresh;
        StatusItemController::Options options;
        options.shaperFactory = [](const MenuBarFontSet&) { return std::make_unique<FakeTextShaper>(); };
        StatusItemController subject(*engine, *store, *mainQueue, fresh, options);
        std::vector<bool> reports;
        subject.onVisibilityChange = [&](bool visible) { reports.push_back(visible); };
        // The settings are written before install, which builds from whatever the store holds at
        // that moment.
        useMenuBar(tc.combined, tc.visible);
        subject.install();

        ASSERT_TRUE(subject.layout());
        EXPECT_EQ(subject.layout()->kind, tc.kind);
        EXPECT_EQ(fresh.created(), tc.created);
        // Exactly one report per install: true when at least one item was created, false for the
        // hidden layout.
        EXPECT_EQ(reports, std::vector<bool>{!tc.created.empty()});
        ASSERT_EQ(subject.hosted().size(), tc.labels.size());
        std::vector<StatusHost::ItemID> order;
        for (std::size_t i = 0; i < subject.hosted().size(); ++i) {
            const auto& entry = subject.hosted()[i];
            const auto* item = fresh.item(entry.item);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->accessibleLabel, tc.labels[i]);
            ASSERT_TRUE(entry.content);
            // Compares raw pointers to prove the host item holds the very content view the
            // controller tracks, not a copy.
            EXPECT_EQ(item->content.data(), entry.content.data()) << "the content view sits in its item";
            const auto& model = *entry.content->model();
            EXPECT_EQ(item->accessibleValue, model.accessibilityDescription());
            // Item length is the content's cached width with a floor of 24: a width of 10 gives
            // 24, a width of 40 gives 40.
            EXPECT_EQ(item->length, std::max<qreal>(24, entry.content->cachedWidth()));
            order.push_back(entry.item);
        }
        // The row reads in readout order, left to right.
        EXPECT_EQ(fresh.order(), order);
        // remove() must empty the host row and forget the layout; the subject and its host are
        // then discarded with the scope.
        subject.remove();
        EXPECT_TRUE(fresh.order().empty());
        EXPECT_FALSE(subject.layout());
    }
}

// One combined item with no readout id, whose model lists a, b, c and leaves out the disabled d.
// Its spoken value is the three item labels joined with ", ".
TEST_F(ControllerRig, CombinedItemShowsEveryEnabledReadout) {
    useMenuBar(true);
    controller->install();
    ASSERT_EQ(controller->hosted().size(), 1u);
    const auto& entry = controller->hosted()[0];
    EXPECT_FALSE(entry.readout);
    const auto& model = modelOf(entry);
    EXPECT_EQ(ids(model.items), (std::vector<std::string>{a.id.uuidString(), b.id.uuidString(), c.id.uuidString()}));
    const auto* item = host.item(entry.item);
    EXPECT_EQ(item->autosaveName, "RezavodiStatusItem");
    EXPECT_EQ(item->accessibleValue, model.items[0].accessibilityLabel + ", " + model.items[1].accessibilityLabel +
                                         ", " + model.items[2].accessibilityLabel);
}

// Separate items map one to one onto a, b, c in order, each with its readout id, a single model
// item, its own spoken value and its autosave name.
TEST_F(ControllerRig, SeparateItemsEachShowTheirOwnReadout) {
    useMenuBar(false);
    controller->install();
    const std::vector<MenuBarItemConfig> expected = {a, b, c};
    ASSERT_EQ(controller->hosted().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& entry = controller->hosted()[i];
        EXPECT_EQ(entry.readout, expected[i].id);
        const auto& model = modelOf(entry);
        EXPECT_EQ(ids(model.items), std::vector<std::string>{expected[i].id.uuidString()});
        EXPECT_EQ(host.item(entry.item)->accessibleValue, model.items[0].accessibilityLabel);
        EXPECT_EQ(host.item(entry.item)->autosaveName, name(expected[i]));
    }
}

// A hidden install reports false once. Later snapshots and style edits while hidden create nothing
// and report nothing. The report only changes when the layout becomes visible.
TEST_F(ControllerRig, HiddenReportsNotVisibleOnceAndLaterRendersStaySilent) {
    useMenuBar(true, false);
    controller->install();
    EXPECT_EQ(visibility, std::vector<bool>{false});
    // Alternates the first readout's style, bar, then text, then bar for i equal to 0, 1, 2, with
    // a fresh snapshot each time, so both redraw triggers are tried while hidden.
    for (int i = 0; i < 3; ++i) {
        engine->ingest(SnapshotFixtures::underLoad());
        change([&](MenuBarSettings& menuBar) { menuBar.items[0].style = i % 2 ? S::text : S::bar; });
    }
    EXPECT_TRUE(host.created().empty());
    EXPECT_EQ(visibility, std::vector<bool>{false});

    // Turning visible creates the combined item and gives the first differing answer, true.
    change([](MenuBarSettings& menuBar) { menuBar.isVisible = true; });
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
    // Visible again after a rebuild to separate items: still one report.
    change([](MenuBarSettings& menuBar) { menuBar.usesCombinedItem = false; });
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
    EXPECT_EQ(host.order().size(), 3u);
}

// Remove never reports and install reports only a changed answer. The controller compares against
// its last report, not against whether it is installed.
TEST_F(ControllerRig, RemoveThenInstallReportsOnlyADifferentAnswer) {
    useMenuBar(true);
    controller->install();
    controller->remove();
    EXPECT_TRUE(host.order().empty());
    EXPECT_EQ(visibility, std::vector<bool>{true}) << "remove reports nothing";
    controller->install();
    EXPECT_EQ(host.order().size(), 1u);
    // Two creations in total: the second install builds a new combined item rather than reusing
    // the removed one.
    EXPECT_EQ(host.created().size(), 2u) << "rebuilt";
    EXPECT_EQ(visibility, std::vector<bool>{true});

    controller->remove();
    // While removed, the controller ignores settings; the hidden state is only picked up by the
    // next install, which reports false because it differs from true.
    change([](MenuBarSettings& menuBar) { menuBar.isVisible = false; });
    EXPECT_TRUE(host.order().empty()) << "a removed controller follows nothing";
    controller->install();
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
}

// Edits that only change what a readout draws keep the same host items. Edits that change the set,
// order or enabled state of readouts, the combined flag or visibility change the layout and
// replace every item.
TEST_F(ControllerRig, OnlyChangesOfTheLayoutRebuildTheItems) {
    struct Case {
        const char* name;
        std::function<void(MenuBarSettings&)> edit;
        bool rebuilds;
    };
    const Case cases[] = {
        {"style", [](MenuBarSettings& m) { m.items[0].style = S::bar; }, false},
        {"metric", [](MenuBarSettings& m) { m.items[1].metric = M::memoryUsage; }, false},
        {"caption switch", [](MenuBarSettings& m) { m.items[2].showsCaption = false; }, false},
        {"a disabled readout's metric", [](MenuBarSettings& m) { m.items[3].metric = M::fanSpeed; }, false},
        {"disable", [](MenuBarSettings& m) { m.items[1].isEnabled = false; }, true},
        {"enable", [](MenuBarSettings& m) { m.items[3].isEnabled = true; }, true},
        {"add", [](MenuBarSettings& m) { m.items.push_back(readout(M::diskFree)); }, true},
        {"remove", [](MenuBarSettings& m) { m.items.erase(m.items.begin()); }, true},
        {"move", [](MenuBarSettings& m) { std::swap(m.items[0], m.items[2]); }, true},
        {"combine", [](MenuBarSettings& m) { m.usesCombinedItem = true; }, true},
        {"hide", [](MenuBarSettings& m) { m.isVisible = false; }, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each case starts from the three standard separate items on a fresh install, so earlier
        // cases' edits and items cannot leak into this one.
        useMenuBar(false);
        controller->remove();
        controller->install();
        const auto before = hostedItems();
        const auto createdBefore = host.created().size();
        // A copy of the first item's model, not a reference, so the style case can compare it with
        // the model after the edit.
        const auto modelBefore = *controller->hosted()[0].content->model();
        change(tc.edit);
        const std::vector<MenuBarItemConfig> enabled = store->settings().menuBar.enabledItems();
        if (tc.rebuilds) {
            EXPECT_GT(host.removed().size(), 0u);
            // Old ids must no longer resolve on the host, so a rebuild cannot keep any item from
            // the previous layout.
            for (const auto id : before) EXPECT_EQ(host.item(id), nullptr) << "every old item is gone";
        } else {
            EXPECT_EQ(hostedItems(), before);
            EXPECT_EQ(host.created().size(), createdBefore);
        }
        // Whatever happened, the items show the enabled readouts of the new settings.
        if (store->settings().menuBar.isVisible && !store->settings().menuBar.usesCombinedItem) {
            ASSERT_EQ(controller->hosted().size(), enabled.size());
            for (std::size_t i = 0; i < enabled.size(); ++i) {
                EXPECT_EQ(ids(modelOf(controller->hosted()[i]).items),
                          std::vector<std::string>{enabled[i].id.uuidString()});
            }
        }
        // The style edit must still reach the kept item: its model changes and carries the new bar
        // style, without a rebuild.
        if (std::string(tc.name) == "style") {
            EXPECT_NE(modelOf(controller->hosted()[0]), modelBefore) << "redrawn at the next render";
            EXPECT_EQ(modelOf(controller->hosted()[0]).items[0].style, S::bar);
        }
    }
}

// A metric edit keeps the same host item but renames it, and updates its spoken value from the new
// model; the other items keep their labels.
TEST_F(ControllerRig, AccessibilityLabelFollowsTheReadoutsMetric) {
    useMenuBar(false);
    controller->install();
    const auto second = controller->hosted()[1].item;
    EXPECT_EQ(host.item(second)->accessibleLabel, "Rezavodi CPU Temperature");
    change([](MenuBarSettings& m) { m.items[1].metric = M::memoryUsage; });
    ASSERT_EQ(controller->hosted()[1].item, second) << "the item stays";
    EXPECT_EQ(host.item(second)->accessibleLabel, "Rezavodi Memory Usage");
    EXPECT_EQ(host.item(second)->accessibleValue, modelOf(controller->hosted()[1]).accessibilityDescription());
    EXPECT_EQ(host.item(controller->hosted()[0].item)->accessibleLabel, "Rezavodi CPU Usage");

    // The combined item's name is about all readouts and stays.
    change([](MenuBarSettings& m) { m.usesCombinedItem = true; });
    // Once combined, the label describes all readouts, so a metric edit leaves it as the fixed
    // system-statistics label.
    change([](MenuBarSettings& m) { m.items[0].metric = M::fanSpeed; });
    EXPECT_EQ(host.item(controller->hosted()[0].item)->accessibleLabel, "Rezavodi system statistics");
}

// Redraws follow engine snapshots only. Moving the virtual clock on alone leaves the model
// untouched, and staleness is read at the next render rather than triggering one.
TEST_F(ControllerRig, NewSnapshotsAndStalenessRedrawWithoutATimer) {
    useMenuBar(true);
    controller->install();
    const auto& entry = controller->hosted()[0];
    const auto first = *entry.content->model();
    EXPECT_FALSE(first.isStale);
    // Time passing alone changes nothing.
    time.advance(120);
    EXPECT_EQ(*entry.content->model(), first);

    engine->ingest(SnapshotFixtures::underLoad());
    time.runUntilIdle();
    const auto loaded = *entry.content->model();
    EXPECT_NE(loaded, first);
    EXPECT_EQ(host.item(entry.item)->accessibleValue, loaded.accessibilityDescription());

    // Staleness is read at each render but does not wake the loop itself.
    engine->setStaleOverride(false);
    engine->ingest(SnapshotFixtures::nominal());
    time.runUntilIdle();
    EXPECT_FALSE(entry.content->model()->isStale);
    // Setting the stale override alone wakes nothing, so the model still reads fresh; the next
    // ingest's render picks up staleness.
    engine->setStaleOverride(true);
    time.runUntilIdle();
    EXPECT_FALSE(entry.content->model()->isStale);
    engine->ingest(SnapshotFixtures::underLoad());
    time.runUntilIdle();
    EXPECT_TRUE(entry.content->model()->isStale);
}

// A new snapshot whose readouts read as before (the CPU a hair busier, still
// the same percent; the memory, which no readout shows, changed) lays nothing
// out, draws nothing and hands the host nothing; a changed value does all three.
TEST_F(ControllerRig, ASnapshotThatShowsNothingNewRedrawsNothing) {
    // The same check runs for both layouts; each pass removes and reinstalls so that counters
    // start from items built under that layout.
    for (const bool combined : {true, false}) {
        SCOPED_TRACE(combined ? "combined" : "separate");
        useMenuBar(combined);
        controller->remove();
        controller->install();
        struct Shown {
            int layouts, lengths, values;
        };
        // Per hosted item, counts of content layouts, lengths handed to the host and spoken values
        // handed to the host; comparing before and after shows whether a render did any work.
        const auto shown = [&] {
            std::vector<Shown> out;
            for (const auto& entry : controller->hosted()) {
                const auto* item = host.item(entry.item);
                out.push_back({entry.content->layoutCount(), item->lengthCalls, item->valueCalls});
            }
            return out;
        };
        // Ingesting nominal first makes the baseline include every render that follows install.
        engine->ingest(SnapshotFixtures::nominal());
        time.runUntilIdle();
        const auto before = shown();
        const auto modelsBefore = [&] {
            std::vector<MenuBarRenderModel> out;
            for (const auto& entry : controller->hosted()) out.push_back(modelOf(entry));
            return out;
        }();

        SystemSnapshot same = SnapshotFixtures::nominal();
        same.cpu.value()->total.user += 0.0001;
        same.memory.value()->usedBytes -= 4096;
        // Guards against a vacuous pass: the engine must really receive a different snapshot, so
        // any missing redraw comes from the shown values being equal.
        ASSERT_NE(same, engine->snapshot());
        engine->ingest(same);
        time.runUntilIdle();
        const auto after = shown();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].layouts, before[i].layouts) << "item " << i << " laid out and redrawn again";
            EXPECT_EQ(after[i].lengths, before[i].lengths) << "item " << i << " length handed over again";
            EXPECT_EQ(after[i].values, before[i].values) << "item " << i << " spoken value handed over again";
            EXPECT_EQ(modelOf(controller->hosted()[i]), modelsBefore[i]);
        }

        // A value that shows differently: the first item is laid out, drawn and handed over again.
        engine->ingest(SnapshotFixtures::underLoad());
        time.runUntilIdle();
        const auto changed = shown();
        EXPECT_EQ(changed[0].layouts, before[0].layouts + 1);
        EXPECT_EQ(changed[0].lengths, before[0].lengths + 1);
        EXPECT_EQ(changed[0].values, before[0].values + 1);
        EXPECT_EQ(host.item(controller->hosted()[0].item)->accessibleValue,
                  modelOf(controller->hosted()[0]).accessibilityDescription());
        EXPECT_EQ(modelOf(controller->hosted()[0]).items[0].primary.valueText, "97%");
    }
}

// "status items show first readings" is written once, at the first render whose
// readouts show something sampling had to wait for, whatever their style.
TEST_F(ControllerRig, FirstReadingsAreLoggedOnceWhenAReadoutShowsOne) {
    std::vector<std::string> lines;
    // The capture lambda holds lines by reference, which is why it is cleared at the end before
    // lines goes out of scope.
    WindowLog::setTestCapture([&](std::string_view line) { lines.emplace_back(line); });
    const auto firstReadings = [&] {
        // Counts exact matches of the full log line, trailing newline included, so a repeat is
        // seen as a second match.
        return std::count(lines.begin(), lines.end(), "[corvane.window] status items show first readings\n");
    };
    struct Case {
        const char* name;
        std::vector<MenuBarItemConfig> readouts;
        SystemSnapshot snapshot;
        int logged;       // at the first render
        int loggedLater;  // after two more snapshots with every reading
    };
    // Each case gives the number of log lines at install and after two further full snapshots.
    // Temperature and uptime never count as first readings, and a disabled readout's reading is
    // ignored. The degraded and pending cases only log once a later snapshot supplies a reading.
    const Case cases[] = {
        {"CPU usage as text", {readout(M::cpuUsage)}, SnapshotFixtures::nominal(), 1, 1},
        {"memory pressure as a bar", {readout(M::memoryPressure, S::bar)}, SnapshotFixtures::nominal(), 1, 1},
        {"a battery", {readout(M::battery, S::battery)}, SnapshotFixtures::nominal(), 1, 1},
        {"network traffic", {readout(M::networkThroughput, S::graph)}, SnapshotFixtures::nominal(), 1, 1},
        {"a temperature only", {readout(M::cpuTemperature), readout(M::uptime)}, SnapshotFixtures::nominal(), 0, 0},
        {"the GPU without a reading, then with one", {readout(M::gpuUsage)}, SnapshotFixtures::degraded(), 0, 1},
        {"nothing sampled yet", {readout(M::cpuUsage), readout(M::battery, S::battery)}, SnapshotFixtures::pending(),
         0, 1},
        {"a disabled readout with a reading", {readout(M::cpuUsage, S::text, false), readout(M::cpuTemperature)},
         SnapshotFixtures::nominal(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        change([&](MenuBarSettings& m) {
            m.items = c.readouts;
            m.usesCombinedItem = true;
            m.isVisible = true;
        });
        engine->ingest(c.snapshot);
        time.runUntilIdle();
        // Output from preparing the case is dropped, so the counts only cover the fresh
        // controller's install and later renders.
        lines.clear();
        // A controller per case with default options, so each case starts with no first reading
        // logged yet.
        StatusItemController fresh(*engine, *store, *mainQueue, host);
        fresh.install();
        EXPECT_EQ(firstReadings(), c.logged);
        for (const auto& next : {SnapshotFixtures::underLoad(), SnapshotFixtures::nominal()}) {
            engine->ingest(next);
            time.runUntilIdle();
        }
        EXPECT_EQ(firstReadings(), c.loggedLater) << "written once at most";
        // Removed before the next case so its items leave the shared host.
        fresh.remove();
    }
    WindowLog::clearTestCapture();
}

// The items take the desktop's colours when they change, not at each render.
TEST_F(ControllerRig, ItemsTurnDarkOrLightWithThePaletteAtOnce) {
    // Saved so the application palette can be restored, since it is global and later tests would
    // otherwise inherit the last one set here.
    const QPalette original = QApplication::palette();
    useMenuBar(false);
    controller->install();
    // Dark, light, then dark again, so both switching directions are checked on items that already
    // took a palette once.
    for (const Appearance appearance : {Appearance::dark, Appearance::light, Appearance::dark}) {
        QApplication::setPalette(WidgetPalette::make(appearance));
        QApplication::sendPostedEvents();  // Qt delivers the palette to the widgets from its event loop
        for (const auto& entry : controller->hosted()) {
            EXPECT_EQ(entry.content->drawingPalette().foreground.rgb(),
                      Design::Palette::primaryText(appearance).rgb());
        }
    }
    // After restoring, the items must follow the original palette's appearance, proving the
    // tracking runs both ways.
    QApplication::setPalette(original);
    QApplication::sendPostedEvents();
    for (const auto& entry : controller->hosted()) {
        EXPECT_EQ(entry.content->drawingPalette().foreground.rgb(),
                  Design::Palette::primaryText(appearanceOf(original)).rgb());
    }
}

// A right click, or any click with Control, runs the secondary action. A left click with other
// modifiers, or a press with no button, runs the primary action. Middle and back buttons run
// nothing. activeItem is only checked to become the clicked item when an action ran.
TEST_F(ControllerRig, ClicksRouteByButtonAndControl) {
    useMenuBar(false);
    controller->install();
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int primary;
        int secondary;
    };
    const Case cases[] = {
        {"left", Qt::LeftButton, Qt::NoModifier, 1, 0},
        {"right", Qt::RightButton, Qt::NoModifier, 0, 1},
        {"left with Control", Qt::LeftButton, Qt::ControlModifier, 0, 1},
        {"right with Control", Qt::RightButton, Qt::ControlModifier, 0, 1},
        {"left with Shift and Alt", Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, 1, 0},
        {"left with Super", Qt::LeftButton, Qt::MetaModifier, 1, 0},
        {"a press without a pointer", Qt::NoButton, Qt::NoModifier, 1, 0},
        {"middle: no status action", Qt::MiddleButton, Qt::NoModifier, 0, 0},
        {"back: no status action", Qt::BackButton, Qt::ControlModifier, 0, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        primary = secondary = 0;
        const auto target = controller->hosted()[2].item;
        host.click(target, tc.button, tc.modifiers);
        EXPECT_EQ(primary, tc.primary);
        EXPECT_EQ(secondary, tc.secondary);
        if (tc.primary + tc.secondary > 0) {
            EXPECT_EQ(controller->activeItem(), target);
        }
        // A plain left click on the first item resets the active item before the next case.
        host.click(controller->hosted()[0].item, Qt::LeftButton);  // back to the first
    }
    // Unset callbacks are skipped.
    controller->onPrimaryAction = nullptr;
    host.click(controller->hosted()[1].item, Qt::LeftButton);
    EXPECT_EQ(controller->activeItem(), controller->hosted()[1].item);
}

// The anchor is the first hosted item until a click picks another, and a rebuild forgets the
// click. anchorRect flips y to count from the primary screen's bottom. With no item on screen
// there is no rectangle, and the screen falls back to the primary one.
TEST_F(ControllerRig, AnchorIsTheClickedItemUntilARebuild) {
    useMenuBar(false);
    controller->install();
    const QRectF primaryGeometry = QGuiApplication::primaryScreen()->geometry();
    const QRectF first = *host.itemRect(controller->hosted()[0].item);
    const QRectF second = *host.itemRect(controller->hosted()[1].item);
    ASSERT_NE(first, second);
    EXPECT_EQ(controller->anchorGeometry(), first) << "the first item before any click";

    host.click(controller->hosted()[1].item, Qt::LeftButton);
    EXPECT_EQ(controller->anchorGeometry(), second);
    // Bottom-up: the same x and size, y measured from the primary screen's bottom.
    const QRectF up = *controller->anchorRect();
    EXPECT_EQ(up.x(), second.x());
    EXPECT_EQ(up.size(), second.size());
    // For a screen at y 0 with height 1080 and an item at y 0 with height 24, the bottom-up y is
    // 1080 - 24 = 1056.
    EXPECT_EQ(up.y(), primaryGeometry.y() + primaryGeometry.height() - (second.y() + second.height()));
    EXPECT_EQ(controller->anchorScreen(), QGuiApplication::primaryScreen());

    change([](MenuBarSettings& m) { std::swap(m.items[0], m.items[1]); });
    EXPECT_FALSE(controller->activeItem()) << "a rebuild forgets the clicked item";
    EXPECT_EQ(controller->anchorGeometry(), *host.itemRect(controller->hosted()[0].item));

    // No item on screen: no rectangle, and the screen falls back to the primary one.
    host.setOffScreen(true);
    EXPECT_FALSE(controller->anchorRect());
    EXPECT_EQ(controller->anchorScreen(), QGuiApplication::primaryScreen());
    host.setOffScreen(false);
    change([](MenuBarSettings& m) { m.isVisible = false; });
    EXPECT_FALSE(controller->anchorRect());
    EXPECT_EQ(controller->anchorScreen(), QGuiApplication::primaryScreen());
}

// presentMenu shows nothing while no item exists; otherwise the menu is shown at the anchor item:
// the first item after a rebuild, then the right-clicked third item.
TEST_F(ControllerRig, MenuOpensUnderTheAnchorItem) {
    QMenu menu;
    useMenuBar(true, false);
    controller->install();
    controller->presentMenu(menu);
    EXPECT_TRUE(host.shownMenus().empty()) << "no item, no menu";

    change([](MenuBarSettings& m) {
        m.isVisible = true;
        m.usesCombinedItem = false;
    });
    controller->presentMenu(menu);
    ASSERT_EQ(host.shownMenus().size(), 1u);
    EXPECT_EQ(host.shownMenus()[0].item, controller->hosted()[0].item);
    host.click(controller->hosted()[2].item, Qt::RightButton);
    controller->presentMenu(menu);
    ASSERT_EQ(host.shownMenus().size(), 2u);
    EXPECT_EQ(host.shownMenus()[1].item, controller->hosted()[2].item);
    // The host must be given the caller's own QMenu, not a copy.
    EXPECT_EQ(host.shownMenus()[1].menu, &menu);
}

// Items the host refuses are dropped from hosted(), and the rest keep their relative order.
TEST_F(ControllerRig, ItemsTheHostCannotMakeAreLeftOut) {
    // Separate: the middle readout gets no item, the others keep their order.
    useMenuBar(false);
    host.refuse(name(b));
    controller->install();
    ASSERT_EQ(controller->hosted().size(), 2u);
    EXPECT_EQ(controller->hosted()[0].readout, a.id);
    EXPECT_EQ(controller->hosted()[1].readout, c.id);
    // One refused item out of three still leaves items, so the single report is true.
    EXPECT_EQ(visibility, std::vector<bool>{true});

    // Combined: no item at all, which is not visible.
    host.refuse("RezavodiStatusItem");
    // Refusing the combined item's name leaves no item at all; the answer becomes false and is
    // reported, and there is no anchor.
    change([](MenuBarSettings& m) { m.usesCombinedItem = true; });
    EXPECT_TRUE(controller->hosted().empty());
    EXPECT_TRUE(host.order().empty());
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
    EXPECT_FALSE(controller->anchorRect());
}

// Highlighting one item switches only its content to the palette's highlighted-text colour, and
// turning it off restores the plain colour.
TEST_F(ControllerRig, HighlightReachesTheContent) {
    useMenuBar(false);
    controller->install();
    const auto& entry = controller->hosted()[1];
    // Colours without their alpha: a stale drawing fades whatever colour it has.
    const QRgb plain = entry.content->drawingPalette().foreground.rgb();
    const QRgb highlighted = entry.content->palette().color(QPalette::HighlightedText).rgb();
    ASSERT_NE(plain, highlighted);
    host.highlight(entry.item, true);
    EXPECT_EQ(entry.content->drawingPalette().foreground.rgb(), highlighted);
    EXPECT_EQ(controller->hosted()[0].content->drawingPalette().foreground.rgb(), plain) << "only the pressed item";
    host.highlight(entry.item, false);
    EXPECT_EQ(entry.content->drawingPalette().foreground.rgb(), plain);
}

// Destroying the controller leaves its items on the host, but clicks no longer reach its callbacks
// and settings changes no longer touch the host row.
TEST_F(ControllerRig, AReleasedControllerLeavesItsItemsAndHearsNoMoreClicks) {
    useMenuBar(true);
    controller->install();
    const auto item = controller->hosted()[0].item;
    // The fixture's controller is already null by TearDown, so resetting it there is a no-op.
    controller.reset();
    EXPECT_NE(host.item(item), nullptr);
    host.click(item, Qt::LeftButton);
    EXPECT_EQ(primary, 0);
    // Its loop has ended: a settings change touches nothing.
    change([](MenuBarSettings& m) { m.usesCombinedItem = false; });
    EXPECT_EQ(host.order(), std::vector<StatusHost::ItemID>{item});
}

}  // namespace
}  // namespace corvane
