#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Sampling/SamplingCore.h"
#include "tests/Support/ScriptedSources.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;
using testing::ScriptedSamplingSources;
using Activity = SamplingActivity;
using Lines = std::vector<std::string>;
using Times = std::vector<double>;

CPUSnapshot cpuBusy(double busy) {
    CPUSnapshot snapshot;
    snapshot.total = CPULoad{busy, 0, 1 - busy, 0};
    return snapshot;
}

MemorySnapshot memoryUnder(double pressureFraction) {
    MemorySnapshot snapshot;
    snapshot.pressureFraction = pressureFraction;
    return snapshot;
}

CollectorSet allBut(std::initializer_list<CollectorID> excluded) {
    CollectorSet set = allCollectors();
    for (auto id : excluded) set.erase(id);
    return set;
}

using TimerShape = std::pair<Duration, Duration>;  // period, leeway

TimerShape timerOf(double periodSeconds, int64_t leewayMilliseconds) {
    return {durationFromSeconds(periodSeconds), milliseconds(leewayMilliseconds)};
}

const Lines kEveryCollectExceptProcesses = {"collect system", "collect cpu",     "collect memory",
                                            "collect gpu",    "collect network", "collect disk",
                                            "collect power",  "collect thermal"};

// Every scripted source answers a value unless a test says otherwise; the core
// runs on virtual time, so every timing rule is checked to the instant.
class SamplingCoreTest : public ::testing::Test {
protected:
    SamplingCoreTest() { sources.answerValues(); }
    ~SamplingCoreTest() override {
        core.reset();
        time.runUntilIdle();
    }

    SamplingCore& makeCore() {
        core.reset();
        time.runUntilIdle();
        core = std::make_unique<SamplingCore>(
            sources.factory(), mainQueue, [this](const SystemSnapshot& s) { snapshots.push_back(s); },
            time.makeExecutor());
        return *core;
    }

    // Runs what is queued now, then moves time on in steps; returns, for every
    // trace line ("collect cpu", "stop disk" …), the offsets at which it occurred.
    std::map<std::string, Times> run(double seconds, double step = 1.0) {
        std::map<std::string, Times> timeline;
        size_t seen = sources.trace->size();
        const auto note = [&](double at) {
            for (; seen < sources.trace->size(); ++seen) timeline[(*sources.trace)[seen]].push_back(at);
        };
        time.runUntilIdle();
        note(0);
        const auto steps = std::llround(seconds / step);
        for (long long i = 1; i <= steps; ++i) {
            time.advance(step);
            note(static_cast<double>(i) * step);
        }
        return timeline;
    }

    // The trace lines produced by the work queued now.
    Lines settle() {
        const size_t from = sources.trace->size();
        time.runUntilIdle();
        return Lines(sources.trace->begin() + static_cast<std::ptrdiff_t>(from), sources.trace->end());
    }

    // Moves time on to the start of the next wall-clock minute.
    void alignToMinute() {
        const auto intoMinute = unixSeconds(time.wallNow()) % 60;
        if (intoMinute != 0) time.advance(static_cast<double>(60 - intoMinute));
    }

    // The one timer's period and leeway, or nothing when there is no timer.
    std::optional<TimerShape> timer() const {
        const auto timers = time.activeTimers();
        EXPECT_LE(timers.size(), 1u);
        if (timers.empty()) return std::nullopt;
        return std::make_pair(timers[0].period, timers[0].leeway);
    }

    VirtualTime time;
    ScriptedSamplingSources sources;
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::vector<SystemSnapshot> snapshots;
    std::unique_ptr<SamplingCore> core;
};

Lines collectLines(const Lines& lines) {
    Lines result;
    for (const auto& line : lines)
        if (line.starts_with("collect ")) result.push_back(line);
    return result;
}

TEST_F(SamplingCoreTest, TimerPeriodAndLeewayFollowIntervalAndActivity) {
    struct Case {
        double requestedInterval;
        Activity activity;
        std::optional<TimerShape> expected;
    };
    const Case cases[] = {
        {2.0, Activity::menuBar, timerOf(2, 500)},
        {2.0, Activity::desktopWidget, timerOf(2, 500)},
        {2.0, Activity::panel, timerOf(2, 500)},
        {2.0, Activity::occluded, timerOf(8, 2000)},
        {0.5, Activity::menuBar, timerOf(0.5, 125)},
        {0.2, Activity::menuBar, timerOf(0.5, 125)},  // clamped up
        {0.5, Activity::occluded, timerOf(2, 500)},
        {0.5003, Activity::menuBar, timerOf(0.5003, 125)},  // 125.075 ms, truncated
        {60.0, Activity::menuBar, timerOf(60, 15000)},
        {120.0, Activity::occluded, timerOf(240, 60000)},  // clamped down
        {std::numeric_limits<double>::quiet_NaN(), Activity::menuBar, timerOf(2, 500)},
        {2.0, Activity::suspended, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.requestedInterval) + " s, activity " +
                     std::to_string(rawValue(c.activity)));
        auto& sampling = makeCore();
        sampling.apply({c.requestedInterval, allCollectors(), false});
        sampling.setActivity(c.activity);
        sampling.start();
        time.runUntilIdle();
        EXPECT_EQ(timer(), c.expected);
    }
}

TEST_F(SamplingCoreTest, StartingTwiceMakesOneTimerAndOneInitialPass) {
    auto& sampling = makeCore();
    sampling.start();
    sampling.start();
    EXPECT_EQ(collectLines(settle()), kEveryCollectExceptProcesses);
    EXPECT_EQ(time.activeTimers().size(), 1u);
    EXPECT_EQ(snapshots.size(), 1u);
    // A later start leaves the running timer alone: it still fires at 2 s, not 3 s.
    time.advance(1);
    sampling.start();
    auto timeline = run(2);
    EXPECT_EQ(timeline["collect cpu"], (Times{1}));
}

TEST_F(SamplingCoreTest, FirstPassStartsAndReadsEverySourceInVisitOrder) {
    makeCore().start();
    EXPECT_EQ(settle(), (Lines{"start system", "collect system", "start cpu", "collect cpu", "start memory",
                               "collect memory", "start gpu", "collect gpu", "start network", "collect network",
                               "start disk", "collect disk", "start power", "collect power", "start thermal",
                               "collect thermal"}));
    EXPECT_EQ(sources.cpu->contexts.at(0), (SampleContext{0.0, true, Activity::menuBar, false}));
}

TEST_F(SamplingCoreTest, EachPassReadsOnlyTheSourcesThatAreDue) {
    auto& sampling = makeCore();
    sampling.apply({1.0, allCollectors(), false});
    sampling.start();
    auto timeline = run(20);
    Times everySecond, everySecondSecond, everyFifth, everyThird;
    for (int t = 0; t <= 20; ++t) everySecond.push_back(t);
    for (int t = 0; t <= 20; t += 2) everySecondSecond.push_back(t);
    for (int t = 0; t <= 20; t += 5) everyFifth.push_back(t);
    for (int t = 0; t <= 20; t += 3) everyThird.push_back(t);
    EXPECT_EQ(timeline["collect system"], (Times{0}));  // 30 s
    EXPECT_EQ(timeline["collect cpu"], everySecond);
    EXPECT_EQ(timeline["collect memory"], everySecond);
    EXPECT_EQ(timeline["collect gpu"], everySecond);
    EXPECT_EQ(timeline["collect network"], everySecond);
    EXPECT_EQ(timeline["collect disk"], everySecondSecond);  // 2 s
    EXPECT_EQ(timeline["collect power"], everyFifth);        // 5 s
    EXPECT_EQ(timeline["collect thermal"], everyThird);      // 3 s
    EXPECT_TRUE(timeline["collect processes"].empty());      // idle machine, no panel
    // A longer base interval slows every source; a source's own longer interval still counts.
    sampling.apply({4.0, allCollectors(), false});
    timeline = run(12);
    EXPECT_EQ(timeline["collect cpu"], (Times{4, 8, 12}));
    EXPECT_EQ(timeline["collect disk"], (Times{4, 8, 12}));
    EXPECT_EQ(timeline["collect power"], (Times{8}));  // 4.5 s: not yet at 4, and only 4 s again at 12
}

TEST_F(SamplingCoreTest, PublishesOneSnapshotPerPassInWhichSomethingChanged) {
    // Loads below the peak-witness threshold keep the process source out of it.
    sources.cpu->script = {cpuBusy(0.05), cpuBusy(0.05), cpuBusy(0.07)};
    sources.cpu->fallback = cpuBusy(0.07);
    sources.disk->fallback = DiskSnapshot{.readBytesPerSecond = 42};
    sources.power->script = {PowerSnapshot{.hasBattery = true}};
    sources.power->fallback = MetricFailure::failed("/sys/class/power_supply is missing");
    auto& sampling = makeCore();
    sampling.apply({1.0, allCollectors(), false});
    sampling.start();
    time.runUntilIdle();
    ASSERT_EQ(snapshots.size(), 1u);
    const SystemSnapshot first = snapshots[0];
    EXPECT_EQ(first.cpu, MetricState<CPUSnapshot>(cpuBusy(0.05)));
    EXPECT_EQ(first.disk, MetricState<DiskSnapshot>(DiskSnapshot{.readBytesPerSecond = 42}));
    EXPECT_EQ(first.system, MetricState<SystemInfoSnapshot>(SystemInfoSnapshot{}));
    EXPECT_EQ(first.processes, MetricState<ProcessSnapshot>::pending());  // never visited
    EXPECT_FALSE(first.processesSampled);
    EXPECT_EQ(first.capturedInstant, time.now());
    EXPECT_EQ(first.capturedAt, time.wallNow());

    time.advance(1);  // cpu reads the same load again: nothing to publish
    EXPECT_EQ(snapshots.size(), 1u);
    time.advance(1);  // cpu changes; power, not read in this pass, keeps its last reading
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[1].cpu, MetricState<CPUSnapshot>(cpuBusy(0.07)));
    EXPECT_EQ(snapshots[1].power, MetricState<PowerSnapshot>(PowerSnapshot{.hasBattery = true}));
    EXPECT_EQ(snapshots[1].disk, first.disk);
    EXPECT_EQ(snapshots[1].capturedInstant, time.now());
    time.advance(3);  // power fails at 5 s: a change
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(snapshots[2].power.failure()->kind(), MetricFailure::Kind::failed);
}

TEST_F(SamplingCoreTest, FirstPassWhereEverySourceIsPendingPublishesNothing) {
    ScriptedSamplingSources pendingSources;
    sources = pendingSources;  // nothing scripted: every source answers pending
    makeCore().start();
    EXPECT_EQ(collectLines(settle()), kEveryCollectExceptProcesses);
    EXPECT_TRUE(snapshots.empty());
}

TEST_F(SamplingCoreTest, FailuresBackOffAndUnsupportedRetires) {
    struct Case {
        const char* name;
        MetricState<CPUSnapshot> reading;
        Times reads;
        Times stops;
    };
    Times everySecond;
    for (int t = 0; t <= 31; ++t) everySecond.push_back(t);
    const Case cases[] = {
        {"failed", MetricFailure::failed("processor ticks unreadable (/proc/stat)"), {0, 2, 6, 14, 30}, {}},
        {"denied", MetricFailure::denied("no access"), {0, 2, 6, 14, 30}, {}},
        {"unsupported", MetricFailure::unsupported("no such counters"), {0}, {0}},
        {"pending", MetricState<CPUSnapshot>::pending(), everySecond, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sources.cpu->fallback = c.reading;
        auto& sampling = makeCore();
        sampling.apply({1.0, allCollectors(), false});
        sampling.start();
        auto timeline = run(31);
        EXPECT_EQ(timeline["collect cpu"], c.reads);
        EXPECT_EQ(timeline["stop cpu"], c.stops);
        EXPECT_EQ(timeline["collect memory"], everySecond);  // one source's trouble is its own
    }
}

TEST_F(SamplingCoreTest, ForcedPassReadsThroughABackOffButNeverARetiredSource) {
    sources.cpu->fallback = MetricFailure::failed("boom");
    sources.gpu->fallback = MetricFailure::unsupported("No graphics device under /sys/class/drm");
    sources.memory->script = {memoryUnder(0.1), memoryUnder(0.2)};
    auto& sampling = makeCore();
    sampling.start();
    time.advance(1);
    snapshots.clear();
    sampling.sampleNow();
    const Lines lines = collectLines(settle());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "collect cpu"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "collect gpu"), lines.end());
    // The retired source's failure goes on being published.
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots.back().gpu,
              MetricState<GPUSnapshot>(MetricFailure::unsupported("No graphics device under /sys/class/drm")));
}

TEST_F(SamplingCoreTest, OccludedSamplesFourTimesLessOften) {
    auto& sampling = makeCore();
    sampling.setActivity(Activity::occluded);
    sampling.start();
    auto timeline = run(24);
    EXPECT_EQ(timeline["collect cpu"], (Times{0, 8, 16, 24}));
    EXPECT_EQ(timeline["collect disk"], (Times{0, 8, 16, 24}));
    EXPECT_EQ(timeline["collect power"], (Times{0, 24}));  // 4 × 5 s × 0.9 = 18 s
    EXPECT_EQ(sources.cpu->contexts.back().activity, Activity::occluded);
}

TEST_F(SamplingCoreTest, SuspendedStopsTheTimerAndReadsNothingButKeepsSourcesStarted) {
    auto& sampling = makeCore();
    sampling.start();
    time.runUntilIdle();
    sampling.setActivity(Activity::suspended);
    time.runUntilIdle();
    EXPECT_EQ(timer(), std::nullopt);
    const size_t published = snapshots.size();
    sampling.sampleNow();
    sampling.apply({1.0, allBut({CollectorID::system}), true});
    sampling.setThermalPressure(ThermalPressure::serious);
    sampling.setThermalPressure(ThermalPressure::nominal);
    auto timeline = run(60);
    EXPECT_EQ(collectLines(*sources.trace), kEveryCollectExceptProcesses);  // the start pass only
    EXPECT_TRUE(timeline["start cpu"].empty());
    EXPECT_TRUE(timeline["stop cpu"].empty());  // suspension stops no source…
    EXPECT_EQ(timeline["stop system"], (Times{0}));  // …only leaving the enabled set does
    EXPECT_EQ(snapshots.size(), published);
    EXPECT_EQ(timer(), std::nullopt);
}

TEST_F(SamplingCoreTest, ResumingResetsEverySourceAndForcesAWakePass) {
    sources.cpu->fallback = MetricFailure::failed("boom");  // backing off when suspended
    auto& sampling = makeCore();
    sampling.start();
    time.advance(3);
    sampling.setActivity(Activity::suspended);
    time.advance(7);
    const size_t cpuReads = sources.cpu->contexts.size();
    sampling.setActivity(Activity::menuBar);
    const Lines lines = settle();
    EXPECT_EQ(collectLines(lines), kEveryCollectExceptProcesses);
    for (const auto& line : lines) EXPECT_FALSE(line.starts_with("start ") || line.starts_with("stop ")) << line;
    const SampleContext woke{0.0, true, Activity::menuBar, true};
    ASSERT_EQ(sources.cpu->contexts.size(), cpuReads + 1);
    EXPECT_EQ(sources.cpu->contexts.back(), woke);
    EXPECT_EQ(sources.system->contexts.back(), woke);
    EXPECT_EQ(sources.power->contexts.back(), woke);
    EXPECT_EQ(timer(), timerOf(2, 500));
    // The failure count started again from one: the cpu is next read 2 s later.
    auto timeline = run(6);
    EXPECT_EQ(timeline["collect cpu"], (Times{2, 6}));
    EXPECT_FALSE(sources.memory->contexts.back().didWakeFromSleep);
    EXPECT_FALSE(sources.memory->contexts.back().isFirstSample);
}

TEST_F(SamplingCoreTest, WakeNoticeWaitsForTheNextTimerPass) {
    auto& sampling = makeCore();
    sampling.start();
    time.advance(1);
    sampling.noteWakeFromSleep();
    EXPECT_TRUE(settle().empty());
    auto timeline = run(1);  // the timer fires at 2 s
    for (const auto& line : kEveryCollectExceptProcesses) EXPECT_EQ(timeline[line], (Times{1})) << line;
    const SampleContext woke{0.0, true, Activity::menuBar, true};
    EXPECT_EQ(sources.system->contexts.back(), woke);
    EXPECT_EQ(sources.disk->contexts.back(), woke);
    time.advance(2);
    EXPECT_EQ(sources.cpu->contexts.back(), (SampleContext{2.0, false, Activity::menuBar, false}));
}

TEST_F(SamplingCoreTest, WhichRequestsForceAnImmediatePass) {
    // Started at 0 s with the default 2 s interval; at 1 s nothing is due, so a
    // forced pass reads every visited source and an unforced one only new ones.
    struct Case {
        const char* name;
        std::function<void(SamplingCore&)> before;  // at 0 s, after start
        std::function<void(SamplingCore&)> request;  // at 1 s
        Lines reads;
    };
    Lines everyCollect = kEveryCollectExceptProcesses;
    everyCollect.push_back("collect processes");
    const auto none = [](SamplingCore&) {};
    const Case cases[] = {
        {"panel opens", none, [](SamplingCore& c) { c.setActivity(Activity::panel); }, everyCollect},
        {"widget shows", none, [](SamplingCore& c) { c.setActivity(Activity::desktopWidget); },
         kEveryCollectExceptProcesses},
        {"menu bar hidden", none, [](SamplingCore& c) { c.setActivity(Activity::occluded); }, {}},
        {"same activity", none, [](SamplingCore& c) { c.setActivity(Activity::menuBar); }, {}},
        {"panel closes", [](SamplingCore& c) { c.setActivity(Activity::panel); },
         [](SamplingCore& c) { c.setActivity(Activity::menuBar); }, {}},
        {"refresh", none, [](SamplingCore& c) { c.sampleNow(); }, kEveryCollectExceptProcesses},
        {"serious to nominal", [](SamplingCore& c) { c.setThermalPressure(ThermalPressure::serious); },
         [](SamplingCore& c) { c.setThermalPressure(ThermalPressure::nominal); }, kEveryCollectExceptProcesses},
        {"critical to fair", [](SamplingCore& c) { c.setThermalPressure(ThermalPressure::critical); },
         [](SamplingCore& c) { c.setThermalPressure(ThermalPressure::fair); }, kEveryCollectExceptProcesses},
        {"fair to nominal", [](SamplingCore& c) { c.setThermalPressure(ThermalPressure::fair); },
         [](SamplingCore& c) { c.setThermalPressure(ThermalPressure::nominal); }, {}},
        {"serious to critical", [](SamplingCore& c) { c.setThermalPressure(ThermalPressure::serious); },
         [](SamplingCore& c) { c.setThermalPressure(ThermalPressure::critical); }, {}},
        {"nominal to serious", none, [](SamplingCore& c) { c.setThermalPressure(ThermalPressure::serious); }, {}},
        {"source added", [](SamplingCore& c) { c.setEnabledSources(allBut({CollectorID::gpu})); },
         [](SamplingCore& c) { c.setEnabledSources(allCollectors()); }, {"collect gpu"}},
        {"source added by configuration",
         [](SamplingCore& c) { c.apply({2.0, allBut({CollectorID::gpu}), false}); },
         [](SamplingCore& c) { c.apply({2.0, allCollectors(), false}); }, {"collect gpu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& sampling = makeCore();
        sampling.start();
        c.before(sampling);
        time.advance(1);
        c.request(sampling);
        EXPECT_EQ(collectLines(settle()), c.reads);
    }
}

// The processor and network sources measure over the time since their last
// reading, as the real collectors do: within a few milliseconds of it no
// processor tick has accrued and no rate has a usable interval, and they fail.
// A forced pass that lands right after a timer pass must not publish that: it
// reads those sources once their minimum spacing has passed, under the new
// activity, and reads at once what it has not read lately.
TEST_F(SamplingCoreTest, AForcedPassRightAfterATimerPassWaitsForTheMinimumSpacing) {
    sources.cpu->answer = [](const SampleContext& c) -> MetricState<CPUSnapshot> {
        if (!c.isFirstSample && c.elapsed < 0.01) return MetricFailure::failed("no CPU ticks accrued since last sample");
        return cpuBusy(0.05);
    };
    sources.network->answer = [](const SampleContext& c) -> MetricState<NetworkSnapshot> {
        if (!c.isFirstSample && !(c.elapsed > 0.001))
            return MetricFailure::failed("no usable sampling interval (elapsed 0.0005s)");
        return NetworkSnapshot{.downloadBytesPerSecond = c.elapsed};
    };
    struct Case {
        const char* name;
        std::function<void(SamplingCore&)> before;   // at 0 s, after start
        std::function<void(SamplingCore&)> request;  // half a millisecond after the timer pass at 4 s
        Activity activity;                           // under which the put-off readings are taken
        bool readsProcessesAtOnce;
    };
    const auto none = [](SamplingCore&) {};
    const Case cases[] = {
        {"the widget shows", none, [](SamplingCore& c) { c.setActivity(Activity::desktopWidget); },
         Activity::desktopWidget, false},
        {"the panel opens", none, [](SamplingCore& c) { c.setActivity(Activity::panel); }, Activity::panel, true},
        {"the panel closes over the widget", [](SamplingCore& c) { c.setActivity(Activity::panel); },
         [](SamplingCore& c) { c.setActivity(Activity::desktopWidget); }, Activity::desktopWidget, false},
        {"a refresh", none, [](SamplingCore& c) { c.sampleNow(); }, Activity::menuBar, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& sampling = makeCore();
        sampling.start();
        c.before(sampling);
        time.advance(4);  // the timer pass at 4 s reads both sources
        const size_t cpuReads = sources.cpu->contexts.size();
        const size_t processReads = sources.processes->contexts.size();
        time.advance(0.0005);
        snapshots.clear();
        c.request(sampling);
        const Lines atOnce = collectLines(settle());
        EXPECT_EQ(std::count(atOnce.begin(), atOnce.end(), "collect processes"), c.readsProcessesAtOnce ? 1 : 0);
        EXPECT_EQ(std::count(atOnce.begin(), atOnce.end(), "collect cpu"), 0);
        EXPECT_EQ(std::count(atOnce.begin(), atOnce.end(), "collect network"), 0);
        if (c.readsProcessesAtOnce) EXPECT_EQ(sources.processes->contexts.size(), processReads + 1);

        // Put off until a quarter of a second after the timer pass, then read.
        time.advance(0.2);
        EXPECT_EQ(sources.cpu->contexts.size(), cpuReads);
        time.advance(0.1);
        ASSERT_EQ(sources.cpu->contexts.size(), cpuReads + 1);
        EXPECT_EQ(sources.cpu->contexts.back(), (SampleContext{0.25, false, c.activity, false}));
        EXPECT_EQ(sources.network->contexts.back(), (SampleContext{0.25, false, c.activity, false}));
        time.advance(1);
        for (const SystemSnapshot& snapshot : snapshots) {
            EXPECT_TRUE(snapshot.cpu.isAvailable()) << snapshot.cpu.failure()->message();
            EXPECT_TRUE(snapshot.network.isAvailable()) << snapshot.network.failure()->message();
        }
        EXPECT_FALSE(snapshots.empty());
        EXPECT_EQ(time.activeTimers().size(), 1u) << "the put-off pass fires once";
    }
}

TEST_F(SamplingCoreTest, ThermalPressureSlowsOnlyGraphicsDiskAndProcesses) {
    auto& sampling = makeCore();
    sampling.setThermalPressure(ThermalPressure::serious);
    sampling.start();
    auto timeline = run(12);
    EXPECT_EQ(timeline["collect disk"], (Times{0, 6, 12}));   // 3 × 2 s × 0.9 = 5.4 s
    EXPECT_EQ(timeline["collect gpu"], (Times{0, 6, 12}));    // 3 × 2 s × 0.9 = 5.4 s
    EXPECT_EQ(timeline["collect cpu"], (Times{0, 2, 4, 6, 8, 10, 12}));
    EXPECT_EQ(timeline["collect thermal"], (Times{0, 4, 8, 12}));  // its own 3 s
    sampling.setThermalPressure(ThermalPressure::critical);
    timeline = run(20);
    EXPECT_EQ(timeline["collect disk"], (Times{10, 20}));  // 5 × 2 s × 0.9 = 9 s
}

TEST_F(SamplingCoreTest, PeakWitnessVisitsProcessesOncePerBusyMinutePlusAFollowUp) {
    struct Case {
        const char* name;
        double interval;
        MetricState<CPUSnapshot> cpu;
        MetricState<MemorySnapshot> memory;
        CollectorSet enabled;
        Times reads;
    };
    const CollectorSet all = allCollectors();
    const MetricState<CPUSnapshot> cpuPending = MetricState<CPUSnapshot>::pending();
    const MetricState<MemorySnapshot> memoryPending = MetricState<MemorySnapshot>::pending();
    const Case cases[] = {
        // At 1 s the follow-up comes before the slot is due (1.8 s) and reads nothing.
        {"busy, 1 s", 1.0, cpuBusy(0.3), memoryUnder(0), all, {0, 60, 120}},
        {"busy, 2 s", 2.0, cpuBusy(0.3), memoryUnder(0), all, {0, 2, 60, 62, 120, 122}},
        {"at the busy threshold", 2.0, cpuBusy(0.1), memoryUnder(0), all, {0, 2, 60, 62, 120, 122}},
        {"quiet", 2.0, cpuBusy(0.05), memoryUnder(0.5), all, {}},
        {"quiet, memory under pressure", 2.0, cpuBusy(0.05), memoryUnder(0.6), all, {0, 2, 60, 62, 120, 122}},
        {"no cpu reading, memory under pressure", 2.0, cpuPending, memoryUnder(0.7), all,
         {0, 2, 60, 62, 120, 122}},
        {"no readings at all", 2.0, cpuPending, memoryPending, all, {}},
        {"processes not wanted", 2.0, cpuBusy(0.9), memoryUnder(0.9), allBut({CollectorID::processes}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sources.cpu->fallback = c.cpu;
        sources.memory->fallback = c.memory;
        auto& sampling = makeCore();
        alignToMinute();
        sampling.apply({c.interval, c.enabled, false});
        sampling.start();
        auto timeline = run(130);
        EXPECT_EQ(timeline["collect processes"], c.reads);
    }
}

TEST_F(SamplingCoreTest, WitnessReadingIsAFirstSampleAndMarkedInTheSnapshot) {
    sources.cpu->script = {cpuBusy(0.5), cpuBusy(0.6), cpuBusy(0.7)};
    sources.cpu->fallback = cpuBusy(0.7);
    sources.processes->script = {ProcessSnapshot{.totalProcessCount = 1}, ProcessSnapshot{.totalProcessCount = 2},
                                 ProcessSnapshot{.totalProcessCount = 3}};
    const Instant origin = time.now();
    makeCore().start();
    run(60);
    ASSERT_EQ(sources.processes->contexts.size(), 3u);
    EXPECT_TRUE(sources.processes->contexts[0].isFirstSample);
    EXPECT_EQ(sources.processes->contexts[1], (SampleContext{2.0, false, Activity::menuBar, false}));
    EXPECT_TRUE(sources.processes->contexts[2].isFirstSample);
    // Published at 0 s (witness), 2 s (follow-up), 4 s (cpu changed, processes not
    // visited: the last list stays, unmarked) and 60 s (the next minute's witness).
    struct Published {
        double at;
        bool processesSampled;
        int64_t processCount;
        bool operator==(const Published&) const = default;
    };
    std::vector<Published> published;
    for (const auto& snapshot : snapshots)
        published.push_back({seconds(snapshot.capturedInstant - origin), snapshot.processesSampled,
                             snapshot.processes.value()->totalProcessCount});
    EXPECT_EQ(published, (std::vector<Published>{{0, true, 1}, {2, true, 2}, {4, false, 2}, {60, true, 3}}));
}

TEST_F(SamplingCoreTest, ThePanelReadsProcessesWheneverDueAndTheWitnessIsNotAsked) {
    sources.processes->script = {ProcessSnapshot{.totalProcessCount = 1}, ProcessSnapshot{.totalProcessCount = 2}};
    sources.processes->fallback = ProcessSnapshot{.totalProcessCount = 2};
    auto& sampling = makeCore();
    sampling.setActivity(Activity::panel);
    sampling.start();
    auto timeline = run(8);
    // Opening the panel forced a pass at 0 s; the start pass then finds nothing due.
    EXPECT_EQ(timeline["collect processes"], (Times{0, 2, 4, 6, 8}));
    ASSERT_GE(snapshots.size(), 2u);
    EXPECT_TRUE(snapshots[0].processesSampled);
    EXPECT_TRUE(snapshots[1].processesSampled);
    EXPECT_EQ(snapshots[1].processes.value()->totalProcessCount, 2);
}

TEST_F(SamplingCoreTest, WithoutProcessesAWitnessVisitReadsNothing) {
    sources.cpu->fallback = cpuBusy(0.8);
    auto& sampling = makeCore();
    sampling.apply({2.0, allBut({CollectorID::processes}), false});
    sampling.start();
    run(4);
    EXPECT_TRUE(sources.processes->contexts.empty());
    ASSERT_FALSE(snapshots.empty());
    for (const auto& snapshot : snapshots) EXPECT_FALSE(snapshot.processesSampled);
}

TEST_F(SamplingCoreTest, ApplyingTheSameConfigurationDoesNothing) {
    auto& sampling = makeCore();
    sampling.start();
    time.advance(1.9);  // the cpu is due (1.8 s); the timer fires at 2 s
    sampling.apply({2.0, allCollectors(), false});
    sampling.setBaseInterval(2.0);
    auto timeline = run(0.1, 0.1);
    // Read by the old timer: no pass of its own at 1.9 s, no timer moved to 3.9 s.
    EXPECT_EQ(timeline["collect cpu"], (Times{0.1}));
    // Intervals compare as clamped: 61 s is the 60 s in force.
    sampling.apply({120, allCollectors(), false});
    time.advance(30);
    sampling.apply({61, allCollectors(), false});
    sampling.setBaseInterval(90);
    timeline = run(60);
    EXPECT_EQ(timeline["collect cpu"], (Times{30}));  // the timer set at 2 s fires at 62 s, not 92 s
    EXPECT_TRUE(sources.publicIPSwitchCalls->empty());
}

TEST_F(SamplingCoreTest, PublicAddressSwitchFollowsTheConfiguration) {
    auto& sampling = makeCore();
    sampling.start();
    time.advance(1.9);  // cpu, memory, gpu, network and disk are due (1.8 s); the timer fires at 2 s
    sampling.apply({2.0, allCollectors(), true});
    EXPECT_EQ(collectLines(settle()),
              (Lines{"collect cpu", "collect memory", "collect gpu", "collect network", "collect disk"}));
    EXPECT_EQ(*sources.publicIPSwitchCalls, (std::vector<bool>{true}));
    sampling.apply({2.0, allCollectors(), true});
    time.runUntilIdle();
    EXPECT_EQ(*sources.publicIPSwitchCalls, (std::vector<bool>{true}));
    time.advance(1.9);  // 3.8 s: the cpu is due again, the timer fires at 4 s
    // The direct switch passes the flag on whether or not it changed, and runs no pass.
    sampling.setPublicIPLookupEnabled(false);
    sampling.setPublicIPLookupEnabled(false);
    EXPECT_TRUE(settle().empty());
    EXPECT_EQ(*sources.publicIPSwitchCalls, (std::vector<bool>{true, false, false}));
    // It also stored the flag: the same flag through a configuration changes nothing.
    sampling.apply({2.0, allCollectors(), false});
    EXPECT_TRUE(settle().empty());
    EXPECT_EQ(*sources.publicIPSwitchCalls, (std::vector<bool>{true, false, false}));
}

TEST_F(SamplingCoreTest, ConfigurationBeforeStartSuspendsAndSwitchesButReadsNothing) {
    auto& sampling = makeCore();
    sampling.apply({1.0, allBut({CollectorID::power}), true});
    EXPECT_TRUE(settle().empty());
    EXPECT_EQ(*sources.publicIPSwitchCalls, (std::vector<bool>{true}));
    EXPECT_EQ(timer(), std::nullopt);
    sampling.start();
    const Lines lines = collectLines(settle());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "collect power"), lines.end());
    EXPECT_EQ(timer(), timerOf(1, 250));
}

TEST_F(SamplingCoreTest, RemovedSourcesStopInCreationOrderAndKeepTheirLastReading) {
    sources.disk->fallback = DiskSnapshot{.readBytesPerSecond = 7};
    auto& sampling = makeCore();
    sampling.start();
    time.advance(1);
    snapshots.clear();
    sampling.setEnabledSources(allBut({CollectorID::system, CollectorID::disk, CollectorID::cpu}));
    sources.memory->script = {memoryUnder(0.2)};  // something to publish in the pass that follows
    time.advance(1);
    const Lines stops = [&] {
        Lines result;
        for (const auto& line : *sources.trace)
            if (line.starts_with("stop ")) result.push_back(line);
        return result;
    }();
    EXPECT_EQ(stops, (Lines{"stop cpu", "stop disk", "stop system"}));
    ASSERT_FALSE(snapshots.empty());
    EXPECT_EQ(snapshots.back().disk, MetricState<DiskSnapshot>(DiskSnapshot{.readBytesPerSecond = 7}));
    const size_t diskReads = sources.disk->contexts.size();
    time.advance(10);
    EXPECT_EQ(sources.disk->contexts.size(), diskReads);
    // Enabled again, the source starts anew with a first sample.
    sampling.setEnabledSources(allCollectors());
    time.runUntilIdle();
    EXPECT_EQ(sources.disk->starts, 2);
    EXPECT_TRUE(sources.disk->contexts.back().isFirstSample);
}

TEST_F(SamplingCoreTest, BaseIntervalChangeReschedulesWithoutAPass) {
    auto& sampling = makeCore();
    sampling.start();
    time.advance(1.9);
    sampling.setBaseInterval(0.5);  // the cpu is due now, but no pass runs for it
    EXPECT_TRUE(settle().empty());
    EXPECT_EQ(timer(), timerOf(0.5, 125));
    // The old timer (2 s) is gone; the new one first fires half a second from now.
    auto timeline = run(0.5, 0.1);
    ASSERT_EQ(timeline["collect cpu"].size(), 1u);
    EXPECT_NEAR(timeline["collect cpu"].at(0), 0.5, 1e-9);
    sampling.setBaseInterval(5);
    EXPECT_EQ(timer(), timerOf(0.5, 125));  // queued, not yet run
    time.runUntilIdle();
    EXPECT_EQ(timer(), timerOf(5, 1250));
}

TEST_F(SamplingCoreTest, StopShutsEverySourceDownAndLaterRequestsDoNothing) {
    auto& sampling = makeCore();
    sampling.start();
    time.advance(3);
    const size_t published = snapshots.size();
    sampling.stop();
    EXPECT_EQ(settle(), (Lines{"stop cpu", "stop memory", "stop gpu", "stop network", "stop disk", "stop power",
                               "stop thermal", "stop system"}));
    EXPECT_EQ(timer(), std::nullopt);
    sampling.sampleNow();
    sampling.apply({1.0, allCollectors(), false});
    sampling.setEnabledSources(allBut({CollectorID::cpu}));
    sampling.setThermalPressure(ThermalPressure::critical);
    sampling.setThermalPressure(ThermalPressure::nominal);
    auto timeline = run(30);
    EXPECT_TRUE(timeline.empty());
    EXPECT_EQ(snapshots.size(), published);
    // Every family went back to pending: the same readings publish again after a restart.
    sampling.start();
    time.runUntilIdle();
    EXPECT_EQ(snapshots.size(), published + 1);
    EXPECT_TRUE(sources.memory->contexts.back().isFirstSample);
}

TEST_F(SamplingCoreTest, DroppingTheCoreLetsQueuedRequestsRunAndLeavesNoTimer) {
    auto& sampling = makeCore();
    sampling.start();
    time.advance(3);
    sampling.stop();
    core.reset();  // the stop request still holds the core
    EXPECT_EQ(sources.cpu->stops, 0);
    time.runUntilIdle();
    EXPECT_EQ(sources.cpu->stops, 1);
    EXPECT_TRUE(time.activeTimers().empty());
    EXPECT_EQ(sources.cpu.use_count(), 1);  // the sources went with the core
}

TEST_F(SamplingCoreTest, TheTimerAloneKeepsNoCoreAlive) {
    makeCore().start();
    time.advance(5);
    const size_t reads = sources.cpu->contexts.size();
    core.reset();
    EXPECT_TRUE(time.activeTimers().empty());
    EXPECT_EQ(sources.cpu.use_count(), 1);
    time.advance(10);
    EXPECT_EQ(sources.cpu->contexts.size(), reads);
}

TEST_F(SamplingCoreTest, EverySourceIsRequired) {
    const auto withoutNetwork = [base = sources.factory()] {
        auto all = base();
        all.network.reset();
        return all;
    };
    EXPECT_THROW(SamplingCore(withoutNetwork, mainQueue, nullptr, time.makeExecutor()), std::invalid_argument);
    EXPECT_THROW(SamplingCore(SamplingSourceFactory{}, mainQueue, nullptr, time.makeExecutor()),
                 std::invalid_argument);
    EXPECT_THROW(SamplingCore(sources.factory(), nullptr, nullptr, time.makeExecutor()), std::invalid_argument);
}

TEST(SamplingCoreStatics, ThermalCadenceMultiplierTable) {
    const std::pair<ThermalPressure, double> table[] = {{ThermalPressure::nominal, 1.0},
                                                        {ThermalPressure::fair, 1.0},
                                                        {ThermalPressure::serious, 3.0},
                                                        {ThermalPressure::critical, 5.0}};
    for (const auto& [pressure, multiplier] : table)
        EXPECT_EQ(SamplingCore::thermalCadenceMultiplier(pressure), multiplier) << label(pressure);
}

TEST(SamplingCoreStatics, IntervalClamp) {
    const std::pair<double, double> table[] = {{-1, 0.5},  {0.2, 0.5},  {0.5, 0.5}, {0.51, 0.51},
                                               {60, 60},   {60.01, 60}, {120, 60},
                                               {std::numeric_limits<double>::infinity(), 60},
                                               {std::numeric_limits<double>::quiet_NaN(), 2.0}};
    for (const auto& [requested, used] : table) EXPECT_EQ(SamplingCore::clampedInterval(requested), used) << requested;
}

}  // namespace
}  // namespace corvane
