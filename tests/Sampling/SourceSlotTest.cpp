/*
 * Drives a SourceSlot<int> over a scripted source on virtual time and checks when the slot reads
 * and what a read changes. The first tick starts the source and takes a first sample. Later reads
 * fall due from the larger of the preferred and base intervals, stretched by activity and thermal
 * factor. Failures push the next read out by a doubling back-off capped at 60 s, while an
 * unsupported reading retires the slot. Disabling, suspending, shutdown and resetTiming each
 * change what the next tick does. Each test builds its slot through makeSlot, and the log it gets
 * records starts, stops and every read's SampleContext; the tests feed readings through script
 * first and fallback once script runs out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Sampling/SourceSlot.h"
#include "tests/Support/ScriptedSource.h"

namespace corvane {
namespace {

using testing::ScriptedSource;
using testing::SourceLog;

class SourceSlotTest : public ::testing::Test {
protected:
    // Both the log and the slot are replaced on every call, so the loop in the due-rule test gets
    // a fresh slot and an empty log per case. The source writes into the same log the fixture
    // keeps.
    SourceSlot<int>& makeSlot(double preferred, CollectorID id = CollectorID::cpu) {
        log = std::make_shared<SourceLog<int>>();
        slot = std::make_unique<SourceSlot<int>>(std::make_unique<ScriptedSource<int>>(id, preferred, log));
        return *slot;
    }
    // One unforced tick at the current virtual instant.
    bool tick(SamplingActivity activity = SamplingActivity::menuBar, double base = 2.0,
              bool enabled = true, bool force = false, double thermal = 1.0) {
        // Every tick happens at the instant VirtualTime was last advanced to. The positional false
        // between base and force stays fixed in every tick of this file.
        return slot->tick(time.now(), activity, enabled, base, false, force, thermal);
    }

    VirtualTime time;
    std::shared_ptr<SourceLog<int>> log;
    std::unique_ptr<SourceSlot<int>> slot;
};

TEST_F(SourceSlotTest, FirstTickStartsAndReadsAsFirstSample) {
    makeSlot(1.0);
    log->script = {MetricState<int>(5)};
    EXPECT_TRUE(tick());
    EXPECT_EQ(log->starts, 1);
    ASSERT_EQ(log->contexts.size(), 1u);
    // The first read sees elapsed 0.0 and isFirstSample true, with the activity the tick passed.
    EXPECT_EQ(log->contexts[0], (SampleContext{0.0, true, SamplingActivity::menuBar, false}));
    EXPECT_EQ(slot->state(), MetricState<int>(5));
    EXPECT_TRUE(slot->sampled(time.now()));
}

TEST_F(SourceSlotTest, FirstPendingReadingIsNoChange) {
    makeSlot(1.0);
    // Nothing is scripted, so the one read leaves the slot pending as it already was, and the tick
    // reports no change.
    EXPECT_FALSE(tick());
    EXPECT_EQ(log->contexts.size(), 1u);
}

TEST_F(SourceSlotTest, DueRuleUsesTheLargerIntervalStretchedByActivityAndThermalFactor) {
    struct Case {
        double preferred, base;
        SamplingActivity activity;
        double thermal;
        double notYet, due;
    };
    // Each row's due time equals max(preferred, base) × an activity factor × thermal × 0.9. Row
    // one gives 2 × 0.9 = 1.8, and row two 2 × 4 × 0.9 = 7.2 while occluded. Row three gives 2 × 3
    // × 0.9 = 5.4, row four 30 × 0.9 = 27, and row five 2 × 5 × 0.9 = 9. notYet sits 0.01 s before
    // due.
    const Case cases[] = {
        {1.0, 2.0, SamplingActivity::menuBar, 1.0, 1.79, 1.8},
        {1.0, 2.0, SamplingActivity::occluded, 1.0, 7.19, 7.2},
        {2.0, 1.0, SamplingActivity::menuBar, 3.0, 5.39, 5.4},
        {30.0, 2.0, SamplingActivity::panel, 1.0, 26.99, 27.0},
        {2.0, 1.0, SamplingActivity::desktopWidget, 5.0, 8.99, 9.0},
    };
    for (const auto& c : cases) {
        makeSlot(c.preferred);
        log->fallback = MetricState<int>(1);
        ASSERT_TRUE(slot->tick(time.now(), c.activity, true, c.base, false, false, c.thermal));
        const auto first = time.now();
        time.advance(c.notYet);
        EXPECT_FALSE(slot->tick(time.now(), c.activity, true, c.base, false, false, c.thermal));
        EXPECT_EQ(log->contexts.size(), 1u) << c.notYet;
        time.advance(c.due - c.notYet);
        slot->tick(time.now(), c.activity, true, c.base, false, false, c.thermal);
        ASSERT_EQ(log->contexts.size(), 2u) << c.due;
        // elapsed spans the time since the previous read, here the whole interval up to due.
        EXPECT_NEAR(log->contexts[1].elapsed, seconds(time.now() - first), 1e-9);
        EXPECT_FALSE(log->contexts[1].isFirstSample);
    }
}

TEST_F(SourceSlotTest, ExponentialBackOffAfterFailuresAndForceBypassesIt) {
    makeSlot(1.0);
    log->fallback = MetricState<int>(MetricFailure::failed("boom"));
    // Delays after 1 to 7 consecutive failures. With base 0.5 the ordinary interval is max(1, 0.5)
    // × 0.9 = 0.9 s, shorter than every delay, so the back-off alone decides when the next read
    // comes.
    const double delays[] = {2, 4, 8, 16, 32, 60, 60};
    // This first failed read sets the count to 1 before the loop's first check.
    tick(SamplingActivity::menuBar, 0.5);
    for (size_t i = 0; i < std::size(delays); ++i) {
        EXPECT_EQ(slot->consecutiveFailures(), static_cast<int64_t>(i + 1));
        const size_t reads = log->contexts.size();
        time.advance(delays[i] - 0.01);
        EXPECT_FALSE(tick(SamplingActivity::menuBar, 0.5));
        EXPECT_EQ(log->contexts.size(), reads) << "held off at failure " << i + 1;
        time.advance(0.01);
        tick(SamplingActivity::menuBar, 0.5);
        EXPECT_EQ(log->contexts.size(), reads + 1) << "read again after " << delays[i] << " s";
    }
    // A forced tick during a hold reads anyway; a value then ends the back-off.
    time.advance(1);
    log->script = {MetricState<int>(3)};
    // Forced one second into the second 60 s hold: it reads despite the back-off, and its value
    // resets the count and the retry time.
    EXPECT_TRUE(tick(SamplingActivity::menuBar, 0.5, true, true));
    EXPECT_EQ(slot->consecutiveFailures(), 0);
    EXPECT_FALSE(slot->retryNotBefore().has_value());
}

TEST_F(SourceSlotTest, SameFailureTwiceIsNoChange) {
    makeSlot(1.0);
    log->fallback = MetricState<int>(MetricFailure::failed("same"));
    EXPECT_TRUE(tick());
    time.advance(2.0);
    // The second failure equals the first, so the read happens but is not reported as a change.
    EXPECT_FALSE(tick());
    EXPECT_EQ(log->contexts.size(), 2u);
}

TEST_F(SourceSlotTest, PendingClearsTheWaitButKeepsTheCount) {
    makeSlot(1.0);
    log->script = {MetricState<int>(MetricFailure::denied("x")), MetricState<int>::pending()};
    tick();
    EXPECT_EQ(slot->consecutiveFailures(), 1);
    time.advance(1);  // held off for 2 s: only a forced tick reads
    // The forced read yields pending, which drops retryNotBefore but leaves the failure count at
    // 1.
    tick(SamplingActivity::menuBar, 2.0, true, true);
    EXPECT_EQ(slot->consecutiveFailures(), 1);
    EXPECT_FALSE(slot->retryNotBefore().has_value());
}

TEST_F(SourceSlotTest, UnsupportedRetiresForGood) {
    makeSlot(1.0);
    log->script = {MetricState<int>(MetricFailure::unsupported("no such hardware"))};
    EXPECT_TRUE(tick());
    EXPECT_TRUE(slot->isRetired());
    EXPECT_FALSE(slot->isStarted());
    EXPECT_EQ(log->stops, 1);
    time.advance(100);
    // Retired: no tick, forced or not, starts or reads again, so the log keeps its single read.
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick(SamplingActivity::panel, 2.0, true, true));
    EXPECT_EQ(log->contexts.size(), 1u);
    EXPECT_EQ(slot->state(), MetricState<int>(MetricFailure::unsupported("no such hardware")));
    // shutdown turns the kept failure back into pending but does not bring the slot back from
    // retirement.
    slot->shutdown();
    EXPECT_EQ(slot->state(), MetricState<int>::pending());
    EXPECT_TRUE(slot->isRetired());
}

TEST_F(SourceSlotTest, DisablingStopsOnceAndKeepsTheReading) {
    makeSlot(1.0);
    log->script = {MetricState<int>(8)};
    tick();
    // The first disabled tick stops the source; the second finds it already stopped, so stops
    // stays 1.
    EXPECT_FALSE(tick(SamplingActivity::menuBar, 2.0, false));
    EXPECT_FALSE(tick(SamplingActivity::menuBar, 2.0, false));
    EXPECT_EQ(log->stops, 1);
    EXPECT_EQ(slot->state(), MetricState<int>(8));
    EXPECT_FALSE(slot->sampled(time.now()));
    // Enabling again starts anew with a first sample.
    tick();
    EXPECT_EQ(log->starts, 2);
    EXPECT_TRUE(log->contexts.back().isFirstSample);
}

TEST_F(SourceSlotTest, SuspendedActivityReadsNothingEvenForced) {
    makeSlot(1.0);
    // Suspended activity blocks even a forced tick before the source is ever started.
    EXPECT_FALSE(tick(SamplingActivity::suspended, 2.0, true, true));
    EXPECT_EQ(log->starts, 0);
    EXPECT_TRUE(log->contexts.empty());
}

TEST_F(SourceSlotTest, ShutdownOfANeverStartedSlotIsPending) {
    makeSlot(1.0);
    slot->shutdown();
    EXPECT_EQ(slot->state(), MetricState<int>::pending());
    // A slot that never started has nothing to stop.
    EXPECT_EQ(log->stops, 0);
}

TEST_F(SourceSlotTest, ResetTimingMakesTheNextReadAFirstSampleWithoutStopping) {
    makeSlot(1.0);
    log->script = {MetricState<int>(MetricFailure::failed("x"))};
    log->fallback = MetricState<int>(1);
    tick();
    // resetTiming clears the failure count and makes the next read a first sample, without
    // stopping the source (stops stays 0).
    slot->resetTiming();
    EXPECT_EQ(slot->consecutiveFailures(), 0);
    tick();
    EXPECT_EQ(log->stops, 0);
    EXPECT_TRUE(log->contexts.back().isFirstSample);
    EXPECT_EQ(log->contexts.back().elapsed, 0.0);
}

// A forced tick within a quarter of a second of the last reading would measure
// next to nothing: the reading is owed instead, and the first tick once the
// spacing has passed takes it, forced or not, through a back-off too.
TEST_F(SourceSlotTest, AForcedReadingTooSoonAfterTheLastIsOwedUntilTheSpacingPasses) {
    makeSlot(1.0);
    log->fallback = MetricState<int>(7);
    ASSERT_TRUE(tick());
    const Instant read = time.now();
    time.advance(0.001);
    EXPECT_FALSE(tick(SamplingActivity::panel, 2.0, true, true));
    EXPECT_EQ(log->contexts.size(), 1u);
    // minimumSpacing is 0.25 s, as the owed read's elapsed of 0.25 below confirms.
    EXPECT_EQ(slot->owedReadingDue(), read + durationFromSeconds(SourceSlot<int>::minimumSpacing));
    time.advance(0.2);
    EXPECT_FALSE(tick(SamplingActivity::panel));  // still too soon
    EXPECT_EQ(log->contexts.size(), 1u);
    time.advance(0.049);
    log->fallback = MetricState<int>(MetricFailure::failed("boom"));
    EXPECT_TRUE(tick(SamplingActivity::panel));  // unforced, long before it is due: owed
    ASSERT_EQ(log->contexts.size(), 2u);
    EXPECT_EQ(log->contexts.back(), (SampleContext{0.25, false, SamplingActivity::panel, false}));
    EXPECT_FALSE(slot->owedReadingDue().has_value());
    // Owed through a back-off as well; nothing owed after suspending or a reset.
    time.advance(0.1);
    // The failed read at 0.25 s starts a 2 s back-off. This forced tick at 0.35 s is within the
    // spacing, so a reading is owed for 0.5 s.
    EXPECT_FALSE(tick(SamplingActivity::menuBar, 2.0, true, true));
    ASSERT_TRUE(slot->owedReadingDue().has_value());
    time.advance(0.15);
    // At 0.5 s the owed reading is taken although the back-off lasts until 2.25 s. It repeats the
    // same failure, so the tick reports no change.
    EXPECT_FALSE(tick());
    EXPECT_EQ(log->contexts.size(), 3u) << "the back-off holds no owed reading off";
    time.advance(0.01);
    // Forced at 0.51 s, again too soon, so a reading is owed that resetTiming then drops.
    EXPECT_FALSE(tick(SamplingActivity::menuBar, 2.0, true, true));
    slot->resetTiming();
    EXPECT_FALSE(slot->owedReadingDue().has_value());
    time.advance(0.01);
    tick();
    // The tick before this read at once as a first sample, so this forced tick owes a reading,
    // which suspend drops.
    EXPECT_FALSE(tick(SamplingActivity::menuBar, 2.0, true, true));
    slot->suspend();
    EXPECT_FALSE(slot->owedReadingDue().has_value());
}

TEST(BackOffDelayTest, Table) {
    const std::pair<int64_t, double> table[] = {{1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 60}, {40, 60}};
    // The cap of 60 s holds however large the count grows, here up to 40.
    for (const auto& [n, delay] : table) EXPECT_EQ(backOffDelay(n), delay) << n;
}

}  // namespace
}  // namespace corvane
