/*
 * Tests the metric probe at two levels: the Options constructor's clamping of repeat count and
 * pause, and whole runs against nine scripted sources. The fixture swaps the monotonic clock for a
 * counter that advances a quarter millisecond per reading, and swaps the sleep for a callback that
 * records the pause and advances the same counter by it. Each test scripts or sets fallbacks on
 * the sources and calls run. It then checks the report text, the trace of start, collect and stop
 * calls, the contexts handed to sources, or the recorded pauses. SetUp must install the clock
 * override before any run, and TearDown removes it so later tests see the real clock.
 */
#include <gtest/gtest.h>

#include "tests/Support/TextLines.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneKit/Probe/MetricProbe.h"
#include "tests/Support/ScriptedSources.h"

namespace corvane {
namespace {

namespace fx = SnapshotFixtures;
using testing::SourceTrace;

// Used as interval inputs, both here and after construction, to show that neither a NaN nor an
// infinite pause survives.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using testing::occurrences;
using testing::splitLines;

// Each case traces one pair through the constructor. A repeat below 1 becomes 1. An interval below
// 0.05, or NaN, becomes 0.05, and one above 3600 becomes 3600. For example, {0, 0.01} gives {1,
// 0.05}, -inf gives 0.05, and 3600.5 gives 3600. The collector set and the verbose flag pass
// through unchanged.
TEST(MetricProbeOptionsTest, InitialiserEnforcesTheLimits) {
    struct Case {
        int64_t repeat;
        double interval;
        int64_t expectedRepeat;
        double expectedInterval;
    };
    // The int64 maximum case shows that repeat has a lower bound only.
    const Case cases[] = {
        {2, 1.0, 2, 1.0},
        {0, 0.01, 1, 0.05},
        {-3, nan, 1, 0.05},
        {5, 0.05, 5, 0.05},
        {std::numeric_limits<int64_t>::max(), 2.5, std::numeric_limits<int64_t>::max(), 2.5},
        {1, -inf, 1, 0.05},
        // An unbounded pause would block for ever or overflow the sleep.
        {1, inf, 1, 3600},
        {1, 1e300, 1, 3600},
        {1, 3600.5, 1, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.repeat << " " << c.interval);
        const MetricProbe::Options options({CollectorID::disk}, c.repeat, c.interval, true);
        EXPECT_EQ(options.repeatCount, c.expectedRepeat);
        EXPECT_EQ(options.interval, c.expectedInterval);
        EXPECT_EQ(options.collectors, CollectorSet{CollectorID::disk});
        EXPECT_TRUE(options.verbose);
    }
    // The setters store without checking.
    MetricProbe::Options options({}, 1, 1, false);
    // Because assignment bypasses the clamp, run itself has to cope with out-of-range fields, as
    // PauseIsBoundedWhateverTheFieldHolds and NoPassGivesTheBareFrame check.
    options.repeatCount = -4;
    options.interval = 0.001;
    EXPECT_EQ(options.repeatCount, -4);
    EXPECT_EQ(options.interval, 0.001);
}

// A run over the nine scripted sources. The clock moves a quarter of a
// millisecond on every reading and by the pause on every sleep, so times and
// elapsed seconds are exact.
class MetricProbeRunTest : public ::testing::Test {
protected:
    // One tick per clock reading. This is why each block header in the reports below reads "0.25
    // ms".
    static constexpr Duration tick = std::chrono::microseconds(250);

    void SetUp() override {
        // Returns the current value and then advances it, so the first reading of the test is the
        // zero Instant.
        Monotonic::setTestOverride([this] {
            const Instant now = clock_;
            clock_ += tick;
            return now;
        });
    }
    void TearDown() override { Monotonic::clearTestOverride(); }

    // Built fresh on each call so that makeSources uses whatever sources currently holds,
    // including after a test resets it with sources = {}. An empty locale gives full-stop
    // formatting, which the comma-locale test contrasts.
    MetricProbe::Environment environment() {
        return MetricProbe::Environment{
            .makeSources = sources.factory(),
            .locale = {},
            .sleep =
                [this](double seconds) {
                    // Recording every pause lets tests compare the exact sequence. Advancing the
                    // clock by the pause makes it count towards the elapsed time of the next
                    // sample.
                    sleeps.push_back(seconds);
                    clock_ += durationFromSeconds(seconds);
                },
        };
    }

    std::string run(CollectorSet collectors, int64_t repeat, double interval, bool verbose) {
        // Goes through the clamping constructor, unlike the tests that assign fields afterwards.
        return MetricProbe::run(MetricProbe::Options(std::move(collectors), repeat, interval, verbose), environment());
    }

    // Every source answers the nominal scenario's value.
    void answerNominal() {
        // Setting fallbacks rather than scripts gives every source the same nominal answer,
        // whatever the repeat count.
        const SystemSnapshot s = fx::nominal();
        sources.cpu->fallback = s.cpu;
        sources.memory->fallback = s.memory;
        sources.gpu->fallback = s.gpu;
        sources.network->fallback = s.network;
        sources.disk->fallback = s.disk;
        sources.power->fallback = s.power;
        sources.thermal->fallback = s.thermal;
        sources.processes->fallback = s.processes;
        sources.system->fallback = s.system;
    }

    // Keeps the trace, the contexts and the stop counts across runs within one test. Assigning {}
    // starts them afresh.
    testing::ScriptedSamplingSources sources;
    std::vector<double> sleeps;

private:
    // Never reset between runs within a test. Elapsed values must therefore be measured per run,
    // not from this origin.
    Instant clock_{};
};

TEST_F(MetricProbeRunTest, NominalReportMatchesTheGoldenCopy) {
    answerNominal();
    const std::string report = run(allCollectors(), 1, 1.0, false);

    // Opened in binary mode so line endings are compared byte for byte, with no translation.
    std::ifstream file(std::string(CORVANE_TEST_FIXTURES) + "/nominal-report.txt", std::ios::binary);
    // ASSERT stops here, so a missing file is not reported as a mismatch against an empty string.
    ASSERT_TRUE(file) << "missing golden report";
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(report, golden.str());
}

TEST_F(MetricProbeRunTest, HeaderNamesTheChosenCollectorsSortedAndTheSamples) {
    struct Case {
        CollectorSet collectors;
        int64_t repeat;
        double interval;
        const char* collectorsLine;
        const char* samplesLine;
    };
    const Case cases[] = {
        {allCollectors(), 2, 1.0, "collectors: cpu, disk, gpu, memory, network, power, processes, system, thermal",
         "samples: 2 every 1.0s"},
        {{CollectorID::memory}, 1, 2, "collectors: memory", "samples: 1 every 2.0s"},
        {{CollectorID::system, CollectorID::cpu}, 3, 0.25, "collectors: cpu, system", "samples: 3 every 0.25s"},
        {{CollectorID::processes, CollectorID::power}, 1, 0.01, "collectors: power, processes",
         "samples: 1 every 0.05s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collectorsLine);
        const auto lines = splitLines(run(c.collectors, c.repeat, c.interval, false));
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], "Rezavodi metric probe");
        EXPECT_EQ(lines[1], c.collectorsLine);
        EXPECT_EQ(lines[2], c.samplesLine);
        EXPECT_EQ(lines[3], MetricProbe::rule());
        EXPECT_EQ(lines.back(), MetricProbe::rule());
        EXPECT_EQ(lines[lines.size() - 2], "");
    }
    // Fixes the rule's length in bytes, not in displayed characters.
    EXPECT_EQ(MetricProbe::rule().size(), 204u);
}

TEST_F(MetricProbeRunTest, StartsChosenInDeclarationOrderSamplesInPassOrderStopsAll) {
    run(allCollectors(), 2, 1.0, false);
    // Each pass collects system first, then the remaining eight in declaration order. Starting, by
    // contrast, follows declaration order with system last.
    const SourceTrace pass{"collect system", "collect cpu",  "collect memory",  "collect gpu",      "collect network",
                           "collect disk",   "collect power", "collect thermal", "collect processes"};
    SourceTrace expected{"start cpu",   "start memory",  "start gpu",       "start network", "start disk",
                         "start power", "start thermal", "start processes", "start system"};
    // Repeat 2 gives two identical passes between the starts and the stops.
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), pass.begin(), pass.end());
    for (const char* id : {"cpu", "memory", "gpu", "network", "disk", "power", "thermal", "processes", "system"})
        expected.push_back(std::string("stop ") + id);
    EXPECT_EQ(*sources.trace, expected);
}

// Unchosen collectors are neither started nor collected, but all nine are still stopped. A single
// "\n[" confirms one block: memory, from the last pass.
TEST_F(MetricProbeRunTest, OnlyTheChosenCollectorIsStartedAndSampledButAllNineStop) {
    const std::string report = run({CollectorID::memory}, 2, 1.0, false);
    EXPECT_EQ(*sources.trace, (SourceTrace{"start memory", "collect memory", "collect memory", "stop cpu",
                                           "stop memory", "stop gpu", "stop network", "stop disk", "stop power",
                                           "stop thermal", "stop processes", "stop system"}));
    EXPECT_EQ(occurrences(report, "\n["), 1u);
    EXPECT_NE(report.find("\n[memory]  "), std::string::npos);
}

TEST_F(MetricProbeRunTest, OnlyTheLastPassIsReportedUnlessVerbose) {
    // The sources are reset each time so that scripts, contexts and the trace start empty for both
    // modes. In pass one, cpu is pending and memory has failed. In pass two, both have values.
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        sources = {};
        sources.cpu->script = {MetricState<CPUSnapshot>::pending(), fx::cpu(0.5)};
        sources.memory->script = {MetricFailure::failed("first"), fx::memory(0.5, 0.5)};
        const std::string report = run({CollectorID::cpu, CollectorID::memory}, 2, 1.0, verbose);

        // Non-verbose output shows only pass two, so each header appears once and no UNAVAILABLE
        // line appears. Verbose output shows both passes, so each header appears twice.
        EXPECT_EQ(occurrences(report, "\n[cpu]  0.25 ms\n"), verbose ? 2u : 1u);
        EXPECT_EQ(occurrences(report, "\n[memory]  0.25 ms\n"), verbose ? 2u : 1u);
        EXPECT_EQ(occurrences(report, "UNAVAILABLE"), verbose ? 2u : 0u);
        // This is cpu's 50% total, which exists only in pass two, so it appears once in either
        // mode.
        EXPECT_EQ(occurrences(report, "  total        50.0%"), 1u);
        // Blocks follow the passes: the first pass's failures come before any value.
        const auto firstValue = report.find("  total        50.0%");
        const auto pendingLine = report.find("  UNAVAILABLE (pending): Collecting…\n");
        const auto failedLine = report.find("  UNAVAILABLE (failed): first\n");
        // Without verbose, both failure lines are absent and find gives npos, so order is checked
        // only in verbose mode.
        if (verbose) {
            EXPECT_LT(pendingLine, failedLine);
            EXPECT_LT(failedLine, firstValue);
        }
        // Both passes collected, whatever was reported.
        EXPECT_EQ(sources.cpu->contexts.size(), 2u);
        EXPECT_EQ(sources.memory->contexts.size(), 2u);
    }
}

// Each failure kind prints its word and then its message. Pending carries the fixed message
// "Collecting…". A blank line and the rule must follow the block, since gpu is the only block.
TEST_F(MetricProbeRunTest, FailureLinesCarryTheKindWordAndMessage) {
    struct Case {
        MetricFailure failure;
        const char* expected;
    };
    const Case cases[] = {
        {MetricFailure::unsupported("No GPU utilisation source on this computer"),
         "\n[gpu]  0.25 ms\n  UNAVAILABLE (unsupported): No GPU utilisation source on this computer\n"},
        {MetricFailure::failed("No graphics device under /sys/class/drm"),
         "\n[gpu]  0.25 ms\n  UNAVAILABLE (failed): No graphics device under /sys/class/drm\n"},
        {MetricFailure::denied("not permitted"), "\n[gpu]  0.25 ms\n  UNAVAILABLE (denied): not permitted\n"},
        {MetricFailure::pending(), "\n[gpu]  0.25 ms\n  UNAVAILABLE (pending): Collecting…\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        sources = {};
        sources.gpu->fallback = c.failure;
        const std::string report = run({CollectorID::gpu}, 1, 1.0, false);
        EXPECT_NE(report.find(std::string(c.expected) + "\n" + std::string(MetricProbe::rule()) + "\n"),
                  std::string::npos)
            << report;
    }
}

// Whatever outside text a source hands over, each line of the report is one line
// of clean text: no escape sequence reaches the terminal and no line is forged.
TEST_F(MetricProbeRunTest, OutsideTextCannotForgeOrEscapeTheReport) {
    // The bytes the report writes in place of each byte it rejects.
    const std::string r = "\xEF\xBF\xBD";
    ProcessSnapshot processes{.totalProcessCount = 1, .totalThreadCount = 1};
    processes.processes.push_back(
        ProcessRow{.pid = 4242, .name = "evil\x1B[2J\xE2\x80\xA6\nFAKE-LINE\r\x9B" "2J\xC2\x9B\x7F", .threadCount = 1});
    sources.processes->fallback = processes;
    NetworkSnapshot network = fx::nominal().network.valueOr({});
    network.interfaces = {NetworkInterfaceStats{.name = "en\x1B]0;x\x07", .type = ConnectionType::ethernet, .isActive = true}};
    network.primaryInterfaceName = "en\x1B]0;x\x07";
    sources.network->fallback = network;
    SystemInfoSnapshot system = fx::nominal().system.valueOr({});
    system.hostName = "host\n[cpu]  0.01 ms";
    system.osName = "OS\xFF\x1B";
    sources.system->fallback = system;
    sources.disk->fallback = MetricFailure::failed("mount \x1B[31mred\n  forged");

    const std::string report =
        run({CollectorID::processes, CollectorID::network, CollectorID::system, CollectorID::disk}, 1, 1.0, false);
    // No escape, carriage return, bell or delete byte may reach the output.
    EXPECT_EQ(report.find_first_of("\x1B\r\x07\x7F"), std::string::npos);
    EXPECT_EQ(occurrences(report, "\xC2\x9B"), 0u);
    EXPECT_EQ(occurrences(report, "\xFF"), 0u);
    const auto lines = splitLines(report);
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    // Each rejected byte becomes r, while the printable text after it, such as "[2J", stays. The
    // valid multi-byte sequence passes through. The two-byte encoded control becomes a single r,
    // while the lone byte and the delete byte each become their own r.
    EXPECT_TRUE(has("    4242       0.0  0 B          1  evil" + r + "[2J\xE2\x80\xA6" + r + "FAKE-LINE" + r + r + "2J" +
                    r + r))
        << report;
    EXPECT_TRUE(has("    en" + r + "]0;x" + r + "   ethernet  ↓0 B/s ↑0 B/s")) << report;
    // The host line joins the computer name and the host name. The newline inside the host name
    // becomes r, so "[cpu]  0.01 ms" stays on this line instead of opening a block.
    EXPECT_TRUE(has("  host         " + fx::nominal().system.value()->computerName + " / host" + r + "[cpu]  0.01 ms"))
        << report;
    // The failure message gets the same treatment, so "forged" cannot start an indented line of
    // its own.
    EXPECT_TRUE(has("  UNAVAILABLE (failed): mount " + r + "[31mred" + r + "  forged")) << report;
    EXPECT_EQ(occurrences(report, "FAKE-LINE"), 1u);
    EXPECT_EQ(occurrences(report, "\n[cpu]"), 0u);  // no block forged
}

TEST_F(MetricProbeRunTest, ContextsCarryElapsedTimeFirstSampleAndPanelActivity) {
    run({CollectorID::cpu, CollectorID::disk}, 3, 0.5, false);
    ASSERT_EQ(sources.cpu->contexts.size(), 3u);
    // The first sample reports zero elapsed time, is flagged first, and carries the panel activity
    // without a wake from sleep.
    EXPECT_EQ(sources.cpu->contexts[0], (SampleContext{0, true, SamplingActivity::panel, false}));
    // Between two cpu samples: its own three clock readings, the disk's three and the pause.
    const double between = 0.5 + 6 * 0.00025;
    for (std::size_t pass = 1; pass < 3; ++pass) {
        const SampleContext& context = sources.cpu->contexts[pass];
        EXPECT_NEAR(context.elapsed, between, 1e-9);
        EXPECT_FALSE(context.isFirstSample);
        EXPECT_EQ(context.activity, SamplingActivity::panel);
        EXPECT_FALSE(context.didWakeFromSleep);
    }
    EXPECT_TRUE(sources.disk->contexts[0].isFirstSample);
    EXPECT_NEAR(sources.disk->contexts[1].elapsed, between, 1e-9);
    // Three passes give two pauses, because no pause follows the last pass.
    EXPECT_EQ(sleeps, (std::vector<double>{0.5, 0.5}));

    // A second run shares nothing with the first: its sources start afresh.
    run({CollectorID::cpu}, 1, 0.5, false);
    // The contexts vector keeps the first run's three entries, so the new run's sample is index 3.
    // Its zero elapsed time shows that elapsed is measured per run, even though the fake clock
    // kept advancing.
    ASSERT_EQ(sources.cpu->contexts.size(), 4u);
    EXPECT_TRUE(sources.cpu->contexts[3].isFirstSample);
    EXPECT_EQ(sources.cpu->contexts[3].elapsed, 0);
}

// Assigning the interval after construction skips the constructor's clamp, so run bounds it again.
// Infinity and 1e300 become 3600, and NaN becomes 0.05. A negative value becomes 0, not the
// constructor's 0.05, and 0.25 is kept. Repeat 2 gives exactly one pause, and repeat 1 none.
TEST_F(MetricProbeRunTest, PauseIsBoundedWhateverTheFieldHolds) {
    struct Case {
        double interval;
        double pause;
    };
    const Case cases[] = {{inf, 3600}, {1e300, 3600}, {nan, 0.05}, {0.25, 0.25}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        sleeps.clear();
        MetricProbe::Options options({CollectorID::memory}, 2, 1.0, false);
        options.interval = c.interval;
        MetricProbe::run(options, environment());
        EXPECT_EQ(sleeps, std::vector<double>{c.pause});
    }
    sleeps.clear();
    run({CollectorID::memory}, 1, 1.0, false);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(MetricProbeRunTest, NoPassGivesTheBareFrame) {
    // A repeat of zero or below runs no pass. The samples line prints the raw count, the body is
    // empty between the two rules, the cpu source is never collected, and it is still stopped
    // once.
    for (int64_t repeat : {0, -3}) {
        SCOPED_TRACE(repeat);
        sources = {};
        MetricProbe::Options options({CollectorID::cpu}, 1, 1.0, true);
        options.repeatCount = repeat;
        const std::string report = MetricProbe::run(options, environment());
        const std::string rule(MetricProbe::rule());
        EXPECT_EQ(report, "Rezavodi metric probe\ncollectors: cpu\nsamples: " + std::to_string(repeat) +
                              " every 1.0s\n" + rule + "\n\n" + rule + "\n");
        EXPECT_TRUE(sources.cpu->contexts.empty());
        EXPECT_EQ(sources.cpu->stops, 1);
    }
}

// The comma locale reaches the formatter's sizes ("4,7 GB"). It does not reach the header interval
// ("0.5s"), the block duration ("0.25 ms") or the fixed-format percentage ("57.0%").
TEST_F(MetricProbeRunTest, CommaLocaleReachesOnlyTheFormatterTexts) {
    answerNominal();
    MetricProbe::Environment commaEnvironment = environment();
    commaEnvironment.locale = NumberLocale{",", "."};
    const std::string report =
        MetricProbe::run(MetricProbe::Options({CollectorID::memory}, 1, 0.5, false), commaEnvironment);
    EXPECT_NE(report.find("samples: 1 every 0.5s\n"), std::string::npos);
    EXPECT_NE(report.find("\n[memory]  0.25 ms\n"), std::string::npos);
    EXPECT_NE(report.find("\n  used         10 GB  (57.0%)\n"), std::string::npos);
    EXPECT_NE(report.find("\n    app        4,7 GB\n"), std::string::npos);
}

}  // namespace
}  // namespace corvane
