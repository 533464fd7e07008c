/*
 * Tests CPUCollector, which answers pending on a first reading and afterwards builds a snapshot
 * from the tick deltas between two readings of per-processor user, system, idle and nice counters.
 * Most tests build the collector over four scripted fakes (processor ticks, system controls, load
 * averages, process table) on virtual time, then script the fakes between calls of start, collect
 * and stop. Separate tests call listPIDs directly, run the Linux backends end to end over a copied
 * fixture tree, and check the live machine. Across the tests the collector keeps three pieces of
 * state: the baseline reading, the core kinds resolved at start, and a thread count cached by
 * time.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "CorvaneKit/Collectors/CPUCollector.h"
#include "CorvaneKit/Collectors/PIDListing.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Platform/Fake/FakeProcessTable.h"
#include "CorvaneKit/Platform/Fake/FakeProcessorTicks.h"
#include "CorvaneKit/Platform/Fake/FakeSystemControls.h"
#include "CorvaneKit/Platform/Fake/FakeSystemLoad.h"
#include "CorvaneKit/Platform/KernelResult.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessTable.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessorTicks.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemLoad.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

using Ticks = std::vector<std::vector<uint32_t>>;  // per processor: user, system, idle, nice

// Any collect with isFirstSample set only records a baseline and answers pending.
SampleContext firstSample() { return SampleContext{.elapsed = 0, .isFirstSample = true}; }
// The panel's activity, in which the probe samples too: the only one that counts processes.
SampleContext later(SamplingActivity activity = SamplingActivity::panel) {
    // Elapsed is fixed at 1 and the activity defaults to the panel, so process listing happens
    // unless a test passes another activity.
    return SampleContext{.elapsed = 1, .isFirstSample = false, .activity = activity};
}
// An ordinary later context except for the wake flag, which alone makes the collection a baseline
// case.
SampleContext afterWake() {
    return SampleContext{.elapsed = 1, .isFirstSample = false, .activity = SamplingActivity::panel, .didWakeFromSleep = true};
}

// Normalises four tick deltas into the fractions a snapshot holds, so expectations can be written
// in raw ticks; load(60, 20, 100, 0) divides by 180 into 1/3, 1/9, 5/9 and 0. Every call here
// passes a nonzero sum.
CPULoad load(double user, double system, double idle, double nice) {
    const double t = user + system + idle + nice;
    return CPULoad{user / t, system / t, idle / t, nice / t};
}

// Shown after a failed value assertion, so a broken test prints why the collector refused.
std::string failureText(const MetricState<CPUSnapshot>& state) {
    return state.failure() ? state.failure()->text() : "(a value)";
}

// True only for the pending kind, not for an ordinary failure such as the no-ticks message.
bool isPending(const MetricState<CPUSnapshot>& state) {
    return state.failure() && state.failure()->kind() == MetricFailure::Kind::pending;
}

// A collector over scripted backends, on virtual time; the test keeps pointers
// to the fakes to script them.
class CPUCollectorTest : public ::testing::Test {
protected:
    // Five processes as pid, uid and thread count: root's 1, 80 and the user 501's three, the last
    // with no thread count. The thread zone gives 321 and two logical processors match the two-row
    // tick scripts, with no performance levels, so kinds stay unknown by default.
    CPUCollectorTest() {
        processes->processes = {{1, 0, 1}, {80, 0, 6}, {501, 501, 3}, {502, 501, 5}, {503, 501, std::nullopt}};
        processes->zones["threads"] = 321;
        controls->integers["hw.logicalcpu"] = 2;
    }

    // Takes the pending baseline of `before`, then collects against `after`.
    MetricState<CPUSnapshot> measure(const Ticks& before, const Ticks& after) {
        ticks->set(before);
        // The first collect must be pending; an unexpected value here is reported without stopping
        // the test.
        EXPECT_TRUE(isPending(collector.collect(firstSample())));
        ticks->set(after);
        return collector.collect(later());
    }

    // The collector is never handed this clock; tests advance it to get past the three-second
    // thread-count cache.
    VirtualTime time;
    // Declared before the collector so they exist when its initializer takes them; the collector
    // owns them afterwards and the raw pointers stay valid for the fixture's lifetime.
    FakeProcessorTicks* ticks = new FakeProcessorTicks;
    FakeSystemControls* controls = new FakeSystemControls;
    FakeSystemLoad* loadAverages = new FakeSystemLoad;
    FakeProcessTable* processes = new FakeProcessTable;
    CPUCollector collector{CPUCollector::Backends{std::unique_ptr<ProcessorTicks>(ticks),
                                                  std::unique_ptr<SystemControls>(controls),
                                                  std::unique_ptr<SystemLoad>(loadAverages),
                                                  std::unique_ptr<ProcessTable>(processes)}};
};

// The CPU collector identifies as the cpu source and asks for a one-second interval.
TEST_F(CPUCollectorTest, IsTheCPUSourceAtOneSecond) {
    EXPECT_EQ(collector.identifier(), CollectorID::cpu);
    EXPECT_EQ(collector.preferredInterval(), 1.0);
}

// Core 0 moves by 60, 20, 100, 0 and core 1 by 10, 10, 80, 0; the total is their sum, 70, 30, 180,
// 0. The load averages are the fake's defaults, five processes are listed, the thread count comes
// from the zone, and with no performance levels every kind is unknown and both cluster loads are
// absent.
TEST_F(CPUCollectorTest, PendingFirstThenTheLoadBetweenTwoReadings) {
    collector.start();
    const auto state = measure({{100, 50, 800, 10}, {0, 0, 0, 0}}, {{160, 70, 900, 10}, {10, 10, 80, 0}});
    ASSERT_TRUE(state.value()) << failureText(state);
    const CPUSnapshot& snapshot = *state.value();
    EXPECT_EQ(snapshot.perCore, (std::vector<CPULoad>{load(60, 20, 100, 0), load(10, 10, 80, 0)}));
    EXPECT_EQ(snapshot.total, load(70, 30, 180, 0));
    EXPECT_EQ(snapshot.loadAverage, (LoadAverage{0.5, 0.25, 0.125}));
    EXPECT_EQ(snapshot.processCount, 5);
    EXPECT_EQ(snapshot.threadCount, 321);
    EXPECT_EQ(snapshot.coreKinds, (std::vector<CoreKind>{CoreKind::unknown, CoreKind::unknown}));
    EXPECT_EQ(snapshot.performanceBusy, std::nullopt);
    EXPECT_EQ(snapshot.efficiencyBusy, std::nullopt);
}

// Every baseline condition gives pending and makes the reading just taken the
// baseline of the next collection.
TEST_F(CPUCollectorTest, BaselineConditionsArePendingAndRebase) {
    // One condition per row, each expected to make the collect pending and rebase on the reading
    // it took.
    struct Case {
        const char* name;
        SampleContext context;
        bool stopFirst;           // a collect after stop() starts the collector again
        bool changeProcessors;    // the kernel reports a third processor
    };
    // Only the context, a stop beforehand or a third processor row differs between rows; the tick
    // scripts are the same throughout.
    const Case cases[] = {
        {"first-sample context", firstSample(), false, false},
        {"woke from sleep", afterWake(), false, false},
        {"collected after stop", later(), true, false},
        {"processor count changed", later(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        collector.start();
        // A valued collection first, so the pending answer that follows can only come from the
        // condition under test.
        ASSERT_TRUE(measure({{0, 0, 0, 0}, {0, 0, 0, 0}}, {{10, 0, 90, 0}, {10, 0, 90, 0}}).value());
        if (c.stopFirst) collector.stop();
        Ticks rebased = {{20, 10, 170, 0}, {50, 0, 150, 0}};
        // A third row changes the processor count from what the baseline held.
        if (c.changeProcessors) rebased.push_back({7, 7, 7, 7});
        ticks->set(rebased);
        // The collect that sees the condition takes the rebased reading but reports nothing from
        // it.
        EXPECT_TRUE(isPending(collector.collect(c.context)));
        // Measured from the pending reading, not from the one before it.
        Ticks next = rebased;
        // From the rebased reading core 0 moves 10, 0, 10, 0 and core 1 moves 10, 20, 20, 0;
        // measured from the earlier valued reading the deltas would be different. Any third row
        // stays unchanged and is not checked.
        next[0] = {30, 10, 180, 0};
        next[1] = {60, 20, 170, 0};
        ticks->set(next);
        const auto state = collector.collect(later());
        ASSERT_TRUE(state.value()) << failureText(state);
        EXPECT_EQ(state.value()->perCore[0], load(10, 0, 10, 0));
        EXPECT_EQ(state.value()->perCore[1], load(10, 20, 20, 0));
        // Stopping ends each case, so the next one starts from no baseline.
        collector.stop();
    }
}

// A collector never started starts itself on its first collect. An identical second reading has
// zero ticks in total and fails, and the next reading is measured from the idle one: 1, 0, 9 on
// core 0 plus 0, 0, 10 on core 1 gives a total of 1, 0, 19.
TEST_F(CPUCollectorTest, WithoutTicksSinceTheLastReadingItFailsAndRebases) {
    const Ticks idle = {{10, 0, 90, 0}, {10, 0, 90, 0}};
    ticks->set(idle);
    EXPECT_TRUE(isPending(collector.collect(later())));  // not started: starts, and has no baseline
    const auto state = collector.collect(later());
    EXPECT_EQ(state, MetricState<CPUSnapshot>(MetricFailure::failed("no CPU ticks accrued since last sample")));
    ticks->set({{11, 0, 99, 0}, {10, 0, 100, 0}});
    const auto next = collector.collect(later());
    ASSERT_TRUE(next.value()) << failureText(next);
    EXPECT_EQ(next.value()->total, load(1, 0, 19, 0));
}

TEST_F(CPUCollectorTest, AWrappedCounterGivesItsTrueDelta) {
    // The counters are unsigned 32-bit, so the delta is taken modulo 2^32: user from 4294967290 to
    // 4 is 10 and idle from 4294967295 to 29 is 30.
    const auto state = measure({{4294967290u, 100, 4294967295u, 0}, {0, 0, 0, 0}}, {{4, 100, 29, 0}, {0, 0, 10, 0}});
    ASSERT_TRUE(state.value()) << failureText(state);
    // user: 6 ticks up to the wrap and 4 after it; idle: 1 + 29.
    EXPECT_EQ(state.value()->perCore[0], load(10, 0, 30, 0));
    // Core 1 adds only its 10 idle ticks to the total.
    EXPECT_EQ(state.value()->total, load(10, 0, 40, 0));
}

// Core 0 has no ticks at all and still reports the idle load instead of failing, because core 1's
// one user tick keeps the total above zero.
TEST_F(CPUCollectorTest, AProcessorWithoutTicksIsIdle) {
    const auto state = measure({{5, 5, 5, 5}, {1, 2, 3, 4}}, {{5, 5, 5, 5}, {2, 2, 3, 4}});
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_EQ(state.value()->perCore[0], CPULoad::idleLoad());
    EXPECT_EQ(state.value()->perCore[1], (CPULoad{1, 0, 0, 0}));
}

// Kinds come from the performance levels: the highest level's processors
// first, level 0 (performance) last; anything that does not add up exactly
// leaves every processor unknown and the cluster loads absent.
TEST_F(CPUCollectorTest, CoreKindsAndClusterLoads) {
    // Each row replaces the whole controls map, gives the number of tick rows the kernel reports,
    // and gives the split it expects.
    struct Case {
        const char* name;
        std::map<std::string, int64_t, std::less<>> controls;
        uint32_t processors;
        size_t efficiency;  // leading efficiency processors expected; 0 with performance 0: all unknown
        size_t performance;
    };
    // Level 1's four processors come first as efficiency, level 0's eight last as performance.
    // With three levels, levels 2 and 1 together give four efficiency processors. One level, a
    // zero level, a missing level, a sum that misses the logical count, a huge level count or a
    // tick row count unequal to the levels all leave every kind unknown.
    const Case cases[] = {
        {"4 efficiency and 8 performance",
         {{"hw.logicalcpu", 12}, {"hw.nperflevels", 2}, {"hw.perflevel0.logicalcpu", 8}, {"hw.perflevel1.logicalcpu", 4}},
         12, 4, 8},
        {"logical count from hw.ncpu",
         {{"hw.ncpu", 12}, {"hw.nperflevels", 2}, {"hw.perflevel0.logicalcpu", 8}, {"hw.perflevel1.logicalcpu", 4}},
         12, 4, 8},
        {"three levels, both upper ones efficiency",
         {{"hw.logicalcpu", 6}, {"hw.nperflevels", 3}, {"hw.perflevel0.logicalcpu", 2},
          {"hw.perflevel1.logicalcpu", 2}, {"hw.perflevel2.logicalcpu", 2}},
         6, 4, 2},
        {"one level", {{"hw.logicalcpu", 4}, {"hw.nperflevels", 1}, {"hw.perflevel0.logicalcpu", 4}}, 4, 0, 0},
        {"no levels", {{"hw.logicalcpu", 4}}, 4, 0, 0},
        {"levels do not add up",
         {{"hw.logicalcpu", 12}, {"hw.nperflevels", 2}, {"hw.perflevel0.logicalcpu", 8}, {"hw.perflevel1.logicalcpu", 3}},
         12, 0, 0},
        {"a level without processors",
         {{"hw.logicalcpu", 4}, {"hw.nperflevels", 2}, {"hw.perflevel0.logicalcpu", 4}, {"hw.perflevel1.logicalcpu", 0}},
         4, 0, 0},
        {"a level count missing", {{"hw.logicalcpu", 4}, {"hw.nperflevels", 2}, {"hw.perflevel0.logicalcpu", 2}}, 4, 0, 0},
        {"an absurd level count",
         {{"hw.logicalcpu", 4}, {"hw.nperflevels", 2}, {"hw.perflevel0.logicalcpu", 2},
          {"hw.perflevel1.logicalcpu", int64_t{1} << 40}},
         4, 0, 0},
        {"kernel reports other processors than the levels",
         {{"hw.logicalcpu", 12}, {"hw.nperflevels", 2}, {"hw.perflevel0.logicalcpu", 8}, {"hw.perflevel1.logicalcpu", 4}},
         10, 0, 0},
        {"no logical count", {{"hw.nperflevels", 2}, {"hw.perflevel0.logicalcpu", 2}, {"hw.perflevel1.logicalcpu", 2}},
         4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This also drops the fixture's hw.logicalcpu, so a row without a logical count really has
        // none.
        controls->integers = c.controls;
        // Core kinds are resolved at start, so each row starts after its controls are set.
        collector.start();
        // Efficiency processors 25 % busy, performance ones 75 %.
        Ticks before(c.processors, {0, 0, 0, 0}), after(c.processors, {0, 0, 0, 0});
        // Efficiency rows are (10 + 10) / 80 = 0.25 busy and performance rows are (30 + 20 + 10) /
        // 80 = 0.75, so nice counts as busy and only idle does not.
        for (size_t i = 0; i < c.processors; ++i)
            after[i] = i < c.efficiency ? std::vector<uint32_t>{10, 10, 60, 0} : std::vector<uint32_t>{30, 20, 20, 10};
        const auto state = measure(before, after);
        ASSERT_TRUE(state.value()) << failureText(state);
        const CPUSnapshot& snapshot = *state.value();
        std::vector<CoreKind> expected(c.processors, CoreKind::unknown);
        // Kinds and cluster loads are expected only when the levels cover the processors exactly
        // and at least one is a performance processor; otherwise all are unknown and both loads
        // absent.
        if (c.efficiency + c.performance == c.processors && c.performance > 0) {
            std::fill_n(expected.begin(), c.efficiency, CoreKind::efficiency);
            std::fill(expected.begin() + static_cast<ptrdiff_t>(c.efficiency), expected.end(), CoreKind::performance);
            EXPECT_EQ(snapshot.efficiencyBusy, 0.25);
            EXPECT_EQ(snapshot.performanceBusy, 0.75);
        } else {
            EXPECT_EQ(snapshot.efficiencyBusy, std::nullopt);
            EXPECT_EQ(snapshot.performanceBusy, std::nullopt);
        }
        EXPECT_EQ(snapshot.coreKinds, expected);
        // Stopping lets the next row resolve its kinds again at its own start.
        collector.stop();
    }
}

// Kinds resolved from controls with no levels stay unknown while the collector runs, even after
// the controls gain two levels. The new levels take effect only after a stop and start, making
// processor 0 efficiency and processor 1 performance.
TEST_F(CPUCollectorTest, CoreKindsAreResolvedAgainAtEachStart) {
    controls->integers = {{"hw.logicalcpu", 2}};
    collector.start();
    ASSERT_TRUE(measure({{0, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 1, 0}, {1, 0, 1, 0}}).value());
    controls->integers = {{"hw.logicalcpu", 2}, {"hw.nperflevels", 2}, {"hw.perflevel0.logicalcpu", 1},
                          {"hw.perflevel1.logicalcpu", 1}};
    // One more user and idle tick on each processor, so this collection has deltas and returns a
    // value.
    ticks->set({{2, 0, 2, 0}, {2, 0, 2, 0}});
    EXPECT_EQ(collector.collect(later()).value()->coreKinds, (std::vector<CoreKind>{CoreKind::unknown, CoreKind::unknown}));
    collector.stop();
    collector.start();
    const auto state = measure({{0, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 1, 0}, {1, 0, 1, 0}});
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_EQ(state.value()->coreKinds, (std::vector<CoreKind>{CoreKind::efficiency, CoreKind::performance}));
}

// A failed tick reading changes nothing: the next collection measures from the
// last good baseline.
TEST_F(CPUCollectorTest, TickReadingFailuresNameTheFileAndKeepTheBaseline) {
    // Each row scripts the kernel result code, whether the fake hands out no array, or whether it
    // lists no processors, and gives the failure text expected.
    struct Case {
        const char* name;
        int32_t result;
        bool noArray;
        bool noProcessors;
        const char* text;
    };
    // Any code other than success reads as unreadable, and an empty answer reads as no processors.
    const Case cases[] = {
        {"unreadable", KernelResult::failure, false, false, "processor ticks unreadable (/proc/stat)"},
        {"any other failure code", 268435459, false, false, "processor ticks unreadable (/proc/stat)"},
        {"no array", KernelResult::success, true, false, "no processors in /proc/stat"},
        {"no processors", KernelResult::success, false, true, "no processors in /proc/stat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        collector.start();
        ticks->set({{10, 0, 10, 0}, {10, 0, 10, 0}});
        // Right after start there is no baseline, so this later-context collect is pending and
        // takes the 10, 0, 10, 0 rows as baseline.
        EXPECT_TRUE(isPending(collector.collect(later())));
        ticks->result = c.result;
        ticks->handsOutNoArray = c.noArray;
        // Readings of 99 would give wrong deltas if the failed collection had taken them as
        // baseline.
        ticks->set(c.noProcessors ? Ticks{} : Ticks{{99, 99, 99, 99}, {99, 99, 99, 99}});
        EXPECT_EQ(collector.collect(later()), MetricState<CPUSnapshot>(MetricFailure::failed(c.text)));
        // The fake's result code and array flag are restored so the next collect succeeds.
        ticks->result = KernelResult::success;
        ticks->handsOutNoArray = false;
        ticks->set({{20, 0, 20, 0}, {10, 10, 10, 10}});
        const auto state = collector.collect(later());
        ASSERT_TRUE(state.value()) << failureText(state);
        // The deltas are 10, 0, 10, 0 and 0, 10, 0, 10, measured from the baseline taken before
        // the failure.
        EXPECT_EQ(state.value()->perCore, (std::vector<CPULoad>{load(10, 0, 10, 0), load(0, 10, 0, 10)}));
        collector.stop();
    }
}

// Failures after the tick reading still make it the next baseline.
TEST_F(CPUCollectorTest, LaterFailuresAdvanceTheBaseline) {
    // Each row breaks one source read after the ticks: the load averages, the full process
    // listing, or the user's own listing together with the thread zone. The row also gives the
    // failure text, which carries the errno's standard message.
    struct Case {
        const char* name;
        std::vector<double> averages;
        int listErrno;
        int uidListErrno;
        bool zonesReadable;
        const char* text;
    };
    // Fewer than three averages count as unreadable; a failed full listing fails the collection,
    // and so does the thread count when both the zone and the own-process listing fail.
    const Case cases[] = {
        {"no load averages", {}, 0, 0, true, "load averages unreadable (/proc/loadavg)"},
        {"two load averages", {1, 2}, 0, 0, true, "load averages unreadable (/proc/loadavg)"},
        {"process listing", {1, 2, 3}, EPERM, 0, true, "listing /proc failed: Operation not permitted"},
        {"both thread sources", {1, 2, 3}, 0, EACCES, false, "listing /proc failed: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        collector.start();
        ticks->set({{0, 0, 0, 0}, {0, 0, 0, 0}});
        EXPECT_TRUE(isPending(collector.collect(later())));
        loadAverages->averages = c.averages;
        processes->listErrno = c.listErrno;
        processes->uidListErrno = c.uidListErrno;
        processes->zonesReadable = c.zonesReadable;
        ticks->set({{10, 0, 10, 0}, {10, 0, 10, 0}});
        // The collection fails although its tick reading succeeded.
        EXPECT_EQ(collector.collect(later()), MetricState<CPUSnapshot>(MetricFailure::failed(c.text)));
        loadAverages->averages = {1, 2, 3};
        processes->listErrno = 0;
        processes->uidListErrno = 0;
        processes->zonesReadable = true;
        // Three virtual seconds keep the thread count from coming from a cache younger than three
        // seconds.
        time.advance(3);
        ticks->set({{30, 0, 20, 0}, {10, 0, 30, 0}});
        const auto state = collector.collect(later());
        ASSERT_TRUE(state.value()) << failureText(state);
        // Measured from the failed collection's reading: 20, 0, 10 and 0, 0, 20; from the older
        // zero baseline core 0 would have been 30, 0, 20.
        EXPECT_EQ(state.value()->perCore, (std::vector<CPULoad>{load(20, 0, 10, 0), load(0, 0, 20, 0)}));
        collector.stop();
    }
}

// The buffer starts at 4096 bytes and doubles while the listing fills it. 1023 four-byte PIDs fit
// in 4092 bytes, 1024 fill 4096 exactly and so count as not fitting, and 2500 need 10000 bytes,
// reaching 16384. Each case begins again at 4096 after the previous case's stop and start.
TEST_F(CPUCollectorTest, ThePIDBufferDoublesUntilTheListingFits) {
    struct Case {
        size_t processes;
        std::vector<int> bufferBytes;  // of the listings of every PID in the first valued collection
    };
    const Case cases[] = {
        {3, {4096}},
        {1023, {4096}},
        {1024, {4096, 8192}},
        {2500, {4096, 8192, 16384}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processes);
        // The five fixture processes are replaced by the case's own count.
        processes->processes.clear();
        for (size_t i = 0; i < c.processes; ++i)
            processes->processes.push_back({static_cast<int32_t>(i + 1), 0, 1});
        collector.start();
        // Calls made during start are cleared so only the collection's listings are recorded.
        processes->listCalls.clear();
        const auto state = measure({{0, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 1, 0}, {1, 0, 1, 0}});
        ASSERT_TRUE(state.value()) << failureText(state);
        EXPECT_EQ(state.value()->processCount, static_cast<int64_t>(c.processes));
        std::vector<int> bytes;
        for (const auto& call : processes->listCalls) bytes.push_back(call.bufferBytes);
        EXPECT_EQ(bytes, c.bufferBytes);

        // The grown buffer is kept for the next collection.
        processes->listCalls.clear();
        ticks->set({{2, 0, 2, 0}, {2, 0, 2, 0}});
        // The following collection lists once, at the final size, without starting small again.
        ASSERT_TRUE(collector.collect(later()).value());
        ASSERT_EQ(processes->listCalls.size(), 1u);
        EXPECT_EQ(processes->listCalls[0].bufferBytes, c.bufferBytes.back());
        collector.stop();
    }
}

// Outside the panel nothing shows the process count: the process table is not
// listed and the last count is carried (0 before the first); a failed listing
// cannot fail those passes either.
TEST_F(CPUCollectorTest, OnlyThePanelsActivityListsTheProcesses) {
    // Every pass moves each processor by one user and one idle tick, so every collection has
    // deltas and returns a value.
    collector.start();
    ticks->set({{0, 0, 0, 0}, {0, 0, 0, 0}});
    // First sample taken before any activity-specific pass.
    ASSERT_TRUE(isPending(collector.collect(firstSample())));
    uint32_t step = 1;
    const auto pass = [&](SamplingActivity activity) {
        ticks->set({{step, 0, step, 0}, {step, 0, step, 0}});
        ++step;
        processes->listCalls.clear();
        return collector.collect(later(activity));
    };
    // Menu bar, desktop widget and occluded passes report 0 processes, the count before any
    // listing, and make no listing call.
    for (const auto activity : {SamplingActivity::menuBar, SamplingActivity::desktopWidget, SamplingActivity::occluded}) {
        SCOPED_TRACE(rawValue(activity));
        const auto state = pass(activity);
        ASSERT_TRUE(state.value()) << failureText(state);
        EXPECT_EQ(state.value()->processCount, 0);
        EXPECT_TRUE(processes->listCalls.empty());
    }
    // Only the panel's pass lists the table and counts all five processes.
    const auto counted = pass(SamplingActivity::panel);
    ASSERT_TRUE(counted.value()) << failureText(counted);
    EXPECT_EQ(counted.value()->processCount, 5);
    EXPECT_FALSE(processes->listCalls.empty());

    // With one process gone and the listing failing with EIO, a menu bar pass still shows 5 and
    // returns a value, because it carries the count and never lists. The panel's next pass lists
    // and fails.
    processes->processes.pop_back();
    processes->listErrno = EIO;
    const auto carried = pass(SamplingActivity::menuBar);
    ASSERT_TRUE(carried.value()) << failureText(carried);
    EXPECT_EQ(carried.value()->processCount, 5);
    EXPECT_TRUE(processes->listCalls.empty());
    EXPECT_FALSE(pass(SamplingActivity::panel).value());
}

// A failed listing returns nothing, leaves the fake's errno in errno, and does not resize the
// caller's 16-entry buffer.
TEST(ListPIDsTest, AFailureLeavesTheBufferAndErrno) {
    FakeProcessTable table;
    table.listErrno = ESRCH;
    std::vector<int32_t> buffer(16, 0);
    errno = 0;
    EXPECT_EQ(listPIDs(table, buffer, ProcessTable::allPIDs, 0), std::nullopt);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(buffer.size(), 16u);
}

TEST_F(CPUCollectorTest, TheThreadCountIsCachedForThreeSeconds) {
    // Advances virtual time, then adds one tick to the first counter so the collection has a delta
    // and returns a value; -1 marks a failed collection.
    const auto threadsAfter = [&](double seconds) {
        time.advance(seconds);
        ticks->counters[0] += 1;
        const auto state = collector.collect(later());
        EXPECT_TRUE(state.value()) << failureText(state);
        return state.value() ? state.value()->threadCount : -1;
    };
    // The zone is queried once, when the count is first taken at virtual time 0.
    ASSERT_TRUE(measure({{0, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 1, 0}, {1, 0, 1, 0}}).value());
    EXPECT_EQ(processes->zoneQueries, 1);
    processes->zones["threads"] = 400;
    // The zone now says 400, but 1 s and then 2.999 s later the cached 321 is still reported with
    // no new query.
    EXPECT_EQ(threadsAfter(1.0), 321);
    EXPECT_EQ(threadsAfter(1.999), 321);
    EXPECT_EQ(processes->zoneQueries, 1);
    // At exactly 3 s the cache has expired, so the count is read again and the zone has been
    // queried twice.
    EXPECT_EQ(threadsAfter(0.001), 400);  // three seconds since the count was taken
    EXPECT_EQ(processes->zoneQueries, 2);
    // A start forgets the cached count.
    processes->zones["threads"] = 500;
    // A start drops the cached count; the pending collect that follows sets the baseline, and 0.1
    // s later the new 500 is reported.
    collector.start();
    ASSERT_TRUE(isPending(collector.collect(later())));
    EXPECT_EQ(threadsAfter(0.1), 500);
}

// Without the thread zone the count is the sum over the user's own processes
// (every process for root), and the zone is not asked again until a start.
TEST_F(CPUCollectorTest, WithoutTheThreadZoneItSumsOwnProcesses) {
    // Each row gives the user the process runs as, whether the zone query fails or lacks a threads
    // entry, the sum expected, and the own-process listing expected as the second listing call.
    struct Case {
        const char* name;
        uint32_t uid;
        bool zonesReadable;  // false: the zone query fails; true: there is no "threads" zone
        int64_t threads;
        FakeProcessTable::ListCall ownListing;
    };
    // User 501 sums PIDs 501 and 502 to 3 + 5, and 503 adds nothing because it has no thread
    // count. Root lists every PID and sums all four known counts to 15.
    const Case cases[] = {
        {"a user, zones unreadable", 501, false, 3 + 5, {ProcessTable::uidOnly, 501, 4096}},
        {"a user, no threads zone", 501, true, 3 + 5, {ProcessTable::uidOnly, 501, 4096}},
        {"root", 0, false, 1 + 6 + 3 + 5, {ProcessTable::allPIDs, 0, 4096}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is reset for each row so query and listing counts start from zero.
        processes->userID = c.uid;
        processes->zonesReadable = c.zonesReadable;
        processes->zones.clear();
        processes->zoneQueries = 0;
        processes->listCalls.clear();
        collector.start();
        auto state = measure({{0, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 1, 0}, {1, 0, 1, 0}});
        ASSERT_TRUE(state.value()) << failureText(state);
        EXPECT_EQ(state.value()->threadCount, c.threads);
        EXPECT_EQ(state.value()->processCount, 5);
        // The first listing counts every process and the second is the own-process listing used
        // for the sum.
        ASSERT_EQ(processes->listCalls.size(), 2u);
        EXPECT_EQ(processes->listCalls[1], c.ownListing);
        EXPECT_EQ(processes->zoneQueries, 1);

        // Later counts come from the sum without asking the zone again.
        processes->zonesReadable = true;
        processes->zones["threads"] = 999;
        processes->processes[3].threads = 50;
        time.advance(3);
        ticks->set({{2, 0, 2, 0}, {2, 0, 2, 0}});
        state = collector.collect(later());
        ASSERT_TRUE(state.value()) << failureText(state);
        EXPECT_EQ(state.value()->threadCount, c.threads - 5 + 50);
        EXPECT_EQ(processes->zoneQueries, 1);

        // Until the next start.
        collector.stop();
        collector.start();
        ASSERT_TRUE(measure({{0, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 1, 0}, {1, 0, 1, 0}}).value());
        // After a stop and start the zone is queried once more.
        EXPECT_EQ(processes->zoneQueries, 2);
        // Restores PID 502's thread count for the next row.
        processes->processes[3].threads = 5;
        collector.stop();
    }
}

// The Linux backends end to end over a fixture tree of a hybrid machine with
// four efficiency processors numbered first and eight performance ones.
TEST(CPUCollectorFixtureTest, HybridMachineFromProcAndSys) {
    // The Linux backends read only the copied tree, so the fixture files decide every figure.
    testing::ScratchTree tree;
    tree.copyFrom(std::string(CORVANE_TEST_FIXTURES) + "/cpu/hybrid");
    const FileTree files(tree.root());
    CPUCollector collector(CPUCollector::Backends{
        std::make_unique<LinuxProcessorTicks>(files), std::make_unique<LinuxSystemControls>(files),
        std::make_unique<LinuxSystemLoad>(files), std::make_unique<LinuxProcessTable>(files)});
    collector.start();
    EXPECT_TRUE(isPending(collector.collect(firstSample())));
    // Replacing /proc/stat after the pending reading gives the deltas the second collect measures.
    std::filesystem::copy_file(std::string(CORVANE_TEST_FIXTURES) + "/cpu/hybrid-stat-later", tree.root() + "/proc/stat",
                               std::filesystem::copy_options::overwrite_existing);
    const auto state = collector.collect(later());
    ASSERT_TRUE(state.value()) << failureText(state);
    const CPUSnapshot& snapshot = *state.value();

    // Four efficiency processors numbered first, then eight performance ones, for twelve in all.
    std::vector<CoreKind> kinds(4, CoreKind::efficiency);
    kinds.resize(12, CoreKind::performance);
    EXPECT_EQ(snapshot.coreKinds, kinds);
    ASSERT_EQ(snapshot.perCore.size(), 12u);
    EXPECT_EQ(snapshot.perCore[0], load(10, 10, 80, 0));
    EXPECT_EQ(snapshot.perCore[11], load(50, 20, 20, 10));
    // The total sums four efficiency rows of 10, 10, 80, 0 and eight performance rows of 50, 20,
    // 20, 10.
    EXPECT_EQ(snapshot.total, load(4 * 10 + 8 * 50, 4 * 10 + 8 * 20, 4 * 80 + 8 * 20, 8 * 10));
    // Efficiency is (10 + 10) / 100 = 0.2 busy; performance is (50 + 20 + 10) / 100 = 0.8,
    // counting nice as busy.
    EXPECT_EQ(snapshot.efficiencyBusy, 0.2);
    EXPECT_EQ(snapshot.performanceBusy, 0.8);
    // Load averages, process count and thread count are read from the fixture tree's files.
    EXPECT_EQ(snapshot.loadAverage, (LoadAverage{1.5, 0.75, 0.25}));
    EXPECT_EQ(snapshot.processCount, 3);
    EXPECT_EQ(snapshot.threadCount, 345);
}

// This machine: a value after the first pending, fractions that add up to 1,
// one load per processor the system has.
TEST(CPUCollectorLiveTest, ReportsThisMachine) {
    // A default-constructed collector reads this machine, so only properties that hold on any host
    // are checked.
    CPUCollector collector;
    collector.start();
    EXPECT_TRUE(isPending(collector.collect(firstSample())));
    auto state = collector.collect(later());
    // The kernel counts ticks at its own rate; give it a few of them.
    for (int attempt = 0; attempt < 50 && !state.value(); ++attempt) {
        ASSERT_EQ(failureText(state), "no CPU ticks accrued since last sample");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state = collector.collect(later());
    }
    ASSERT_TRUE(state.value()) << failureText(state);
    const CPUSnapshot& snapshot = *state.value();
    const auto sum = [](const CPULoad& l) { return l.user + l.system + l.idle + l.nice; };
    // Fractions are compared to 1 within 1e-9 to allow for floating-point rounding.
    EXPECT_NEAR(sum(snapshot.total), 1.0, 1e-9);
    // One row per present processor: sysfs has a cpuN folder for each. The C
    // library's counts bracket it (online ones, and every possible one).
    size_t present = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/devices/system/cpu")) {
        const std::string name = entry.path().filename().string();
        // Counts only names of "cpu" followed by digits alone, such as cpu0 or cpu11, and skips
        // names such as cpufreq and cpuidle and the bare name "cpu".
        if (name.size() > 3 && name.rfind("cpu", 0) == 0 && name.find_first_not_of("0123456789", 3) == std::string::npos)
            ++present;
    }
    EXPECT_EQ(snapshot.perCore.size(), present);
    // The row count must lie between the online count and the configured count.
    EXPECT_GE(snapshot.perCore.size(), static_cast<size_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_LE(snapshot.perCore.size(), static_cast<size_t>(::sysconf(_SC_NPROCESSORS_CONF)));
    EXPECT_EQ(snapshot.coreKinds.size(), snapshot.perCore.size());
    for (const auto& core : snapshot.perCore) {
        EXPECT_NEAR(sum(core), 1.0, 1e-9);
        for (double share : {core.user, core.system, core.idle, core.nice}) {
            EXPECT_GE(share, 0.0);
            EXPECT_LE(share, 1.0);
        }
    }
    // Only lower bounds hold on any machine: a non-negative load average and at least one process
    // and one thread.
    EXPECT_GE(snapshot.loadAverage.one, 0.0);
    EXPECT_GE(snapshot.processCount, 1);
    EXPECT_GE(snapshot.threadCount, 1);
    collector.stop();
}

}  // namespace
}  // namespace corvane
