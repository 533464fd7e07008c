/*
 * Tests how MetricsEngine picks its SamplingActivity from the flags the app sets, from low-power
 * mode and from the settings. It also tests what each change brings: which sources are started and
 * read, when platform state is polled, when the day history is saved, when the short history is
 * cleared, and how settings changes reach a running core. Each test builds a fresh engine on the
 * EngineTest fixture's virtual time and scripted sources, then drives it with setters, ingest()
 * and time.advance(). Helpers count lines in the sources' trace, and two wrappers count delayed
 * main-queue tasks and record the times at which low-power mode is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "tests/Engine/EngineSupport.h"

namespace corvane {
namespace {

using testing::EngineTest;
using Activity = SamplingActivity;

// Builds a snapshot that carries only its capture date. That is enough for ingest() to count it
// toward the low-power pause and toward staleness.
SystemSnapshot snapshotAt(Date date) {
    SystemSnapshot s;
    s.capturedAt = date;
    return s;
}

// Counts the trace lines that equal line exactly, starting at index from. This lets a test count
// only what happened after a point it noted.
int collects(const testing::SourceTrace& trace, const std::string& line, size_t from = 0) {
    return static_cast<int>(std::count(trace.begin() + static_cast<std::ptrdiff_t>(from), trace.end(), line));
}

// MARK: - The activity rules

struct ActivityCase {
    const char* name;
    bool systemAsleep = false;
    bool screensAsleep = false;
    bool sessionInactive = false;
    bool locked = false;
    bool panel = false;
    bool widget = false;
    bool lowPower = false;
    bool pausesOnLowPower = false;
    int snapshots = 0;
    bool occluded = false;
    bool throttles = true;
    Activity expected = Activity::menuBar;
};

// The cases follow the engine's order of rules, where the first rule that matches wins. Any
// suspension reason comes first, then the panel, then the widget. Next comes the low-power pause,
// which needs low power, the setting and at least two snapshots. Then occlusion applies when
// throttling is on, and otherwise the activity is the menu bar.
const ActivityCase kActivityCases[] = {
    {.name = "nothing set", .expected = Activity::menuBar},
    {.name = "system asleep", .systemAsleep = true, .expected = Activity::suspended},
    {.name = "screens asleep", .screensAsleep = true, .expected = Activity::suspended},
    {.name = "session inactive", .sessionInactive = true, .expected = Activity::suspended},
    {.name = "locked", .locked = true, .expected = Activity::suspended},
    {.name = "a reason beats the panel", .locked = true, .panel = true, .widget = true, .expected = Activity::suspended},
    {.name = "panel", .panel = true, .expected = Activity::panel},
    {.name = "panel beats widget", .panel = true, .widget = true, .expected = Activity::panel},
    {.name = "widget", .widget = true, .expected = Activity::desktopWidget},
    {.name = "widget beats the low-power pause",
     .widget = true, .lowPower = true, .pausesOnLowPower = true, .snapshots = 2, .expected = Activity::desktopWidget},
    {.name = "panel beats occlusion", .panel = true, .occluded = true, .expected = Activity::panel},
    {.name = "low-power pause after two snapshots",
     .lowPower = true, .pausesOnLowPower = true, .snapshots = 2, .expected = Activity::suspended},
    {.name = "low-power pause waits for the second snapshot",
     .lowPower = true, .pausesOnLowPower = true, .snapshots = 1, .expected = Activity::menuBar},
    {.name = "low power without the pause setting", .lowPower = true, .snapshots = 2, .expected = Activity::menuBar},
    {.name = "the pause setting without low power", .pausesOnLowPower = true, .snapshots = 2,
     .expected = Activity::menuBar},
    {.name = "low-power pause beats occlusion",
     .lowPower = true, .pausesOnLowPower = true, .snapshots = 2, .occluded = true, .expected = Activity::suspended},
    {.name = "occluded before the pause may begin",
     .lowPower = true, .pausesOnLowPower = true, .occluded = true, .expected = Activity::occluded},
    {.name = "occluded and throttling", .occluded = true, .expected = Activity::occluded},
    {.name = "occluded without throttling", .occluded = true, .throttles = false, .expected = Activity::menuBar},
};

// Each case gets a new engine after its settings update, so no flag can carry over from the case
// before. The snapshots are ingested before any flag is set.
TEST_F(EngineTest, ActivityFollowsTheFirstMatchingRule) {
    for (const auto& c : kActivityCases) {
        SCOPED_TRACE(c.name);
        // The settings are written before makeEngine(), so the new engine starts from this case's
        // settings.
        store->update([&](Settings& s) {
            s.general.pausesOnLowPower = c.pausesOnLowPower;
            s.general.throttlesWhenOccluded = c.throttles;
        });
        auto& e = makeEngine();
        for (int i = 0; i < c.snapshots; ++i) e.ingest(snapshotAt(time.wallNow()));
        e.setSystemAsleep(c.systemAsleep);
        e.setScreensAsleep(c.screensAsleep);
        e.setSessionActive(!c.sessionInactive);
        e.setLocked(c.locked);
        e.setPanelVisible(c.panel);
        e.setDesktopWidgetVisible(c.widget);
        e.setLowPowerMode(c.lowPower);
        e.setMenuBarOccluded(c.occluded);
        EXPECT_EQ(e.activity(), c.expected);
    }
}

TEST_F(EngineTest, SettingAFlagToItsCurrentValueChangesNothing) {
    auto& e = makeEngine();
    int notifications = 0;
    auto token = e.observableActivity().subscribe([&](const Activity&) { ++notifications; });

    // Each of these values is what a new engine already holds, so the activity observer must not
    // fire.
    e.setPanelVisible(false);
    e.setLocked(false);
    e.setSessionActive(true);
    EXPECT_EQ(notifications, 0);

    e.setPanelVisible(true);
    e.setPanelVisible(true);
    EXPECT_EQ(notifications, 1);

    // With the panel open, the widget coming and going leaves the activity alone.
    e.setDesktopWidgetVisible(true);
    // The panel outranks both the widget and occlusion, so neither change moves the activity or
    // sends a notification.
    e.setDesktopWidgetVisible(false);
    e.setMenuBarOccluded(true);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(e.activity(), Activity::panel);
}

TEST_F(EngineTest, TheLowPowerPauseBeginsWithTheSecondSnapshotOnly) {
    store->update([](Settings& s) { s.general.pausesOnLowPower = true; });
    // Low power is already on before the engine is built, so start() finds it on its first read.
    lowPowerMode->enabled = true;
    auto& e = makeEngine();
    e.start();
    time.runUntilIdle();
    EXPECT_EQ(e.activity(), Activity::menuBar) << "low power is read at start, but nothing was taken yet";
    e.ingest(snapshotAt(time.wallNow()));
    EXPECT_EQ(e.activity(), Activity::menuBar);
    e.ingest(snapshotAt(time.wallNow()));
    EXPECT_EQ(e.activity(), Activity::suspended);
    e.stop();
}

TEST_F(EngineTest, LowPowerChangesAreNoticedWithinTheCheckInterval) {
    store->update([](Settings& s) { s.general.pausesOnLowPower = true; });
    answerChangingValues();
    auto& e = makeEngine();
    e.start();
    time.advance(4);  // two snapshots or more
    // Power state is observed only while the engine runs, and the assertion after stop() checks
    // that it ends.
    ASSERT_TRUE(e.isObservingPowerState());
    ASSERT_EQ(e.activity(), Activity::menuBar);
    const size_t before = e.history().series().at(SeriesKey::cpuTotal).count();

    lowPowerMode->enabled = true;
    // Nothing tells the engine about this change. Only the periodic platform check reads low
    // power, so one check interval is the longest the test should have to wait.
    time.advance(MetricsEngine::platformStateCheckInterval);
    EXPECT_EQ(e.activity(), Activity::suspended);
    EXPECT_EQ(historyQueue->posted, 0) << "entering the pause is no suspension and saves nothing";

    lowPowerMode->enabled = false;
    time.advance(MetricsEngine::platformStateCheckInterval);
    EXPECT_EQ(e.activity(), Activity::menuBar);
    EXPECT_GE(static_cast<size_t>(e.history().series().at(SeriesKey::cpuTotal).count()), before)
        << "leaving the pause keeps the short history";

    e.stop();
    EXPECT_FALSE(e.isObservingPowerState());
}

// Counts the delayed tasks of one delay that ran, on top of the virtual main queue.
class DelayCountingQueue final : public MainQueue {
public:
    // inner_ does the real scheduling. delay_ picks out the one delay whose tasks get counted.
    DelayCountingQueue(std::shared_ptr<MainQueue> inner, double delay) : inner_(std::move(inner)), delay_(delay) {}
    void post(Task task) override { inner_->post(std::move(task)); }
    TaskID postAfter(double seconds, Task task) override {
        // The delay is compared exactly, so only tasks posted with exactly this delay are wrapped,
        // and every other task passes straight through.
        if (seconds != delay_) return inner_->postAfter(seconds, std::move(task));
        // The wrapper adds one to ran and then runs the original task, so ran counts only delayed
        // tasks that actually ran, not ones that were cancelled.
        return inner_->postAfter(seconds, [this, task = std::move(task)] {
            ++ran;
            task();
        });
    }
    void cancel(TaskID id) override { inner_->cancel(id); }
    int ran = 0;

private:
    std::shared_ptr<MainQueue> inner_;
    double delay_;
};

// Notes the virtual instant of every reading of the low-power mode.
class ReadingsLowPowerMode final : public LowPowerMode {
public:
    explicit ReadingsLowPowerMode(const VirtualTime& time) : time_(time) {}
    // isEnabled() is const in LowPowerMode, which is why readAt is mutable. Every call logs the
    // virtual time and answers false, so the engine never enters the pause.
    bool isEnabled() const override {
        readAt.push_back(time_.now());
        return false;
    }
    mutable std::vector<Instant> readAt;

private:
    const VirtualTime& time_;
};

TEST_F(EngineTest, ThePlatformStateChecksRideOnSnapshotsThatComeOftenEnoughAndStillComeEveryInterval) {
    struct Case {
        double updateInterval;
        bool timerFires;  // whether the check's own timer has to wake the main thread
    };
    // With update intervals of 1, 2 and 4 s, the snapshots arrive often enough to carry the check,
    // so its own delayed task never has to run. At 10 s it must run.
    const Case cases[] = {{2, false}, {1, false}, {4, false}, {10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updateInterval);
        store->update([&](Settings& s) { s.general.updateInterval = c.updateInterval; });
        answerChangingValues();
        auto counting = std::make_shared<DelayCountingQueue>(mainQueue, MetricsEngine::platformStateCheckInterval);
        auto readings = std::make_shared<ReadingsLowPowerMode>(time);
        MetricsEngine::Services s = services();
        s.mainQueue = counting;
        s.lowPowerMode = readings;
        // The engine is rebuilt by hand rather than through makeEngine(), so the counting queue
        // and the logging low-power mode replace the fixture's services.
        engine.reset();
        time.runUntilIdle();
        engine = std::make_unique<MetricsEngine>(*store, s);
        engine->start();
        time.advance(60);
        engine->stop();

        EXPECT_EQ(counting->ran > 0, c.timerFires) << counting->ran;
        // Over 60 s of virtual time there must be at least 12 readings, and no gap between two
        // readings in a row may be longer than the check interval.
        ASSERT_GE(readings->readAt.size(), 12u);
        double longest = 0;
        for (size_t i = 1; i < readings->readAt.size(); ++i)
            longest = std::max(longest, seconds(readings->readAt[i] - readings->readAt[i - 1]));
        EXPECT_LE(longest, MetricsEngine::platformStateCheckInterval + 1e-6);
        engine.reset();
        time.runUntilIdle();
    }
}

// MARK: - Suspension

TEST_F(EngineTest, ASuspensionSavesOnceAndTheResumeClearsTheShortHistoryAndWakesEverySource) {
    sources.answerValues();
    auto& e = makeEngine();
    e.setPanelVisible(true);  // every source enabled
    e.start();
    time.advance(6);
    ASSERT_GT(e.history().values(SeriesKey::cpuTotal).size(), 0u);

    // Locking is the first suspension reason, so it posts one background save. runAll() carries
    // out that save so the file can be compared with the day history.
    e.setLocked(true);
    EXPECT_EQ(e.activity(), Activity::suspended);
    EXPECT_EQ(historyQueue->posted, 1) << "the first reason saves the day history";
    historyQueue->runAll();
    ASSERT_TRUE(fileHistory());
    EXPECT_EQ(*fileHistory(), e.dayHistory());

    // This is a second reason. While it holds, the virtual time that passes must bring no reads.
    e.setSystemAsleep(true);
    time.runUntilIdle();
    const size_t traceBefore = sources.trace->size();
    time.advance(20);
    EXPECT_EQ(sources.trace->size(), traceBefore) << "nothing is read while suspended";

    e.setLocked(false);  // one reason remains
    EXPECT_EQ(e.activity(), Activity::suspended);
    EXPECT_FALSE(e.history().values(SeriesKey::cpuTotal).empty()) << "not resumed yet";
    EXPECT_EQ(historyQueue->posted, 1) << "only the first reason saves";

    CPUSnapshot resumed;
    resumed.total = CPULoad{0.5, 0, 0.5, 0};
    sources.cpu->fallback = resumed;  // so the pass at resume publishes a snapshot
    // Clearing the last reason resumes the engine. The short history is emptied at once, before
    // any new pass.
    e.setSystemAsleep(false);
    EXPECT_EQ(e.activity(), Activity::panel);
    EXPECT_TRUE(e.history().values(SeriesKey::cpuTotal).empty());
    EXPECT_FALSE(e.history().lastSampleDate());

    const size_t cpuContexts = sources.cpu->contexts.size();
    time.runUntilIdle();
    // A source counts as woken once if exactly one new context was logged since from, and that
    // context is marked both as a wake from sleep and as a first sample.
    const auto wokeOnce = [](const auto& log, size_t from) {
        return log.contexts.size() == from + 1 && log.contexts.back().didWakeFromSleep &&
               log.contexts.back().isFirstSample;
    };
    EXPECT_TRUE(wokeOnce(*sources.cpu, cpuContexts)) << "every source is read at once, as if for the first time";
    for (const auto* contexts :
         {&sources.memory->contexts, &sources.disk->contexts, &sources.system->contexts, &sources.processes->contexts}) {
        ASSERT_FALSE(contexts->empty());
        EXPECT_TRUE(contexts->back().didWakeFromSleep);
        EXPECT_TRUE(contexts->back().isFirstSample);
    }
    // The single pass at resume gives the emptied short history its first sample.
    EXPECT_EQ(e.history().values(SeriesKey::cpuTotal).size(), 1u) << "the short history starts again";
    e.stop();
}

// MARK: - Settings

TEST_F(EngineTest, ABurstOfSettingsChangesIsAppliedOnceWithItsLastSettings) {
    auto& e = makeEngine();  // the sources answer nothing, so only settings touch the history
    e.start();
    time.runUntilIdle();
    int historyChanges = 0;
    auto token = e.observableHistory().subscribe([&](const MetricHistory&) { ++historyChanges; });

    // Three updates land before the main queue runs, and the engine applies only the last, which
    // is 1200 s.
    for (double duration : {600.0, 900.0, 1200.0})
        store->update([&](Settings& s) { s.charts.historyDuration = duration; });
    time.runUntilIdle();
    EXPECT_EQ(historyChanges, 1) << "one resize: the intermediate capacities were never applied";
    EXPECT_EQ(e.history().capacity(), store->settings().historyCapacity());
    // The capacity follows duration / interval + 2, so 1200 / 2 gives 600, plus 2 makes 602. With
    // a 5 s interval it becomes 1200 / 5 + 2 = 242.
    EXPECT_EQ(e.history().capacity(), 602);

    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.runUntilIdle();
    EXPECT_EQ(e.history().capacity(), 242);
    EXPECT_EQ(e.history().sampleInterval(), 5);

    e.stop();
    // After stop() the engine must leave this change alone, so the capacity stays at 242.
    store->update([](Settings& s) { s.charts.historyDuration = 60; });
    time.runUntilIdle();
    EXPECT_EQ(e.history().capacity(), 242) << "a stopped engine follows no settings";
}

TEST_F(EngineTest, TheShortHistoryIsSizedFromTheSettingsAtConstruction) {
    store->update([](Settings& s) {
        s.general.updateInterval = 1;
        s.charts.historyDuration = 120;
    });
    const auto& e = makeEngine();
    // 120 s at a 1 s interval gives 120 + 2 = 122 slots.
    EXPECT_EQ(e.history().capacity(), 122);
    EXPECT_EQ(e.history().sampleInterval(), 1);
}

// MARK: - Lifecycle and the core

TEST_F(EngineTest, StartingTwiceCreatesOneCore) {
    sources.answerValues();
    auto& e = makeEngine();
    e.start();
    // A second start() while the engine is running must not build another core, so the system
    // source is started once and only one timer exists.
    e.start();
    time.advance(3);
    EXPECT_EQ(sources.system->starts, 1);
    EXPECT_EQ(time.activeTimers().size(), 1u);
    e.stop();
    time.runUntilIdle();
    EXPECT_EQ(sources.system->stops, 1);
    EXPECT_TRUE(time.activeTimers().empty());
}

// A new core begins in the menu-bar activity; what the engine knew before it
// existed must reach it.
struct EarlyFlagCase {
    const char* name;
    bool occluded;
    bool locked;
    std::vector<double> timerPeriods;
};

// With nothing set, the core's single timer runs every 2 s. With the status items hidden it runs
// every 8 s. When locked at launch there is no active timer and the processor is never read.
const EarlyFlagCase kEarlyFlagCases[] = {
    {"nothing", false, false, {2.0}},
    {"status items hidden", true, false, {8.0}},
    {"locked at launch", false, true, {}},
};

TEST_F(EngineTest, FlagsSetBeforeStartReachTheNewCore) {
    sources.answerValues();
    for (const auto& c : kEarlyFlagCases) {
        SCOPED_TRACE(c.name);
        auto& e = makeEngine();
        // These flags are set before start(), so only what the engine remembers can reach the core
        // it then creates.
        e.setMenuBarOccluded(c.occluded);
        e.setLocked(c.locked);
        const size_t traceBefore = sources.trace->size();
        e.start();
        time.runUntilIdle();
        std::vector<double> periods;
        for (const auto& timer : time.activeTimers()) periods.push_back(seconds(timer.period));
        EXPECT_EQ(periods, c.timerPeriods);
        if (c.locked) {
            EXPECT_EQ(collects(*sources.trace, "collect cpu", traceBefore), 0);
        }
        e.stop();
        time.runUntilIdle();
    }
}

// The sources a trace shows started or read, as "start gpu" and "collect gpu" name them.
std::set<std::string> touchedSources(const testing::SourceTrace& trace, size_t from = 0) {
    std::set<std::string> touched;
    for (size_t i = from; i < trace.size(); ++i) {
        const std::string& line = trace[i];
        // rfind(prefix, 0) == 0 tests whether the line starts with the prefix. The substr offsets
        // 6 and 8 are the lengths of "start " and "collect ".
        if (line.rfind("start ", 0) == 0) touched.insert(line.substr(6));
        if (line.rfind("collect ", 0) == 0) touched.insert(line.substr(8));
    }
    return touched;
}

// Settings that need only the processor (and the identity, always read).
void needOnlyTheProcessor(Settings& s) {
    // The menu bar and the widget ask only for the processor, and notifications are off so that
    // they add no source.
    s.menuBar.items = {MenuBarItemConfig{.metric = MenuBarMetric::cpuUsage}};
    s.desktopWidget.modules = {PanelModule::cpu};
    s.notifications.isEnabled = false;
}

// A start with the widget already showing reads at once; it must do so with the
// sources the settings ask for, never with the new core's every-source default.
TEST_F(EngineTest, AStartWithTheWidgetShowingStartsNoSourceTheSettingsLeaveOut) {
    sources.answerValues();
    store->update(needOnlyTheProcessor);
    auto& e = makeEngine();
    e.setDesktopWidgetVisible(true);
    e.start();
    time.runUntilIdle();
    time.advance(10);
    // The system source is read whatever the settings say, so cpu and system make up the whole
    // set.
    EXPECT_EQ(touchedSources(*sources.trace), (std::set<std::string>{"cpu", "system"}));
    EXPECT_EQ(sources.gpu->starts, 0);
    EXPECT_TRUE(sources.gpu->contexts.empty());
    // Nothing was published for a source that was never wanted.
    EXPECT_FALSE(e.snapshot().gpu.isAvailable());
    EXPECT_FALSE(e.snapshot().disk.isAvailable());
    e.stop();
}

// Leaving the panel for the widget reads at once too: with the widget's sources,
// not with the panel's.
TEST_F(EngineTest, ANewActivityReadsOnlyTheSourcesItNeeds) {
    sources.answerValues();
    store->update(needOnlyTheProcessor);
    auto& e = makeEngine();
    e.setPanelVisible(true);
    e.start();
    time.runUntilIdle();
    EXPECT_TRUE(touchedSources(*sources.trace).contains("gpu"));  // the panel reads everything

    time.advance(1);  // no source was read lately
    const size_t before = sources.trace->size();
    // The widget is shown before the panel is hidden. The activity therefore goes straight from
    // panel to desktopWidget and never passes through the menu bar.
    e.setDesktopWidgetVisible(true);
    e.setPanelVisible(false);
    time.runUntilIdle();
    EXPECT_EQ(touchedSources(*sources.trace, before), (std::set<std::string>{"cpu", "system"}));
    e.stop();
}

TEST_F(EngineTest, ThermalStateReachesTheCoreAtStartAndWhenItChanges) {
    sources.answerValues();
    thermalState->state = 2;  // serious: the costly sources slow to a third
    auto& e = makeEngine();
    e.setPanelVisible(true);
    e.start();
    time.runUntilIdle();
    size_t from = sources.trace->size();
    time.advance(30);
    const int cpuSerious = collects(*sources.trace, "collect cpu", from);
    const int gpuSerious = collects(*sources.trace, "collect gpu", from);
    // With the costly sources read at a third of the rate, the gpu is read at most half as often
    // as the cpu over the 30 s.
    EXPECT_GE(cpuSerious, 2 * gpuSerious);

    thermalState->state = 42;  // not a known state: nominal
    // The new thermal state takes effect after the next platform check.
    time.advance(MetricsEngine::platformStateCheckInterval);
    from = sources.trace->size();
    time.advance(30);
    // Once the state counts as nominal, both sources are read equally often.
    EXPECT_EQ(collects(*sources.trace, "collect gpu", from), collects(*sources.trace, "collect cpu", from));
    e.stop();
}

TEST_F(EngineTest, RefreshNowSamplesARunningCoreOnly) {
    sources.answerValues();
    auto& e = makeEngine();
    // Before start() there is no core, so a refresh has nothing to sample and the trace stays
    // empty.
    e.refreshNow();
    time.runUntilIdle();
    EXPECT_TRUE(sources.trace->empty());

    e.start();
    time.runUntilIdle();
    time.advance(1);  // no source was read lately
    const size_t from = sources.trace->size();
    e.refreshNow();
    time.runUntilIdle();
    // One refresh makes exactly one pass, and the system source is read in every pass.
    EXPECT_EQ(collects(*sources.trace, "collect system", from), 1);
    e.stop();
}

TEST_F(EngineTest, SnapshotsFromTheCoreBecomeCurrent) {
    sources.answerValues();
    CPUSnapshot busy;
    busy.total = CPULoad{0.25, 0.25, 0.5, 0};
    sources.cpu->fallback = busy;
    auto& e = makeEngine();
    e.start();
    time.runUntilIdle();
    ASSERT_NE(e.cpu().value(), nullptr);
    // cpu() holds a pointer, which stays null until a snapshot has been published.
    EXPECT_EQ(*e.cpu().value(), busy);
    EXPECT_EQ(e.lastUpdate(), time.wallNow());
    // cpuTotal is 1 minus idle, so an idle of 0.5 gives 0.5.
    EXPECT_EQ(e.history().values(SeriesKey::cpuTotal), std::vector<float>{0.5f});
    e.stop();
}

TEST_F(EngineTest, ADestroyedEngineIgnoresWorkStillQueuedForIt) {
    sources.answerValues();
    auto& e = makeEngine();
    e.start();
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    engine.reset();  // snapshots, settings wakes and state checks are still queued
    // Two check intervals let any snapshots, settings wakes and state checks still queued fire
    // after the engine is gone. The later settings update then finds no live engine either.
    time.advance(MetricsEngine::platformStateCheckInterval * 2);
    store->update([](Settings& s) { s.general.updateInterval = 3; });
    time.runUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(historyFile())) << "only stop() writes at the end";
}

TEST_F(EngineTest, ConstructionWithTheDefaultServicesReadsAndStartsNothing) {
    // A history file is present, and construction must still leave the day history empty.
    writeHistoryFile(29'000'000);
    // Only the main queue is supplied, and every other service keeps its default.
    MetricsEngine::Services defaults;
    defaults.mainQueue = mainQueue;
    MetricsEngine e(*store, defaults);
    EXPECT_TRUE(e.dayHistory().isEmpty());
    EXPECT_FALSE(e.isObservingPowerState());
    EXPECT_EQ(e.snapshot(), SystemSnapshot::empty());
    EXPECT_EQ(e.dayHistoryFile().url, historyFile());
    // No pending event means construction scheduled nothing on virtual time.
    EXPECT_EQ(time.pendingEventCount(), 0u);
}

// MARK: - Staleness

struct StaleCase {
    const char* name;
    double interval;
    std::optional<double> age;  // none: no snapshot yet
    std::optional<bool> override;
    bool expected;
};

// The stale limit is the larger of 6 s and three update intervals. At a 1 s interval the limit is
// 6 s, so a 6 s old snapshot is fresh and a 6.5 s old one is stale. At 5 s the limit is 15 s. An
// override, when set, replaces the result, even when there is no snapshot.
const StaleCase kStaleCases[] = {
    {"no snapshot yet", 2, std::nullopt, std::nullopt, true},
    {"1 s interval, 6 s old", 1, 6, std::nullopt, false},
    {"1 s interval, 6.5 s old", 1, 6.5, std::nullopt, true},
    {"5 s interval, 15 s old", 5, 15, std::nullopt, false},
    {"5 s interval, 15.5 s old", 5, 15.5, std::nullopt, true},
    {"override false without a snapshot", 2, std::nullopt, false, false},
    {"override true when fresh", 2, 0, true, true},
};

TEST_F(EngineTest, StalenessUsesTheLargerOfSixSecondsAndThreeIntervals) {
    for (const auto& c : kStaleCases) {
        SCOPED_TRACE(c.name);
        store->update([&](Settings& s) { s.general.updateInterval = c.interval; });
        auto& e = makeEngine();
        // A nullopt override leaves the result to the age rule.
        e.setStaleOverride(c.override);
        if (c.age) {
            // The snapshot is dated at the current wall time, so after the advance its age is
            // exactly the case's age.
            e.ingest(snapshotAt(time.wallNow()));
            time.advance(*c.age);
        }
        EXPECT_EQ(e.isStale(), c.expected);
    }
}

}  // namespace
}  // namespace corvane
