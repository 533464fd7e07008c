/*
 * Tests the per-minute aggregate history and the MinuteSeries snapshots built from it. A history
 * covers a fixed window of minutes ending at its newest minute. Each minute slot holds a count,
 * minimum, maximum and mean per series key, plus the largest named note per note kind. advance
 * moves the window forward and clears the passed slots, while record and note fold values into the
 * newest minute; before the first advance both are ignored. series copies one key's slots, oldest
 * first, into a MinuteSeries whose summaries cover only the sampled minutes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>
#include <limits>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/History/MinuteHistory.h"

namespace corvane {
namespace {

constexpr int64_t kDay = 1'773'100'800;  // 2026-03-10 00:00:00 UTC

// Builds a date from an hour, minute and fractional second past kDay; at(10, 0, 30) is kDay +
// 36030 seconds.
Date at(int hour, int minute, double second = 0) {
    return dateFromUnixSeconds(static_cast<double>(kDay + hour * 3600 + minute * 60) + second);
}

// A history at 10:00:30 holding two cpuTotal samples, 0.5 and 0.7.
class MinuteHistoryAtTen : public ::testing::Test {
protected:
    // Advance must come before record, since a history with no newest minute drops samples.
    void SetUp() override {
        history.advance(at(10, 0, 30));
        history.record(SeriesKey::cpuTotal, 0.5);
        history.record(SeriesKey::cpuTotal, 0.7);
    }
    MinuteHistory history;
};

TEST(MinuteHistoryTest, NewHistoryIsEmptyAndIgnoresRecording) {
    // VirtualTime fixes the clock, so the end of an empty history's series can be checked exactly.
    VirtualTime time(at(12, 34, 56));
    MinuteHistory history;
    // The default capacity is 1440 minutes, one day.
    EXPECT_EQ(history.capacity(), 1440);
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(history.newestMinute(), std::nullopt);

    history.record(SeriesKey::cpuTotal, 0.5);
    history.note(NoteKind::cpu, "Xcode", 12);
    // Neither record nor note changes anything before the first advance, so the history still
    // equals a default one.
    EXPECT_EQ(history, MinuteHistory());

    const MinuteSeries series = history.series(SeriesKey::cpuTotal);
    EXPECT_EQ(series.count(), 1440);
    EXPECT_EQ(series.end(), at(12, 34, 56));  // the current time while nothing was recorded
    EXPECT_EQ(series.sampledCount(), 0);
    EXPECT_EQ(history.collectedSpan(SeriesKey::cpuTotal), 0);
    EXPECT_EQ(history.note(NoteKind::cpu, at(12, 34)), std::nullopt);
}

TEST(MinuteHistoryTest, CapacityIsAtLeastTwo) {
    // Capacities below two, including zero and negatives, become two; three is kept as given.
    for (int64_t capacity : {0, 1, -7}) EXPECT_EQ(MinuteHistory(capacity).capacity(), 2) << capacity;
    EXPECT_EQ(MinuteHistory(3).capacity(), 3);
}

TEST(MinuteHistoryTest, MinuteNumbersRoundDown) {
    struct Case {
        double unixSeconds;
        int64_t minute;
    };
    // Minutes are seconds / 60 rounded toward minus infinity: -0.001 s is minute -1, -60.5 s is
    // minute -2, and 1'767'225'600 / 60 = 29'453'760 exactly.
    const Case cases[] = {
        {0, 0}, {59.999, 0}, {60, 1}, {-0.001, -1}, {-60, -1}, {-60.5, -2}, {1'767'225'600, 29'453'760},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MinuteHistory::minute(dateFromUnixSeconds(c.unixSeconds)), c.minute) << c.unixSeconds;
        // date(minute) is the start of that minute: never after the input date, and exactly minute
        // * 60 seconds.
        EXPECT_LE(MinuteHistory::date(c.minute), dateFromUnixSeconds(c.unixSeconds));
        EXPECT_EQ(unixSeconds(MinuteHistory::date(c.minute)), c.minute * 60);
    }
    // Minutes that a damaged file may carry saturate instead of overflowing.
    EXPECT_EQ(MinuteHistory::date(std::numeric_limits<int64_t>::max()), Date::max());
    EXPECT_EQ(MinuteHistory::date(std::numeric_limits<int64_t>::min()), Date::min());
}

TEST_F(MinuteHistoryAtTen, FoldsSamplesIntoTheNewestMinute) {
    EXPECT_FALSE(history.isEmpty());
    // The newest minute is 10:00:30 rounded down to 10:00.
    EXPECT_EQ(history.newestMinute(), MinuteHistory::minute(at(10, 0)));
    const MinuteSeries series = history.series(SeriesKey::cpuTotal);
    // With 1440 slots and the newest minute last, index 1439 holds 10:00.
    const std::size_t newest = 1439;
    EXPECT_EQ(series.counts()[newest], 2);
    EXPECT_EQ(series.minima()[newest], 0.5f);
    EXPECT_EQ(series.maxima()[newest], 0.7f);
    // The stored mean is the float sum over the count: (0.5 + 0.7) / 2.
    EXPECT_EQ(series.averages()[newest], (0.5f + 0.7f) / 2.0f);
    // The series ends at the close of the newest minute, one minute after its start.
    EXPECT_EQ(series.end(), at(10, 1));
    EXPECT_EQ(series.newestSampled(), 1439);
    EXPECT_EQ(series.sampledCount(), 1);
    // collectedSpan runs from the oldest sampled minute to the series end, here one minute of 60
    // seconds; a key with no samples gives 0.
    EXPECT_EQ(history.collectedSpan(SeriesKey::cpuTotal), 60);
    EXPECT_EQ(history.collectedSpan(SeriesKey::memoryUsed), 0);
    EXPECT_TRUE(history.series(SeriesKey::memoryUsed).isEmpty());
}

TEST_F(MinuteHistoryAtTen, AdvancingClearsThePassedMinutes) {
    // Moving to 10:05:10 steps five minutes: 10:00 shifts to index 1440 - 6 = 1434, and the five
    // new slots, 10:01 to 10:05, start cleared.
    history.advance(at(10, 5, 10));
    EXPECT_EQ(history.newestMinute(), MinuteHistory::minute(at(10, 5)));
    const MinuteSeries series = history.series(SeriesKey::cpuTotal);
    EXPECT_EQ(series.counts()[1440 - 6], 2);
    for (std::size_t i = 1440 - 5; i < 1440; ++i) EXPECT_EQ(series.counts()[i], 0) << i;
    EXPECT_EQ(series.end(), at(10, 6));
    // The span is now 360 and not 60, since it runs from 10:00 to the series end at 10:06 even
    // though five of those minutes are empty.
    EXPECT_EQ(history.collectedSpan(SeriesKey::cpuTotal), 360);
    EXPECT_EQ(series.collectedSpan(), 360);
    // last is the mean of the newest sampled minute, widened to double, even when later minutes
    // are empty.
    EXPECT_EQ(series.last(), static_cast<double>((0.5f + 0.7f) / 2.0f));
}

TEST_F(MinuteHistoryAtTen, ClockGoingBackChangesNothing) {
    history.advance(at(10, 5, 10));
    const MinuteHistory before = history;
    // A date before the newest minute, or inside it, leaves the history unchanged; the window
    // never moves back.
    history.advance(at(9, 59));
    EXPECT_EQ(history, before);
    history.advance(at(10, 5, 59));  // the same minute
    EXPECT_EQ(history, before);

    history.record(SeriesKey::cpuTotal, 0.2);  // lands in 10:05
    const MinuteSeries series = history.series(SeriesKey::cpuTotal);
    // 10:05 is still the newest slot at 1439, and the two samples of 10:00 stay at 1434.
    EXPECT_EQ(series.counts()[1439], 1);
    EXPECT_EQ(series.counts()[1434], 2);
}

TEST_F(MinuteHistoryAtTen, SlotsAreReusedAfterAFullLap) {
    // The note attaches to the newest minute, 10:00.
    history.note(NoteKind::cpu, "Xcode", 40);
    // One minute short of a lap: 10:00 is the oldest minute of the window.
    history.advance(at(10, 0) + std::chrono::minutes(1439));
    // After 1439 more minutes, 10:00 sits at index 0, the oldest slot, with its samples intact.
    EXPECT_EQ(history.series(SeriesKey::cpuTotal).counts()[0], 2);
    EXPECT_EQ(history.note(NoteKind::cpu, at(10, 0))->name, "Xcode");
    // One more: its slot is now the newest minute's and must start empty.
    history.advance(at(10, 0) + std::chrono::minutes(1440));
    // The slot of 10:00 is reused by the new newest minute and cleared. Every other slot was
    // cleared as the window passed it, so nothing is left.
    EXPECT_TRUE(history.isEmpty());
    EXPECT_EQ(history.note(NoteKind::cpu, at(10, 0) + std::chrono::minutes(1440)), std::nullopt);
}

TEST_F(MinuteHistoryAtTen, LongGapClearsEverything) {
    history.note(NoteKind::memory, "Music", 1e9);
    // Any gap of at least a full capacity, 1440 minutes, must equal advancing a fresh history to
    // the same date, meaning no sample or note is kept.
    for (int64_t gap : {1440, 1441, 100'000}) {
        MinuteHistory copy = history;
        copy.advance(at(10, 0) + std::chrono::minutes(gap));
        MinuteHistory expected;
        expected.advance(at(10, 0) + std::chrono::minutes(gap));
        EXPECT_EQ(copy, expected) << gap;
    }
}

TEST_F(MinuteHistoryAtTen, NonFiniteValuesAreIgnored) {
    const MinuteHistory before = history;
    // Values that are not finite, or lie beyond the float range like ±1e39, are dropped by both
    // record and note and leave the history unchanged.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e39, -1e39}) {
        history.record(SeriesKey::cpuTotal, v);
        history.note(NoteKind::cpu, "Xcode", v);
        EXPECT_EQ(history, before) << v;
    }
}

TEST_F(MinuteHistoryAtTen, ExtremesTakeEveryValueIncludingNegatives) {
    // Extremes follow every sample, negatives included: -2 replaces 0.5 as the minimum, 9 replaces
    // 0.7 as the maximum, and the count becomes 4.
    history.record(SeriesKey::cpuTotal, -2);
    history.record(SeriesKey::cpuTotal, 9);
    const MinuteSeries series = history.series(SeriesKey::cpuTotal);
    EXPECT_EQ(series.minima()[1439], -2.0f);
    EXPECT_EQ(series.maxima()[1439], 9.0f);
    EXPECT_EQ(series.counts()[1439], 4);
}

TEST(MinuteHistoryTest, SaturatedCountFreezesTheSum) {
    // Capacity 2 puts the newest minute at index 1.
    MinuteHistory history(2);
    history.advance(at(10, 0));
    // The count saturates at 65535, and samples past that point no longer change the sum.
    for (int i = 0; i < 70'000; ++i) history.record(SeriesKey::diskRead, 1);
    history.record(SeriesKey::diskRead, 1000);
    history.record(SeriesKey::diskRead, 0.25);
    const MinuteSeries series = history.series(SeriesKey::diskRead);
    EXPECT_EQ(series.counts()[1], 65535);
    // The extremes still take late values, but the mean stays the mean of the
    // counted samples and so within them.
    EXPECT_EQ(series.maxima()[1], 1000.0f);
    EXPECT_EQ(series.minima()[1], 0.25f);
    // The mean stays 1 because 1000 and 0.25 arrived after saturation and never entered the frozen
    // sum.
    EXPECT_EQ(series.averages()[1], 1.0f);
    EXPECT_LE(series.average(), series.maximum());
}

// A minute's mean lies within its minimum and maximum, whatever the rounding of a
// float sum over a saturated count or a sum beyond the range of a float does.
TEST(MinuteHistoryTest, TheMeanStaysWithinTheMinutesRange) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, int>> samples;  // value, times
        float expectedMean;
    };
    // Each case is a list of value and repeat pairs recorded into one minute, with the exact float
    // mean expected.
    const Case cases[] = {
        // A float sum of 65,535 equal samples drifts above (or below) the value itself.
        {"0.1 to saturation", {{0.1, 70'000}}, 0.1f},
        {"99.9 to saturation", {{99.9, 65'535}}, 99.9f},
        {"0.7 to saturation", {{0.7, 65'535}}, 0.7f},
        // Two samples near the largest float would sum to infinity.
        {"two of 3e38", {{3e38, 2}}, 3e38f},
        {"3e38 then less", {{3e38, 1}, {2e38, 1}, {1e38, 1}}, 3e38f},
        {"-3e38 twice", {{-3e38, 2}}, -3e38f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MinuteHistory history(2);
        history.advance(at(10, 0));
        for (const auto& [value, times] : c.samples)
            for (int i = 0; i < times; ++i) history.record(SeriesKey::cpuTotal, value);
        const MinuteSeries series = history.series(SeriesKey::cpuTotal);
        // Index 1 is the newest slot of a capacity-2 window.
        const float mean = series.averages()[1];
        EXPECT_TRUE(std::isfinite(mean));
        EXPECT_GE(mean, series.minima()[1]);
        EXPECT_LE(mean, series.maxima()[1]);
        EXPECT_EQ(mean, c.expectedMean);
        // The series-wide average, weighted by counts, must also stay finite and within the series
        // minimum and maximum.
        EXPECT_TRUE(std::isfinite(series.average()));
        EXPECT_LE(series.average(), series.maximum());
        EXPECT_GE(series.average(), series.minimum());
    }
}

TEST(MinuteHistoryTest, NotesKeepTheLargestValueFirstOffered) {
    MinuteHistory history;
    history.advance(at(8, 0));
    // A note with an empty name is not stored, even with a high value.
    history.note(NoteKind::cpu, "", 99);
    // Note lookup takes any date inside the minute, so 8:00:30 finds the 8:00 slot.
    EXPECT_EQ(history.note(NoteKind::cpu, at(8, 0, 30)), std::nullopt);

    history.note(NoteKind::cpu, "A", 10);
    // On a tie the earlier note stays, so B's equal 10 does not replace A.
    history.note(NoteKind::cpu, "B", 10);
    EXPECT_EQ(history.note(NoteKind::cpu, at(8, 0)), (MinuteNote{"A", 10}));
    // A strictly larger value replaces the kept note.
    history.note(NoteKind::cpu, "C", 11);
    EXPECT_EQ(history.note(NoteKind::cpu, at(8, 0)), (MinuteNote{"C", 11}));
    history.note(NoteKind::cpu, "D", 3);
    // A smaller value is ignored.
    EXPECT_EQ(history.note(NoteKind::cpu, at(8, 0))->name, "C");
    EXPECT_EQ(history.note(NoteKind::memory, at(8, 0)), std::nullopt);  // kinds are separate
}

TEST(MinuteHistoryTest, NoteLookupStaysInsideTheWindow) {
    // Capacity 10 makes the window run from 8:00 to 8:09.
    MinuteHistory history(10);
    const Date oldest = at(8, 0);
    history.advance(oldest);
    history.note(NoteKind::memory, "oldest", 1);
    const Date newest = oldest + std::chrono::minutes(9);
    history.advance(newest);
    history.note(NoteKind::memory, "newest", 2);

    EXPECT_EQ(history.note(NoteKind::memory, oldest)->name, "oldest");
    EXPECT_EQ(history.note(NoteKind::memory, newest + std::chrono::seconds(59))->name, "newest");
    // A minute after the newest, or exactly a capacity before it, shares a slot
    // with a window minute but lies outside the window.
    EXPECT_EQ(history.note(NoteKind::memory, newest + std::chrono::minutes(1)), std::nullopt);
    EXPECT_EQ(history.note(NoteKind::memory, newest - std::chrono::minutes(10)), std::nullopt);
    // oldest + 10 minutes is the same date as newest + 1 minute, 8:10, and is also outside the
    // window.
    EXPECT_EQ(history.note(NoteKind::memory, oldest + std::chrono::minutes(10)), std::nullopt);
}

TEST(MinuteHistoryTest, SeriesCarryOnlyTheNotesThatExplainThem) {
    // With four slots, 8:00 lands at index 2 and 8:01 at index 3 after the second advance.
    MinuteHistory history(4);
    history.advance(at(8, 0));
    for (SeriesKey key : allCases<SeriesKey>()) history.record(key, 1);
    history.note(NoteKind::cpu, "compiler", 80);
    history.note(NoteKind::memory, "browser", 3e9);
    history.advance(at(8, 1));
    history.note(NoteKind::cpu, "idle minute", 5);  // no samples in this minute

    // A cpu note appears only on cpuTotal and a memory note only on memoryUsed. It appears only at
    // minutes where that key has samples, so the idle minute's note at index 3 is left out.
    EXPECT_EQ(history.series(SeriesKey::cpuTotal).notes(), (std::map<int64_t, std::string>{{2, "compiler"}}));
    EXPECT_EQ(history.series(SeriesKey::memoryUsed).notes(), (std::map<int64_t, std::string>{{2, "browser"}}));
    EXPECT_TRUE(history.series(SeriesKey::gpuUtilization).notes().empty());
    EXPECT_TRUE(history.series(SeriesKey::cpuUser).notes().empty());
}

TEST(MinuteHistoryTest, MinutesBefore1970MapToSlotsToo) {
    MinuteHistory history(3);
    // -150 seconds rounds down to minute -3, the oldest minute of a three-slot window once minute
    // -1 is reached.
    const Date start = dateFromUnixSeconds(-150);  // minute -3
    history.advance(start);
    history.record(SeriesKey::fanRPM, 1);
    history.advance(start + std::chrono::minutes(2));  // minute -1
    history.record(SeriesKey::fanRPM, 3);
    history.advance(start + std::chrono::minutes(3));  // minute 0: -3's slot is reused
    history.record(SeriesKey::fanRPM, 4);

    EXPECT_EQ(history.newestMinute(), 0);
    const MinuteSeries series = history.series(SeriesKey::fanRPM);
    // Slots read oldest first. Minute -2 was never sampled and reads 0, minute -1 holds 3 and
    // minute 0 holds 4. The series ends at the close of minute 0, 60 seconds.
    EXPECT_EQ(series.averages(), (std::vector<float>{0, 3, 4}));
    EXPECT_EQ(series.end(), dateFromUnixSeconds(60));
}

TEST(MinuteSeriesTest, SummaryCoversSampledMinutesOnly) {
    const Date end = at(12, 0);
    // The parallel arrays are minima, averages, maxima and counts, followed by the notes by index
    // and the end date.
    const MinuteSeries series(SeriesKey::cpuTotal, {0, 0.2f, 0, 0.1f, 0}, {0, 0.3f, 0, 0.6f, 0},
                              {0, 0.4f, 0, 0.9f, 0}, {0, 1, 0, 3, 0}, {{3, "Xcode"}}, end);
    EXPECT_EQ(series.count(), 5);
    // Only indices 1 and 3 have a nonzero count, so the zeros elsewhere enter none of the
    // summaries.
    EXPECT_EQ(series.sampledCount(), 2);
    EXPECT_EQ(series.newestSampled(), 3);
    EXPECT_EQ(series.minimum(), static_cast<double>(0.1f));
    EXPECT_EQ(series.maximum(), static_cast<double>(0.9f));
    // Weighted by count: (1 * 0.3 + 3 * 0.6) / 4.
    EXPECT_DOUBLE_EQ(series.average(), (1 * static_cast<double>(0.3f) + 3 * static_cast<double>(0.6f)) / 4);
    EXPECT_EQ(series.last(), static_cast<double>(0.6f));
    // The span runs from the oldest sampled index, 1, to the end of the five slots: 4 minutes.
    EXPECT_EQ(series.collectedSpan(), 4 * 60);
    EXPECT_FALSE(series.isEmpty());
    EXPECT_EQ(series.notes().at(3), "Xcode");
}

TEST(MinuteSeriesTest, EmptySeriesAndItsDates) {
    const Date end = at(12, 0);
    // This constructor takes only a count and an end date, and every slot is zero.
    const MinuteSeries series(SeriesKey::memoryUsed, 1440, end);
    EXPECT_EQ(series.key(), SeriesKey::memoryUsed);
    EXPECT_TRUE(series.isEmpty());
    // With nothing sampled, the numeric summaries read 0 and the optional ones read nullopt.
    EXPECT_EQ(series.minimum(), 0);
    EXPECT_EQ(series.maximum(), 0);
    EXPECT_EQ(series.average(), 0);
    EXPECT_EQ(series.newestSampled(), std::nullopt);
    EXPECT_EQ(series.last(), std::nullopt);
    EXPECT_EQ(series.collectedSpan(), 0);
    EXPECT_EQ(series.averages(), std::vector<float>(1440, 0));
    // The span covers all slots, 1440 * 60 = 86'400 seconds, so the series starts a day before its
    // end.
    EXPECT_EQ(series.span(), 86'400);
    EXPECT_EQ(series.start(), end - std::chrono::hours(24));
    EXPECT_EQ(series.date(0), series.start());
    EXPECT_EQ(series.date(1), series.start() + std::chrono::minutes(1));
    // date(i) is the start plus i minutes, so date(count) is the end.
    EXPECT_EQ(series.date(1440), end);
    EXPECT_EQ(MinuteSeries::bucketDuration, 60);
}

}  // namespace
}  // namespace corvane
