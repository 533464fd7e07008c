/*
 * Checks the synthetic fixture histories against fixed expected numbers. The short MetricHistory
 * comes from fx::history(n, interval) and the minute-bucketed day history from
 * fx::dayHistory(capacity, collected). Both are anchored at fx::referenceDate(). Six series stay
 * empty in every fixture, and the rest carry known shapes: a CPU burst, a floor clamp, series
 * derived linearly from CPU, a gap in the day, and notes. The tests pin exact indices and values,
 * so a change to the fixture generator shows up here first.
 */
#include <gtest/gtest.h>

#include <set>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"

namespace corvane {
namespace {

namespace fx = SnapshotFixtures;

// Values are compared to four printed decimals: a difference of at most 5e-5 either way still
// rounds to the same fourth decimal.
constexpr double kFourDecimals = 5e-5;
constexpr int64_t kReferenceMinute = 29'453'760;  // the minute starting at the reference date

// The series the fixtures never fill. Every other SeriesKey is expected to hold samples.
const SeriesKey kEmptySeries[] = {SeriesKey::memorySwap,   SeriesKey::gpuVRAM,     SeriesKey::diskUsed,
                                  SeriesKey::batteryWatts, SeriesKey::systemWatts, SeriesKey::gpuTemperature};

// Linear search over the six keys above. Tests loop over allCases and use this to split expected
// counts into 0 and full.
bool isEmptySeries(SeriesKey key) {
    return std::find(std::begin(kEmptySeries), std::end(kEmptySeries), key) != std::end(kEmptySeries);
}

// With zero samples the capacity is raised to the two-sample minimum. The last sample date still
// sits at the reference date.
TEST(SyntheticShortHistoryTest, EmptyForNoSamples) {
    const MetricHistory history = fx::history(0, 3);
    EXPECT_EQ(history.capacity(), 2);
    EXPECT_EQ(history.sampleInterval(), 3);
    EXPECT_EQ(history.lastSampleDate(), fx::referenceDate());
    for (SeriesKey key : allCases<SeriesKey>()) EXPECT_EQ(history[key].count(), 0) << rawValue(key);
}

// The first sample must not depend on the series length, so the generator's time base starts at
// the same point whatever n is.
TEST(SyntheticShortHistoryTest, FirstSampleIsTheSameForAnyLength) {
    for (int64_t n : {1, 7, 150}) {
        SCOPED_TRACE(n);
        const MetricHistory history = fx::history(n, 2);
        EXPECT_NEAR(history.values(SeriesKey::cpuTotal)[0], 0.4505, kFourDecimals);
        EXPECT_NEAR(history.values(SeriesKey::memoryUsed)[0], 0.5, kFourDecimals);
        EXPECT_NEAR(history.values(SeriesKey::memoryPressure)[0], 0.28, kFourDecimals);
        EXPECT_EQ(history.values(SeriesKey::networkDownload)[0], 1'800'000);
        EXPECT_EQ(history.values(SeriesKey::batteryPercent)[0], 92);
        EXPECT_EQ(history.values(SeriesKey::batteryPlugged)[0], 1);
    }
}

// 16 filled series plus the 6 from kEmptySeries account for every key. The span is 150 samples × 2
// seconds = 300.
TEST(SyntheticShortHistoryTest, SixteenSeriesFilledSixEmpty) {
    const MetricHistory history = fx::history(150, 2);
    EXPECT_EQ(history.capacity(), 150);
    EXPECT_EQ(history.lastSampleDate(), fx::referenceDate());
    for (SeriesKey key : allCases<SeriesKey>())
        EXPECT_EQ(history[key].count(), isEmptySeries(key) ? 0 : 150) << rawValue(key);
    EXPECT_EQ(history.span(SeriesKey::cpuTotal), 300);
}

// Index i maps to fixture time t = i / 100 here, so index 67 is t = 0.67.
TEST(SyntheticShortHistoryTest, SpikeClampAndDerivedSeries) {
    const MetricHistory history = fx::history(100, 2);
    const auto cpu = history.values(SeriesKey::cpuTotal);
    EXPECT_NEAR(cpu[67], 0.6819, kFourDecimals);  // the burst peaks at t = 0.67
    EXPECT_NEAR(cpu[50], 0.3707, kFourDecimals);
    // Exact float equality works because the clamp stores the floor value itself, not a computed
    // one.
    EXPECT_EQ(cpu[90], 0.02f);  // clamped from below
    // cpuUser, cpuTemperature and fanRPM must stay exact linear functions of the clamped CPU value
    // at every index. The GPU and upload series are only required to be non-negative.
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        const double c = cpu[i];
        EXPECT_NEAR(history.values(SeriesKey::cpuUser)[i], c * 0.62, 1e-6) << i;
        EXPECT_NEAR(history.values(SeriesKey::cpuTemperature)[i], 44 + 14 * c, 1e-4) << i;
        EXPECT_NEAR(history.values(SeriesKey::fanRPM)[i], 1400 + 2600 * c, 1e-3) << i;
        EXPECT_GE(history.values(SeriesKey::gpuUtilization)[i], 0) << i;
        EXPECT_GE(history.values(SeriesKey::networkUpload)[i], 0) << i;
    }
    // The charger is unplugged between index 39 and index 40.
    EXPECT_EQ(history.values(SeriesKey::batteryPlugged)[39], 1);
    EXPECT_EQ(history.values(SeriesKey::batteryPlugged)[40], 0);
    // Battery drains linearly from 92 by 16 points over the run: at i = 99, t = 0.99, giving 92 −
    // 15.84 = 76.16.
    EXPECT_NEAR(history.values(SeriesKey::batteryPercent)[99], 92 - 16 * 0.99, 1e-4);
}

class SyntheticDayHistoryTest : public ::testing::Test {
protected:
    // A function-local static, so the 1440-minute day is built once and shared read-only by every
    // test in this fixture.
    static const MinuteHistory& day() {
        static const MinuteHistory history = fx::dayHistory(1440);
        return history;
    }
    // Collects the minute indices whose note carries exactly the given name, so a whole run of
    // notes can be compared against range() in one assertion.
    static std::set<int64_t> notedMinutes(const MinuteSeries& series, std::string_view name) {
        std::set<int64_t> minutes;
        for (const auto& [i, n] : series.notes())
            if (n == name) minutes.insert(i);
        return minutes;
    }
    // Both bounds are inclusive: range(721, 842) holds 122 minutes.
    static std::set<int64_t> range(int64_t first, int64_t last) {
        std::set<int64_t> minutes;
        for (int64_t i = first; i <= last; ++i) minutes.insert(i);
        return minutes;
    }
};

// The newest minute is the one just before the reference minute, so the window closes exactly at
// the reference date. Its start is 29,453,760 − 1,440 = 29,452,320.
TEST_F(SyntheticDayHistoryTest, WindowEndsAtTheReferenceDate) {
    EXPECT_EQ(day().capacity(), 1440);
    EXPECT_EQ(day().newestMinute(), kReferenceMinute - 1);
    const MinuteSeries cpu = day().series(SeriesKey::cpuTotal);
    EXPECT_EQ(cpu.end(), fx::referenceDate());
    EXPECT_EQ(MinuteHistory::minute(cpu.start()), 29'452'320);
}

// Every filled series has the same gap of 122 empty minutes (721 through 842), so 1440 − 122 =
// 1318 minutes are sampled. Each sampled minute holds exactly two samples.
TEST_F(SyntheticDayHistoryTest, SampledMinutesAndTheGap) {
    for (SeriesKey key : allCases<SeriesKey>()) {
        SCOPED_TRACE(rawValue(key));
        const MinuteSeries series = day().series(key);
        if (isEmptySeries(key)) {
            EXPECT_TRUE(series.isEmpty());
            continue;
        }
        EXPECT_EQ(series.sampledCount(), 1318);
        std::set<int64_t> empty;
        for (int64_t i = 0; i < series.count(); ++i) {
            const uint16_t count = series.counts()[static_cast<std::size_t>(i)];
            if (count == 0) empty.insert(i);
            else EXPECT_EQ(count, 2) << i;
        }
        EXPECT_EQ(empty, range(721, 842));
    }
}

// The compiler runs for 43 minutes (1153–1195). The 143 memory notes are all "Xcode" in the last
// 143 minutes (1297–1439), so no other memory note exists.
TEST_F(SyntheticDayHistoryTest, Notes) {
    const MinuteSeries cpu = day().series(SeriesKey::cpuTotal);
    EXPECT_EQ(notedMinutes(cpu, fx::compilerProcessName), range(1153, 1195));
    const MinuteSeries memory = day().series(SeriesKey::memoryUsed);
    EXPECT_EQ(memory.notes().size(), 143u);
    EXPECT_EQ(notedMinutes(memory, "Xcode"), range(1297, 1439));

    // Minute 1174 falls inside the compiler run, and day().note looks the note up by date rather
    // than by index.
    const auto busiest = day().note(NoteKind::cpu, cpu.date(1174));
    ASSERT_TRUE(busiest.has_value());
    EXPECT_EQ(busiest->name, fx::compilerProcessName);
    EXPECT_NEAR(busiest->value, 0.8570, kFourDecimals);
    EXPECT_NEAR(day().note(NoteKind::memory, cpu.date(1439))->value, 0.6398, kFourDecimals);
}

// The oldest minute's minimum differs from its average, which proves both stored samples in it are
// distinct.
TEST_F(SyntheticDayHistoryTest, OldestMinute) {
    const MinuteSeries cpu = day().series(SeriesKey::cpuTotal);
    EXPECT_NEAR(cpu.minima()[0], 0.19, kFourDecimals);
    EXPECT_NEAR(cpu.maxima()[0], 0.2734, kFourDecimals);
    EXPECT_NE(cpu.minima()[0], cpu.averages()[0]);
    const auto note = day().note(NoteKind::cpu, cpu.date(0));
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->name, "Google Chrome Helper (Renderer)");
    EXPECT_NEAR(note->value, 0.2317, kFourDecimals);
    EXPECT_EQ(day().series(SeriesKey::batteryPercent).averages()[0], 100);
}

// With nothing collected the history is empty, yet its newest minute still ends at the reference
// date.
TEST(SyntheticDayHistoryLengthTest, CollectedMinutes) {
    const MinuteHistory none = fx::dayHistory(1440, 0);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.newestMinute(), kReferenceMinute - 1);

    // Asking for more collected minutes than the capacity gives the same history as a full day.
    EXPECT_EQ(fx::dayHistory(1440, 1440), fx::dayHistory(1440));
    EXPECT_EQ(fx::dayHistory(1440, 5000), fx::dayHistory(1440));

    // Only the newest 100 minutes hold samples, covering 100 × 60 = 6000 seconds.
    const MinuteSeries recent = fx::dayHistory(1440, 100).series(SeriesKey::cpuTotal);
    EXPECT_EQ(recent.sampledCount(), 100);
    EXPECT_EQ(recent.collectedSpan(), 100 * 60);
}

// Capacity is raised to at least 2 either way. With capacity 0 nothing is collected, so no newest
// minute exists, while capacity 1 still gets one sampled minute.
TEST(SyntheticDayHistoryLengthTest, TinyCapacities) {
    const MinuteHistory zero = fx::dayHistory(0);
    EXPECT_EQ(zero.capacity(), 2);
    EXPECT_EQ(zero.newestMinute(), std::nullopt);

    const MinuteHistory one = fx::dayHistory(1);
    EXPECT_EQ(one.capacity(), 2);
    EXPECT_EQ(one.newestMinute(), kReferenceMinute - 1);
    EXPECT_EQ(one.series(SeriesKey::cpuTotal).sampledCount(), 1);
}

// The day history must survive an encode/decode round trip unchanged.
TEST(SyntheticDayHistoryLengthTest, SurvivesTheHistoryFile) {
    const MinuteHistory day = fx::dayHistory(1440);
    EXPECT_EQ(MinuteHistory::fromEncoded(day.encoded(), 1440), day);
}

}  // namespace
}  // namespace corvane
