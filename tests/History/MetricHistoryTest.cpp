/*
 * Checks the per-key store of recent samples. Construction gives one empty ring for each series
 * key, all at the requested capacity. record routes a value only into its key's ring. resize and
 * clear change the rings but keep the other fields. span is a ring's sample count times the sample
 * interval. Each test builds its own history, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CorvaneKit/History/MetricHistory.h"

namespace corvane {
namespace {

using Floats = std::vector<float>;

TEST(MetricHistoryTest, NewHistoryHasAnEmptyRingForEveryKey) {
    const MetricHistory history(150, 2);
    EXPECT_EQ(history.capacity(), 150);
    EXPECT_EQ(history.sampleInterval(), 2);
    EXPECT_EQ(history.lastSampleDate(), std::nullopt);
    ASSERT_EQ(history.series().size(), kSeriesCount);
    for (SeriesKey key : allCases<SeriesKey>()) {
        const SampleRing ring = history[key];
        // Comparing against a fresh SampleRing(150) checks both the capacity and that every slot
        // starts untouched; the key's raw value names any failing key.
        EXPECT_EQ(ring, SampleRing(150)) << rawValue(key);
        EXPECT_EQ(history.span(key), 0);
    }
}

TEST(MetricHistoryTest, CapacityIsAtLeastTwo) {
    // Capacities below two, including zero and negatives, are raised to two, and resize applies
    // the same floor.
    for (int64_t capacity : {1, 0, -3}) {
        MetricHistory history(capacity, 2);
        EXPECT_EQ(history.capacity(), 2) << capacity;
        EXPECT_EQ(history[SeriesKey::fanRPM].capacity(), 2);
        history.resize(0);
        EXPECT_EQ(history.capacity(), 2);
    }
}

TEST(MetricHistoryTest, RecordsIntoTheKeysRingOnly) {
    MetricHistory history(3, 1);
    history.record(SeriesKey::cpuTotal, 0.25);
    // NaN and the out-of-float-range 1e39 still take a slot, stored as zero, matching how a
    // SampleRing treats non-finite input.
    history.record(SeriesKey::cpuTotal, std::numeric_limits<double>::quiet_NaN());
    history.record(SeriesKey::diskRead, 1e39);
    EXPECT_EQ(history.values(SeriesKey::cpuTotal), (Floats{0.25f, 0}));
    EXPECT_EQ(history.values(SeriesKey::diskRead), Floats{0});
    // A key that was never recorded keeps an empty ring.
    EXPECT_TRUE(history.values(SeriesKey::memoryUsed).empty());
}

TEST(MetricHistoryTest, SubscriptGivesACopy) {
    MetricHistory history(3, 1);
    history.record(SeriesKey::fanRPM, 1200);
    // The subscript returns a SampleRing by value, so appending to the copy leaves the history's
    // ring at its one sample.
    SampleRing copy = history[SeriesKey::fanRPM];
    copy.append(1.0f);
    EXPECT_EQ(history.values(SeriesKey::fanRPM), Floats{1200});
}

TEST(MetricHistoryTest, ResizeKeepsNewestSamplesAndOtherFields) {
    MetricHistory history(4, 2);
    const Date marked = dateFromUnixSeconds(1000);
    history.markSampleDate(marked);
    // Five samples into a capacity of four leave 2, 3, 4, 5 in the cpuUser ring.
    for (float v : {1, 2, 3, 4, 5}) history.record(SeriesKey::cpuUser, v);

    const MetricHistory before = history;
    history.resize(4);
    EXPECT_EQ(history, before);  // same capacity: not even the rings change

    // Shrinking to two keeps the newest two samples, 4 and 5, and resizes every key's ring, while
    // the marked date and the interval survive.
    history.resize(2);
    EXPECT_EQ(history.capacity(), 2);
    EXPECT_EQ(history.values(SeriesKey::cpuUser), (Floats{4, 5}));
    EXPECT_EQ(history[SeriesKey::gpuVRAM].capacity(), 2);
    EXPECT_EQ(history.lastSampleDate(), marked);
    EXPECT_EQ(history.sampleInterval(), 2);

    // Growing again cannot bring back dropped samples; only the capacity rises.
    history.resize(10);
    EXPECT_EQ(history.values(SeriesKey::cpuUser), (Floats{4, 5}));
    EXPECT_EQ(history[SeriesKey::cpuUser].capacity(), 10);
}

TEST(MetricHistoryTest, ClearForgetsSamplesAndDateOnly) {
    MetricHistory history(8, 2);
    history.markSampleDate(dateFromUnixSeconds(5));
    for (int i = 0; i < 5; ++i) history.record(SeriesKey::cpuTotal, 0.5);
    history.record(SeriesKey::fanRPM, 1);
    // Span is sample count times interval: 5 * 2 = 10 seconds, and one fan sample gives 2.
    EXPECT_EQ(history.span(SeriesKey::cpuTotal), 10);
    EXPECT_EQ(history.span(SeriesKey::fanRPM), 2);

    history.clear();
    for (SeriesKey key : allCases<SeriesKey>()) EXPECT_EQ(history.span(key), 0) << rawValue(key);
    EXPECT_EQ(history.lastSampleDate(), std::nullopt);
    EXPECT_EQ(history.capacity(), 8);
    EXPECT_EQ(history.sampleInterval(), 2);
}

TEST(MetricHistoryTest, SampleIntervalIsWritableAndUsedBySpan) {
    MetricHistory history(4, 2);
    history.record(SeriesKey::diskWrite, 3);
    // The interval is read when span is asked for, so changing it after recording rescales the
    // span: 1 * 0.5.
    history.setSampleInterval(0.5);
    EXPECT_EQ(history.span(SeriesKey::diskWrite), 0.5);
}

}  // namespace
}  // namespace corvane
