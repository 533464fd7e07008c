/*
 * Checks ThresholdEvaluator in two layers: readings turns a SystemSnapshot into at most one number
 * per ThresholdMetric, and alerts judges a list of ThresholdRule values against such readings at a
 * given wall-clock Date, keeping memory for each rule between calls. The table test feeds readings
 * hand-built snapshots. The scripted test replays one rule through a fresh evaluator, step by step
 * in virtual seconds from at, and checks when an alert appears. The remaining tests inspect
 * states() to show that memory is keyed by rule identifier, dropped for rules left out of a call,
 * and shared when identifiers collide.
 */
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneUI/Services/ThresholdEvaluator.h"
#include "tests/Support/FloatValues.h"

namespace corvane {
namespace {

using testing::kInf;
using testing::kNaN;

using Readings = ThresholdEvaluator::Readings;
using M = ThresholdMetric;

// Virtual wall-clock time: seconds after a fixed date.
Date at(double seconds) { return dateFromUnixSeconds(1767225600.0 + seconds); }

// Each call draws a random identifier, so two rules built here never share evaluator memory; only
// a copy does, as in the shared-identifier test.
ThresholdRule rule(M metric, double threshold, double sustainedFor, double cooldown) {
    return ThresholdRule::make(UUID::random(), metric, threshold, true, sustainedFor, cooldown);
}

// ---- readings -------------------------------------------------------------

SystemSnapshot withCPU(double user, double system, double nice) {
    // Only the cpu family is filled; every other family stays at its default, which the
    // all-pending case shows yields no reading.
    SystemSnapshot s;
    // The busy fraction sums user, system and nice, with the third component zero: 0.25 + 0.2 +
    // 0.05 = 0.5 reads as 50.
    s.cpu = CPUSnapshot{.total = CPULoad{user, system, 0, nice}};
    return s;
}

// Busy is scaled to percent and clamped to 0..100, and NaN reads 100, so 1.0 + 0.2 gives 100, not
// 120. Memory pressure is scaled but not clamped, so 1.3 gives 130. Disk free is the root volume's
// available bytes in decimal gigabytes, 9'600'000'000 / 1e9 = 9.6, and the larger non-root volume
// is ignored. Thermal levels read serious as 2 and critical as 3. A battery reads under batteryLow
// when unplugged and under batteryFull when plugged in.
TEST(ThresholdEvaluatorReadingsTest, OneReadingPerMetricTheSnapshotCanAnswer) {
    SystemSnapshot memory;
    memory.memory = MemorySnapshot{.pressureFraction = 1.3};
    SystemSnapshot disk;
    disk.disk = DiskSnapshot{.volumes = {VolumeInfo{.availableBytes = 1'000'000'000'000, .isRoot = false},
                                         VolumeInfo{.availableBytes = 9'600'000'000, .isRoot = true}}};
    SystemSnapshot noRoot;
    noRoot.disk = DiskSnapshot{.volumes = {VolumeInfo{.availableBytes = 5'000'000'000, .isRoot = false}}};
    SystemSnapshot unplugged;
    unplugged.power = PowerSnapshot{.hasBattery = true, .percentage = 40, .isPluggedIn = false};
    SystemSnapshot plugged;
    plugged.power = PowerSnapshot{.hasBattery = true, .percentage = 100, .isPluggedIn = true};
    SystemSnapshot desktop;
    desktop.power = PowerSnapshot{};  // no battery: no percentage, plugged in
    SystemSnapshot hot;
    hot.thermal = ThermalSnapshot{.pressure = ThermalPressure::serious, .cpuCelsius = 71.5};
    SystemSnapshot noSensor;
    noSensor.thermal = ThermalSnapshot{.pressure = ThermalPressure::critical};
    SystemSnapshot sourceless;  // nothing measures the pressure
    sourceless.thermal = ThermalSnapshot{.pressure = std::nullopt, .cpuCelsius = 48};
    SystemSnapshot failed;
    // Each family holds a different failure kind, and every kind must drop that family's reading.
    failed.cpu = MetricFailure::failed("read failed");
    failed.memory = MetricFailure::unsupported("no memory");
    failed.disk = MetricFailure::denied("denied");
    failed.thermal = MetricFailure::failed("sensors not open");

    struct Case {
        const char* name;
        SystemSnapshot snapshot;
        Readings expected;
    };
    const Case cases[] = {
        {"busy is user + system + nice", withCPU(0.25, 0.2, 0.05), {{M::cpuUsage, 50}}},
        {"busy of 1 or more reads 100", withCPU(1.0, 0.2, 0), {{M::cpuUsage, 100}}},
        {"negative busy reads 0", withCPU(-0.1, 0, 0), {{M::cpuUsage, 0}}},
        {"busy that is not a number reads 100", withCPU(kNaN, 0, 0), {{M::cpuUsage, 100}}},
        {"memory pressure is not clamped", memory, {{M::memoryPressure, 130}}},
        {"free space of the root volume in decimal gigabytes", disk, {{M::diskFree, 9.6}}},
        {"no root volume, no reading", noRoot, {}},
        {"unplugged battery reads low", unplugged, {{M::batteryLow, 40}}},
        {"plugged-in battery reads full", plugged, {{M::batteryFull, 100}}},
        {"no battery, no reading", desktop, {}},
        {"temperature and pressure level", hot, {{M::cpuTemperature, 71.5}, {M::thermalPressure, 2}}},
        {"pressure without a temperature sensor", noSensor, {{M::thermalPressure, 3}}},
        {"a pressure nothing measures is no reading", sourceless, {{M::cpuTemperature, 48}}},
        {"failed families give nothing", failed, {}},
        {"all pending gives nothing", SystemSnapshot{}, {}},
    };
    // readings is called statically, so no evaluator state carries from one case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Readings got = ThresholdEvaluator::readings(c.snapshot);
        // Comparing sizes first makes an extra, unexpected reading fail the case, which the
        // per-metric loop alone would not catch.
        ASSERT_EQ(got.size(), c.expected.size());
        for (const auto& [metric, value] : c.expected) {
            ASSERT_TRUE(got.contains(metric)) << rawValue(metric);
            // A tolerance is needed because derived readings such as 9.6 come from division and
            // need not equal the literal exactly.
            EXPECT_NEAR(got.at(metric), value, 1e-9) << rawValue(metric);
        }
    }
}

// ---- one rule through time -------------------------------------------------

struct Step {
    // Added to the fixed base date by at, so 30 means 30 s after the step at 0.
    double t;           // seconds of virtual time
    Readings readings;  // what the snapshot answered
    // Whether this call must return exactly one alert for the rule; false means none.
    bool alerts;
};

// Steps run in order with rising times, and holds and cooldowns are measured between them.
struct Script {
    const char* name;
    M metric;
    double threshold;
    double sustainedFor;
    double cooldown;
    std::vector<Step> steps;
};

Readings cpu(double value) { return {{M::cpuUsage, value}}; }
Readings full(double value) { return {{M::batteryFull, value}}; }
Readings low(double value) { return {{M::batteryLow, value}}; }
// Lets a step feed a metric other than the rule's, which the rule then treats as no reading.
Readings one(M metric, double value) { return {{metric, value}}; }

// With sustainedFor 30, a breach starting at 0 alerts at 30, and the 900 s cooldown then silences
// 31. With sustainedFor 0 and cooldown 900, a continuing breach alerts at 0 and 900, then at 1850,
// the first call at or after 1800. Free disk and low battery breach at or below the threshold; the
// other metrics breach at or above it. A full battery alerts once per episode, and a new episode
// after unplugging still waits out the cooldown from the last alert, so it alerts at 900, not 20.
TEST(ThresholdEvaluatorTest, RuleCrossesHoldsCoolsDownAndRecovers) {
    const Script scripts[] = {
        {"held for sustainedFor: an elapsed time equal to it is enough", M::cpuUsage, 90, 30, 900,
         {{0, cpu(95), false}, {10, cpu(95), false}, {20, cpu(95), false}, {30, cpu(95), true}, {31, cpu(95), false}}},
        {"sustainedFor 0 alerts on the first call that sees the breach", M::cpuUsage, 90, 0, 900,
         {{0, cpu(50), false}, {5, cpu(95), true}}},
        {"a call without breach starts the hold over", M::cpuUsage, 90, 30, 900,
         {{0, cpu(95), false}, {20, cpu(50), false}, {30, cpu(95), false}, {50, cpu(95), false}, {60, cpu(95), true}}},
        {"a call without reading starts the hold over", M::cpuUsage, 90, 30, 900,
         {{0, cpu(95), false}, {20, {}, false}, {30, cpu(95), false}, {59, cpu(95), false}, {60, cpu(95), true}}},
        {"cooldown in a continuing breach: again at the first call at or after it", M::cpuUsage, 90, 0, 900,
         {{0, cpu(95), true}, {899, cpu(95), false}, {900, cpu(95), true}, {1000, cpu(95), false},
          {1850, cpu(95), true}}},
        {"cooldown counts from the last alert, not from the breach", M::cpuUsage, 90, 0, 900,
         {{0, cpu(95), true}, {100, cpu(50), false}, {200, cpu(95), false}, {899, cpu(95), false},
          {900, cpu(95), true}}},
        {"recovery then a new breach after the cooldown alerts at once", M::cpuUsage, 90, 0, 60,
         {{0, cpu(95), true}, {10, cpu(80), false}, {100, cpu(91), true}}},
        {"equal to the threshold is a breach, above", M::cpuUsage, 90, 0, 900, {{0, cpu(90), true}}},
        {"memory pressure above", M::memoryPressure, 80, 0, 900,
         {{0, one(M::memoryPressure, 79.9), false}, {1, one(M::memoryPressure, 80), true}}},
        {"temperature above", M::cpuTemperature, 95, 0, 900,
         {{0, one(M::cpuTemperature, 94), false}, {1, one(M::cpuTemperature, 96), true}}},
        {"thermal level at or past", M::thermalPressure, 2, 0, 900,
         {{0, one(M::thermalPressure, 1), false}, {1, one(M::thermalPressure, 2), true}}},
        {"free disk space below, equal included", M::diskFree, 10, 0, 900,
         {{0, one(M::diskFree, 10.5), false}, {1, one(M::diskFree, 10), true}}},
        {"low battery below, equal included", M::batteryLow, 20, 0, 900,
         {{0, low(21), false}, {1, low(20), true}}},
        {"a plugged-in battery is no low battery", M::batteryLow, 20, 0, 900, {{0, full(5), false}}},
        {"a full battery alerts once per episode, whatever the cooldown", M::batteryFull, 100, 0, 60,
         {{0, full(100), true}, {100, full(100), false}, {5000, full(100), false},
          // Unplugging ends the episode; plugging in again alerts again.
          {5001, low(99), false}, {5002, full(100), true}}},
        {"a new full-battery episode waits for the cooldown", M::batteryFull, 100, 0, 900,
         {{0, full(100), true}, {10, low(99), false}, {20, full(100), false}, {899, full(100), false},
          {900, full(100), true}, {2000, full(100), false}}},
        {"a reading that is not a number never breaches", M::cpuUsage, 90, 0, 60,
         {{0, cpu(kNaN), false}, {100, one(M::diskFree, kNaN), false}}},
        {"free space that is not a number never breaches", M::diskFree, 10, 0, 60,
         {{0, one(M::diskFree, kNaN), false}}},
        {"a threshold that is not a number never breaches", M::cpuUsage, kNaN, 0, 60, {{0, cpu(100), false}}},
        {"an enormous free-space threshold is always in breach", M::diskFree, 1e300, 0, 60,
         {{0, one(M::diskFree, 8000), true}}},
        {"an infinite free-space threshold is always in breach", M::diskFree, kInf, 0, 60,
         {{0, one(M::diskFree, 8000), true}}},
        {"an enormous usage threshold is never reached", M::cpuUsage, 1e300, 0, 60, {{0, cpu(100), false}}},
        {"a threshold beyond the integer range below zero", M::thermalPressure, -1e30, 0, 60,
         {{0, one(M::thermalPressure, 0), true}}},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.name);
        // A fresh evaluator for each script keeps hold starts and cooldowns from leaking into the
        // next script.
        ThresholdEvaluator evaluator;
        const ThresholdRule r = rule(script.metric, script.threshold, script.sustainedFor, script.cooldown);
        for (const auto& step : script.steps) {
            SCOPED_TRACE("t=" + std::to_string(step.t));
            // The rule list holds only r, so an alert, when present, must be r's and comes first.
            const auto alerts = evaluator.alerts({r}, step.readings, at(step.t));
            ASSERT_EQ(alerts.size(), step.alerts ? 1u : 0u);
            if (step.alerts) {
                EXPECT_EQ(alerts[0].ruleID, r.id);
                EXPECT_EQ(alerts[0].metric, r.metric);
                // Exact comparison: the alert's value must be the step's reading for the rule's
                // metric, unchanged.
                EXPECT_EQ(alerts[0].value, step.readings.at(r.metric));
                EXPECT_EQ(alerts[0].threshold, r.threshold);
                EXPECT_FALSE(alerts[0].body().empty());
            }
        }
    }
}

// RuleState is compared as a whole: breach start, last alert time, and a flag that is true only
// right after the alert at 30 while the breach continues. Recovery at 40 clears the start and the
// flag but keeps the alert time, so the cooldown outlives the breach.
TEST(ThresholdEvaluatorTest, MemoryFollowsTheRulesState) {
    ThresholdEvaluator evaluator;
    const ThresholdRule r = rule(M::cpuUsage, 90, 30, 900);
    evaluator.alerts({r}, cpu(95), at(0));
    ASSERT_TRUE(evaluator.states().contains(r.id));
    EXPECT_EQ(evaluator.states().at(r.id), (ThresholdEvaluator::RuleState{at(0), std::nullopt, false}));
    evaluator.alerts({r}, cpu(95), at(30));
    EXPECT_EQ(evaluator.states().at(r.id), (ThresholdEvaluator::RuleState{at(0), at(30), true}));
    // The breach ends: the alert time stays.
    evaluator.alerts({r}, cpu(10), at(40));
    EXPECT_EQ(evaluator.states().at(r.id), (ThresholdEvaluator::RuleState{std::nullopt, at(30), false}));
}

// Leaving the rule out of one call erases its state, so the 900 s cooldown begun at 0 is gone and
// the rule alerts again at 20.
TEST(ThresholdEvaluatorTest, ARuleLeftOutOfACallStartsFresh) {
    ThresholdEvaluator evaluator;
    const ThresholdRule r = rule(M::cpuUsage, 90, 0, 900);
    ASSERT_EQ(evaluator.alerts({r}, cpu(95), at(0)).size(), 1u);
    EXPECT_TRUE(evaluator.alerts({}, cpu(95), at(10)).empty());
    EXPECT_TRUE(evaluator.states().empty());
    // No cooldown memory: alerts again at once.
    EXPECT_EQ(evaluator.alerts({r}, cpu(95), at(20)).size(), 1u);
}

// The quiet rule is judged and remembered even though memory pressure 10 is below 80. So states
// holds three entries, while alerts holds only the two breaching rules, in list order.
TEST(ThresholdEvaluatorTest, AlertsComeInRuleOrder) {
    ThresholdEvaluator evaluator;
    const ThresholdRule disk = rule(M::diskFree, 10, 0, 900);
    const ThresholdRule quiet = rule(M::memoryPressure, 80, 0, 900);
    const ThresholdRule hot = rule(M::cpuUsage, 90, 0, 900);
    const Readings readings{{M::cpuUsage, 99}, {M::diskFree, 2}, {M::memoryPressure, 10}};
    const auto alerts = evaluator.alerts({disk, quiet, hot}, readings, at(0));
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0], (ThresholdAlert{disk.id, M::diskFree, 2, 10}));
    EXPECT_EQ(alerts[1], (ThresholdAlert{hot.id, M::cpuUsage, 99, 90}));
    EXPECT_EQ(evaluator.states().size(), 3u);
}

// An empty list is the extreme of the left-out case: every remembered rule is forgotten.
TEST(ThresholdEvaluatorTest, AnEmptyRuleListGivesNothingAndForgetsAll) {
    ThresholdEvaluator evaluator;
    evaluator.alerts({rule(M::cpuUsage, 90, 0, 900)}, cpu(95), at(0));
    EXPECT_TRUE(evaluator.alerts({}, cpu(95), at(1)).empty());
    EXPECT_TRUE(evaluator.states().empty());
}

// Identifiers are not unique after reading a hand-edited file. Two rules with one
// identifier share one memory, so neither can make the other alert on every call.
TEST(ThresholdEvaluatorTest, RulesSharingAnIdentifierShareOneCooldown) {
    ThresholdEvaluator evaluator;
    ThresholdRule first = rule(M::cpuUsage, 90, 0, 900);
    // The copy keeps first's identifier; only the threshold differs.
    ThresholdRule second = first;
    second.threshold = 95;
    // Both rules breach at 99, yet only the earlier one in the list alerts: once it has alerted,
    // the shared memory is cooling down when second is judged.
    const auto alerts = evaluator.alerts({first, second}, cpu(99), at(0));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].threshold, 90);
    // Through 899 s the shared cooldown from 0 silences both rules; at 900 it has run out.
    for (double t : {10.0, 20.0, 899.0}) {
        EXPECT_TRUE(evaluator.alerts({first, second}, cpu(99), at(t)).empty()) << t;
    }
    EXPECT_EQ(evaluator.alerts({first, second}, cpu(99), at(900)).size(), 1u);
}

}  // namespace
}  // namespace corvane
