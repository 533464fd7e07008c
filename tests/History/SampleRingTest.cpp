/*
 * Tests a fixed-capacity float ring buffer. Appends fill the slots from 0 and, once the ring is
 * full, overwrite the oldest sample, while values() and the subscript read oldest to newest.
 * Helpers build a ring from a list and split it through withUnsafeRuns into its two contiguous
 * storage runs. Other checks cover the capacity floor of one, non-finite input stored as zero,
 * clearing, resizing that keeps the newest samples, and equality over every storage slot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CorvaneKit/History/SampleRing.h"

namespace corvane {
namespace {

using Floats = std::vector<float>;

// Appends in order, so only the last capacity values survive in the ring.
SampleRing ringOf(int64_t capacity, const Floats& samples) {
    SampleRing ring(capacity);
    for (float v : samples) ring.append(v);
    return ring;
}

std::pair<Floats, Floats> runs(const SampleRing& ring) {
    // The callback gets the oldest run, from the head to the storage end, then the wrapped run
    // from slot 0; copying both into vectors lets tests compare them.
    return ring.withUnsafeRuns([](std::span<const float> older, std::span<const float> newer) {
        return std::pair(Floats(older.begin(), older.end()), Floats(newer.begin(), newer.end()));
    });
}

TEST(SampleRingTest, CapacityIsAtLeastOne) {
    // Capacities below one become one, so three appends leave only the 3.
    for (int64_t capacity : {0, -5, 1}) {
        SampleRing ring = ringOf(capacity, {1, 2, 3});
        EXPECT_EQ(ring.capacity(), 1) << capacity;
        EXPECT_EQ(ring.count(), 1);
        EXPECT_EQ(ring.values(), Floats{3});
        EXPECT_EQ(ring.last(), 3.0f);
    }
}

TEST(SampleRingTest, FullRingOverwritesTheOldest) {
    // After four appends into three slots, storage is 4, 2, 3 with the head at slot 1, so the runs
    // are {2, 3} then {4} and the average is 9 / 3.
    const SampleRing ring = ringOf(3, {1, 2, 3, 4});
    EXPECT_EQ(ring.count(), 3);
    EXPECT_EQ(ring.values(), (Floats{2, 3, 4}));
    EXPECT_EQ(ring[0], 2.0f);
    EXPECT_EQ(ring[2], 4.0f);
    EXPECT_EQ(ring.last(), 4.0f);
    EXPECT_EQ(ring.minimum(), 2.0f);
    EXPECT_EQ(ring.maximum(), 4.0f);
    EXPECT_EQ(ring.average(), 3.0f);
    EXPECT_EQ(runs(ring), std::pair(Floats{2, 3}, Floats{4}));
}

TEST(SampleRingTest, PartlyFilledRingReadsFromSlotZero) {
    // A ring that is not yet full gives its used prefix as the first run and an empty second run;
    // the average is 10 / 3 of 7, -1 and 4.
    const SampleRing ring = ringOf(5, {7, -1, 4});
    EXPECT_EQ(ring.values(), (Floats{7, -1, 4}));
    EXPECT_EQ(ring[1], -1.0f);
    EXPECT_EQ(ring.last(), 4.0f);
    EXPECT_EQ(ring.minimum(), -1.0f);
    EXPECT_EQ(ring.maximum(), 7.0f);
    EXPECT_FLOAT_EQ(ring.average(), 10.0f / 3.0f);
    EXPECT_EQ(runs(ring), std::pair(Floats{7, -1, 4}, Floats{}));

    // Exactly full: the oldest sample is at the head, which has wrapped to slot 0.
    const SampleRing full = ringOf(3, {1, 2, 3});
    EXPECT_EQ(runs(full), std::pair(Floats{1, 2, 3}, Floats{}));
    EXPECT_EQ(full.last(), 3.0f);
}

TEST(SampleRingTest, NonFiniteValuesAreStoredAsZeroAndCounted) {
    struct Case {
        const char* name;
        void (*append)(SampleRing&);
    };
    const Case cases[] = {
        {"float NaN", [](SampleRing& r) { r.append(std::numeric_limits<float>::quiet_NaN()); }},
        {"float +inf", [](SampleRing& r) { r.append(std::numeric_limits<float>::infinity()); }},
        {"float -inf", [](SampleRing& r) { r.append(-std::numeric_limits<float>::infinity()); }},
        {"double NaN", [](SampleRing& r) { r.append(std::numeric_limits<double>::quiet_NaN()); }},
        {"double -inf", [](SampleRing& r) { r.append(-std::numeric_limits<double>::infinity()); }},
        {"double 1e39", [](SampleRing& r) { r.append(1e39); }},
        {"double -1e39", [](SampleRing& r) { r.append(-1e39); }},
    };
    for (const auto& c : cases) {
        SampleRing ring = ringOf(4, {5});
        // Each bad input still takes a slot and counts, but as 0, so the mean of 5 and 0 is 2.5.
        c.append(ring);
        EXPECT_EQ(ring.count(), 2) << c.name;
        EXPECT_EQ(ring.values(), (Floats{5, 0})) << c.name;
        EXPECT_EQ(ring.average(), 2.5f) << c.name;
    }
}

TEST(SampleRingTest, DoubleIsConvertedToTheNearestFloat) {
    SampleRing ring(2);
    // A double is narrowed to float, so 0.1 compares equal to 0.1f.
    ring.append(0.1);
    EXPECT_EQ(ring.last(), 0.1f);
}

TEST(SampleRingTest, EmptyAndClearedRingsReadZero) {
    SampleRing cleared = ringOf(3, {1, 2, 3, 4});
    cleared.removeAll();
    // A new ring and a cleared ring read alike: no count, no last value, zero summaries and empty
    // runs.
    for (const SampleRing& ring : {SampleRing(3), cleared}) {
        EXPECT_EQ(ring.count(), 0);
        EXPECT_EQ(ring.capacity(), 3);
        EXPECT_TRUE(ring.values().empty());
        EXPECT_EQ(ring.last(), std::nullopt);
        EXPECT_EQ(ring.minimum(), 0.0f);
        EXPECT_EQ(ring.maximum(), 0.0f);
        EXPECT_EQ(ring.average(), 0.0f);
        EXPECT_EQ(runs(ring), std::pair(Floats{}, Floats{}));
    }
    // The old storage stays, so a cleared ring is not equal to a new one, but it
    // starts over from slot 0.
    EXPECT_NE(cleared, SampleRing(3));
    cleared.append(9.0f);
    // Writing restarts at slot 0 and the count at one, so only 9 is visible.
    EXPECT_EQ(cleared.values(), Floats{9});
}

TEST(SampleRingTest, ResizedKeepsTheNewestSamples) {
    const SampleRing ring = ringOf(3, {1, 2, 3, 4});
    struct Case {
        int64_t capacity;
        int64_t expectedCapacity;
        Floats values;
    };
    // Each case gives the requested capacity, the capacity after the floor, and the newest values
    // kept; 0 and -2 both give capacity 1 holding only 4.
    const Case cases[] = {{2, 2, {3, 4}}, {3, 3, {2, 3, 4}}, {10, 10, {2, 3, 4}}, {0, 1, {4}}, {-2, 1, {4}}};
    for (const auto& c : cases) {
        const SampleRing resized = ring.resized(c.capacity);
        EXPECT_EQ(resized.capacity(), c.expectedCapacity) << c.capacity;
        EXPECT_EQ(resized.count(), static_cast<int64_t>(c.values.size())) << c.capacity;
        EXPECT_EQ(resized.values(), c.values) << c.capacity;
    }
    EXPECT_EQ(ring, ringOf(3, {1, 2, 3, 4}));  // the source is untouched
    // Growing a full ring leaves it partly filled: further appends go after the newest.
    SampleRing grown = ring.resized(4);
    grown.append(5.0f);
    grown.append(6.0f);
    // The resized storage holds 2, 3, 4 from slot 0, so 5 fills slot 3 and 6 then overwrites the
    // oldest, 2.
    EXPECT_EQ(grown.values(), (Floats{3, 4, 5, 6}));
}

TEST(SampleRingTest, EqualityComparesEverySlot) {
    EXPECT_EQ(ringOf(3, {1, 2}), ringOf(3, {1, 2}));
    EXPECT_NE(ringOf(3, {1, 2}), ringOf(3, {1, 3}));
    // Different capacities make rings unequal even when they hold the same samples.
    EXPECT_NE(ringOf(3, {1, 2}), ringOf(4, {1, 2}));
    // These rings hold different counts and different stored slots, so they compare unequal.
    EXPECT_NE(ringOf(2, {1, 2}), ringOf(2, {2}));
}

}  // namespace
}  // namespace corvane
