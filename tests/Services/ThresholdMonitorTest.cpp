/*
 * Drives ThresholdMonitor end to end on virtual time. The fixture builds a MetricsEngine that is
 * never started, publishes snapshots into it by hand, changes settings through a SettingsStore,
 * and answers permission requests through a NotificationCenterFake behind a NotificationAuthority.
 * The monitor evaluates on start and on settings changes, and on each arriving snapshot only while
 * notifications are on; it posts only after permission is granted. Tests read the results from the
 * fake centre's added and shown lists, the captured log, evaluationCount and the evaluator's
 * states. Each helper ends with runUntilIdle, so every queued turn has run before the test checks
 * anything.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Platform/Fake/FakeLowPowerMode.h"
#include "CorvaneKit/Platform/Fake/FakeThermalPressureSource.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Desktop/Fake/NotificationCenterFake.h"
#include "CorvaneUI/Services/ThresholdMonitor.h"
#include "tests/Services/LogCapture.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

using State = NotificationAuthority::State;
using Lines = std::vector<std::string>;
using M = ThresholdMetric;

// A monitor over a never-started engine whose snapshots the test publishes, a
// settings store and a scripted notification centre, all on virtual time.
class ThresholdMonitorTest : public ::testing::Test {
protected:
    // The constructor body runs after every member initialiser, so store, center and authority
    // already exist when the engine and monitor are built over them.
    ThresholdMonitorTest() {
        MetricsEngine::Services services;
        // The engine and the monitor share the virtual main queue, so their queued work runs as
        // the test drains or advances virtual time.
        services.mainQueue = mainQueue;
        services.lowPowerMode = std::make_shared<FakeLowPowerMode>();
        services.thermalState = std::make_shared<FakeThermalPressureSource>();
        engine = std::make_unique<MetricsEngine>(*store, std::move(services));
        monitor = std::make_unique<ThresholdMonitor>(*engine, *store, authority, *mainQueue);
    }
    ~ThresholdMonitorTest() override {
        // The monitor is dropped first because it was built over *engine and *store. Draining
        // afterwards runs any work the teardown queued while the queue and its time still exist.
        monitor.reset();
        engine.reset();
        time.runUntilIdle();
    }

    // With the defaults, a rule judges the first breaching call at once and then stays quiet for
    // 900 s.
    static ThresholdRule rule(M metric, double threshold, double sustainedFor = 0, double cooldown = 900) {
        return ThresholdRule::make(UUID::random(), metric, threshold, true, sustainedFor, cooldown);
    }

    // Replaces the enabled flag and the whole rule list in one update, then drains the queue so
    // the store and the monitor have reacted before the test continues.
    void setNotifications(bool enabled, std::vector<ThresholdRule> rules) {
        store->update([&](Settings& s) {
            s.notifications.isEnabled = enabled;
            s.notifications.rules = std::move(rules);
        });
        time.runUntilIdle();
    }
    void setEnabled(bool enabled) {
        store->update([&](Settings& s) { s.notifications.isEnabled = enabled; });
        time.runUntilIdle();
    }

    // Publishes a snapshot (each one differs by its capture date) and lets the monitor run.
    void publish(SystemSnapshot snapshot) {
        snapshot.capturedAt = WallClock::now();
        snapshot.capturedInstant = Monotonic::now() + std::chrono::nanoseconds(++published);
        // Feeding ingest directly takes the place of sampling by the never-started engine; the
        // drain then delivers the snapshot to the monitor.
        engine->ingest(snapshot);
        time.runUntilIdle();
    }
    // The busy fraction goes in the first load component and the remainder in the third, and only
    // the first counts here: 0.934 reads as 93.4 percent.
    static SystemSnapshot cpuAt(double busy) {
        SystemSnapshot s;
        s.cpu = CPUSnapshot{.total = CPULoad{busy, 0, 1 - busy, 0}};
        return s;
    }

    // Starts with notifications on and permission granted.
    void startGranted(std::vector<ThresholdRule> rules) {
        setNotifications(true, std::move(rules));
        monitor->start();
        time.runUntilIdle();
        // With notifications already on, the first evaluation asks for permission, so the
        // authority must be requesting once that turn has run.
        ASSERT_EQ(authority.state(), State::requesting);
        // Granting permission here lets later breaching snapshots post.
        ASSERT_TRUE(center.answer(true));
        // Clearing the log keeps startup lines out of each test's expected messages.
        log.clear();
    }

    testing::LogCapture log;
    int published = 0;  // keeps snapshots of one moment distinct
    VirtualTime time;
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::unique_ptr<Executor> saves = time.makeExecutor();
    testing::TemporaryDirectory folder;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(*mainQueue, *saves, folder.path());
    std::unique_ptr<MetricsEngine> engine;
    NotificationCenterFake center;
    NotificationAuthority authority{center};
    std::unique_ptr<ThresholdMonitor> monitor;
};

// Timeline in virtual seconds: the breach starts at 0, and the snapshot at 30 completes the 30 s
// hold and posts. 130 falls inside the 900 s cooldown and 140 recovers. The new breach at 930
// comes exactly 900 s after the alert but must still hold 30 s, so the second post comes at 960.
// Bodies round the percentage (93.4 shows 93%), while the log keeps one decimal.
TEST_F(ThresholdMonitorTest, ARuleCrossingPostsTheAlertAndLogsIt) {
    const ThresholdRule cpu = rule(M::cpuUsage, 90, 30, 900);
    startGranted({cpu});
    const std::string identifier = "threshold." + cpu.id.uuidString();
    // The identifier is the 10-character prefix "threshold." followed by the 36-character UUID
    // string.
    ASSERT_EQ(identifier.size(), 10u + 36u);
    EXPECT_EQ(ThresholdMonitor::identifier(cpu.id), identifier);

    struct Step {
        double advance;
        double busy;
        size_t posted;  // notifications added so far
    };
    const Step steps[] = {
        {0, 0.934, 0},   // the breach begins
        {10, 0.95, 0},   {10, 0.95, 0},
        {10, 0.934, 1},  // held 30 s
        {100, 0.95, 1},  // cooling down
        {10, 0.5, 1},    // recovered
        {790, 0.97, 1},  // a new breach, 900 s after the alert, holds again
        {29, 0.97, 1},
        {1, 0.97, 2},
    };
    for (const auto& step : steps) {
        // Advancing first moves virtual time, so the advance values add up to the timeline above.
        time.advance(step.advance);
        publish(cpuAt(step.busy));
        ASSERT_EQ(center.added().size(), step.posted) << "after " << step.advance;
    }
    EXPECT_EQ(center.added()[0],
              (NotificationCenterFake::Added{
                  identifier, {"CPU usage is high", "CPU is at 93%, above your 90% threshold.", true}}));
    EXPECT_EQ(center.added()[1].content.body, "CPU is at 97%, above your 90% threshold.");
    // The newer alert replaces the older: one notification on show.
    ASSERT_EQ(center.shown().size(), 1u);
    EXPECT_EQ(center.shown()[0].identifier, identifier);
    EXPECT_EQ(log.messages(), (Lines{"notification posted metric=cpuUsage value=93.4 threshold=90.0",
                                     "notification posted metric=cpuUsage value=97.0 threshold=90.0"}));
}

// With notifications off, the monitor still evaluates once on start and on each settings change.
// It ignores snapshots and never asks for permission, so the authority stays undetermined.
TEST_F(ThresholdMonitorTest, NotificationsOffNeverAskAndSnapshotsDoNotWake) {
    const ThresholdRule cpu = rule(M::cpuUsage, 90);
    setNotifications(false, {cpu});
    monitor->start();
    EXPECT_EQ(monitor->evaluationCount(), 0u);  // the loop starts on a turn of its own
    time.runUntilIdle();
    EXPECT_EQ(monitor->evaluationCount(), 1u);
    publish(cpuAt(0.99));
    publish(cpuAt(0.98));
    EXPECT_EQ(monitor->evaluationCount(), 1u);
    // A settings change wakes it.
    store->update([](Settings& s) { s.notifications.rules[0].threshold = 80; });
    time.runUntilIdle();
    EXPECT_EQ(monitor->evaluationCount(), 2u);
    EXPECT_EQ(center.requestCount(), 0);
    EXPECT_EQ(authority.state(), State::undetermined);
    EXPECT_TRUE(center.added().empty());
}

// Evaluation count: one at start, none for the snapshot while notifications are off, two more on
// enabling, which makes 3, and one for the snapshot during the request, which makes 4. Granting
// does not post by itself; the next breaching snapshot does.
TEST_F(ThresholdMonitorTest, TurningNotificationsOnAsksFirstAndAlertsAfterPermission) {
    const ThresholdRule cpu = rule(M::cpuUsage, 90);
    setNotifications(false, {cpu});
    monitor->start();
    time.runUntilIdle();
    publish(cpuAt(0.99));

    setEnabled(true);
    // Two evaluations in a row: the wake, then the new pass.
    EXPECT_EQ(monitor->evaluationCount(), 3u);
    EXPECT_EQ(authority.state(), State::requesting);
    EXPECT_EQ(center.requestCount(), 1);
    EXPECT_TRUE(center.added().empty());

    // Now snapshots wake it; nothing is posted while permission is being asked.
    publish(cpuAt(0.99));
    EXPECT_EQ(monitor->evaluationCount(), 4u);
    EXPECT_TRUE(center.added().empty());

    center.answer(true);
    EXPECT_TRUE(center.added().empty());  // alerts start with the next snapshot
    publish(cpuAt(0.99));
    ASSERT_EQ(center.added().size(), 1u);
    EXPECT_EQ(center.added()[0].content.body, "CPU is at 99%, above your 90% threshold.");

    // Off again: memory emptied, snapshots no longer wake.
    ASSERT_FALSE(monitor->evaluator().states().empty());
    setEnabled(false);
    EXPECT_TRUE(monitor->evaluator().states().empty());
    const auto count = monitor->evaluationCount();
    publish(cpuAt(0.98));
    EXPECT_EQ(monitor->evaluationCount(), count);
}

// A refusal moves the authority to unavailable. Later breaching snapshots, 1000 s apart so that no
// 900 s cooldown holds them back, neither ask again nor post, and no rule state is kept.
TEST_F(ThresholdMonitorTest, ARefusalIsFinalForTheProcess) {
    const ThresholdRule cpu = rule(M::cpuUsage, 90);
    setNotifications(true, {cpu});
    monitor->start();
    time.runUntilIdle();
    center.answer(false);
    for (int i = 0; i < 3; ++i) {
        time.advance(1000);
        publish(cpuAt(0.99));
    }
    EXPECT_EQ(authority.state(), State::unavailable);
    EXPECT_EQ(center.requestCount(), 1);
    EXPECT_TRUE(center.added().empty());
    EXPECT_TRUE(monitor->evaluator().states().empty());
    EXPECT_EQ(log.messages(), Lines{"notification authorisation refused for threshold alerts"});
}

// A family marked unsupported keeps its rules out of judgement entirely, so the temperature and
// pressure rules get no state, unlike the memory rule.
TEST_F(ThresholdMonitorTest, RulesOfAnUnsupportedSourceAreNeverJudged) {
    const ThresholdRule temperature = rule(M::cpuTemperature, 95);
    const ThresholdRule pressure = rule(M::thermalPressure, 2);
    const ThresholdRule memory = rule(M::memoryPressure, 80);  // its family failed: judged, no reading
    const ThresholdRule cpu = rule(M::cpuUsage, 90);
    startGranted({temperature, pressure, memory, cpu});
    SystemSnapshot s = cpuAt(0.99);
    s.thermal = MetricFailure::unsupported("This machine has no thermal sensors.");
    s.memory = MetricFailure::failed("read failed");
    publish(s);
    ASSERT_EQ(center.added().size(), 1u);
    EXPECT_EQ(center.added()[0].identifier, ThresholdMonitor::identifier(cpu.id));
    const auto& states = monitor->evaluator().states();
    EXPECT_FALSE(states.contains(temperature.id));
    EXPECT_FALSE(states.contains(pressure.id));
    EXPECT_TRUE(states.contains(memory.id));
}

// 8'200'000'000 root bytes read as 8.2 GB, below 10, and 0.95 reads as 95, above 90, so both rules
// post in rule order. The disabled rule would also breach at 50, but it is skipped and keeps no
// state. The body rounds to 8 GB, while the log keeps 8.2.
TEST_F(ThresholdMonitorTest, TwoRulesAlertInRuleOrder) {
    const ThresholdRule disk = rule(M::diskFree, 10);
    const ThresholdRule disabled = [] {
        ThresholdRule r = rule(M::cpuUsage, 50);
        r.isEnabled = false;
        return r;
    }();
    const ThresholdRule cpu = rule(M::cpuUsage, 90);
    startGranted({disk, disabled, cpu});
    SystemSnapshot s = cpuAt(0.95);
    s.disk = DiskSnapshot{.volumes = {VolumeInfo{.availableBytes = 8'200'000'000, .isRoot = true}}};
    publish(s);
    ASSERT_EQ(center.added().size(), 2u);
    EXPECT_EQ(center.added()[0],
              (NotificationCenterFake::Added{ThresholdMonitor::identifier(disk.id),
                                             {"Startup disk is running out of space",
                                              "8 GB free on the startup disk, below your 10 GB threshold.", true}}));
    EXPECT_EQ(center.added()[1].identifier, ThresholdMonitor::identifier(cpu.id));
    EXPECT_NE(center.added()[0].identifier, center.added()[1].identifier);
    EXPECT_FALSE(monitor->evaluator().states().contains(disabled.id));
    EXPECT_EQ(log.messages(), (Lines{"notification posted metric=diskFree value=8.2 threshold=10.0",
                                     "notification posted metric=cpuUsage value=95.0 threshold=90.0"}));
}

// The cooldown begun at 0 would still silence the rule at 10 s. Disabling drops that memory, so on
// re-enabling, the last snapshot's 98% is judged as a fresh breach.
TEST_F(ThresholdMonitorTest, DisablingARuleForgetsItsCooldown) {
    const ThresholdRule cpu = rule(M::cpuUsage, 90, 0, 900);
    startGranted({cpu});
    publish(cpuAt(0.99));
    time.advance(10);
    publish(cpuAt(0.98));
    ASSERT_EQ(center.added().size(), 1u);  // cooling down
    store->update([](Settings& s) { s.notifications.rules[0].isEnabled = false; });
    time.runUntilIdle();
    store->update([](Settings& s) { s.notifications.rules[0].isEnabled = true; });
    time.runUntilIdle();
    // The settings change itself judged the rule again, with a fresh memory.
    EXPECT_EQ(center.added().size(), 2u);
}

// A second start while running adds no loop: one snapshot raises the count by exactly one, not
// two.
TEST_F(ThresholdMonitorTest, StartTwiceRunsOneLoop) {
    const ThresholdRule cpu = rule(M::cpuUsage, 90);
    startGranted({cpu});
    monitor->start();
    time.runUntilIdle();
    const auto count = monitor->evaluationCount();
    publish(cpuAt(0.5));
    EXPECT_EQ(monitor->evaluationCount(), count + 1);
}

// Stopping clears rule memory, resets the authority to undetermined and clears the centre's
// delegate. After that, neither snapshots nor settings changes evaluate.
TEST_F(ThresholdMonitorTest, StopForgetsAndResetsTheAuthority) {
    const ThresholdRule cpu = rule(M::cpuUsage, 90, 0, 900);
    startGranted({cpu});
    EXPECT_TRUE(monitor->isRunning());
    publish(cpuAt(0.99));
    ASSERT_EQ(center.added().size(), 1u);

    monitor->stop();
    EXPECT_FALSE(monitor->isRunning());
    EXPECT_TRUE(monitor->evaluator().states().empty());
    EXPECT_EQ(authority.state(), State::undetermined);
    EXPECT_EQ(center.delegate(), nullptr);
    const auto count = monitor->evaluationCount();
    publish(cpuAt(0.97));
    setEnabled(true);
    store->update([](Settings& s) { s.notifications.rules[0].threshold = 91; });
    time.runUntilIdle();
    EXPECT_EQ(monitor->evaluationCount(), count);

    // A new loop asks again and, with empty memory, alerts at once.
    monitor->start();
    time.runUntilIdle();
    // The reset authority asks again, which is the second request overall.
    EXPECT_EQ(center.requestCount(), 2);
    center.answer(true);
    publish(cpuAt(0.99));
    EXPECT_EQ(center.added().size(), 2u);
}

// A settings change and an ingest queued before a single drain coalesce into one evaluation.
// ingest is called directly, not through publish, so nothing drains between them.
TEST_F(ThresholdMonitorTest, ABurstOfChangesWakesOnce) {
    startGranted({rule(M::cpuUsage, 90)});
    const auto count = monitor->evaluationCount();
    store->update([](Settings& s) { s.notifications.rules[0].threshold = 80; });
    SystemSnapshot s = cpuAt(0.2);
    s.capturedAt = WallClock::now();
    engine->ingest(s);
    time.runUntilIdle();
    EXPECT_EQ(monitor->evaluationCount(), count + 1);
}

// Destroying the monitor before its first turn runs leaves that turn doing nothing, so no
// permission request is made even when a breaching snapshot follows.
TEST_F(ThresholdMonitorTest, AMonitorGoneBeforeItsLoopBeganDoesNothing) {
    setNotifications(true, {rule(M::cpuUsage, 90)});
    monitor->start();
    monitor.reset();
    time.runUntilIdle();
    publish(cpuAt(0.99));
    EXPECT_EQ(center.requestCount(), 0);
}

}  // namespace
}  // namespace corvane
