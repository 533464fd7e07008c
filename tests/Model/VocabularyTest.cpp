/*
 * Tests for the sampler vocabulary: the fixed, ordered set of collector identifiers with their raw
 * values, labels and symbols; the sampling activity levels and how far each stretches the sampling
 * cadence; and CounterDelta, which turns a cumulative counter into differences and rates while
 * coping with counters that run backwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Model/CounterDelta.h"
#include "CorvaneKit/Model/SamplingActivity.h"

namespace corvane {
namespace {

// The case order is fixed, and raw values are lowercase and exact ("Power" is rejected). Labels
// can differ from raw values, as power is shown as "Battery".
TEST(CollectorIDTest, NineCasesInOrderWithRawValuesAndLabels) {
    const auto cases = allCases<CollectorID>();
    ASSERT_EQ(cases.size(), 9u);
    const char* raws[] = {"cpu", "memory", "gpu", "network", "disk", "power", "thermal", "processes", "system"};
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rawValue(cases[i]), raws[i]);
    EXPECT_EQ(fromRawValue<CollectorID>("Power"), std::nullopt);
    EXPECT_EQ(fromRawValue<CollectorID>("power"), CollectorID::power);
    EXPECT_EQ(label(CollectorID::power), "Battery");
    EXPECT_EQ(label(CollectorID::thermal), "Temperature");
    EXPECT_EQ(symbolName(CollectorID::processes), "list.bullet.rectangle");
    EXPECT_EQ(allCollectors().size(), 9u);
}

// Raw values run from 0 to 4. A suspended multiplier of infinity means that no sampling takes
// place, occluded samples four times less often, and the panel samples at the base cadence.
TEST(SamplingActivityTest, RawValuesOrderAndCadence) {
    EXPECT_EQ(samplingActivityFromRawValue(5), std::nullopt);
    EXPECT_EQ(samplingActivityFromRawValue(-1), std::nullopt);
    EXPECT_EQ(samplingActivityFromRawValue(4), SamplingActivity::panel);
    EXPECT_LT(SamplingActivity::occluded, SamplingActivity::menuBar);
    EXPECT_EQ(cadenceMultiplier(SamplingActivity::suspended), std::numeric_limits<double>::infinity());
    EXPECT_EQ(cadenceMultiplier(SamplingActivity::occluded), 4.0);
    EXPECT_EQ(cadenceMultiplier(SamplingActivity::panel), 1.0);
    EXPECT_FALSE(isSampling(SamplingActivity::suspended));
    EXPECT_TRUE(isSampling(SamplingActivity::occluded));
}

// The first reading only sets a baseline and returns 0. A lower reading starts a new baseline
// instead of wrapping the unsigned difference. reset() forgets the baseline, so the next reading
// again returns 0.
TEST(CounterDeltaTest, DeltaRebasesOnABackwardsCounter) {
    CounterDelta counter;
    EXPECT_EQ(counter.delta(500), 0u);
    EXPECT_EQ(counter.delta(800), 300u);
    EXPECT_EQ(counter.delta(100), 0u);  // went backwards: re-based
    EXPECT_EQ(counter.delta(150), 50u);
    counter.reset();
    EXPECT_EQ(counter.delta(1000), 0u);
}

// The rate is (current - previous) / elapsed, so (2000 - 1000) / 2 = 500. A first reading, a
// backwards step, a too-short or NaN interval all give nullopt, yet previous is updated on every
// call: after the 0.001 s step, (3500 - 3000) / 1 = 500. The last step shows there is no overflow
// near the top of the range.
TEST(CounterDeltaTest, RateNeedsAPreviousReadingAndAUsableInterval) {
    struct Step {
        uint64_t current;
        double elapsed;
        std::optional<double> expected;
    };
    const Step steps[] = {
        {1000, 1.0, std::nullopt},  // first reading
        {2000, 2.0, 500.0},
        {3000, 0.001, std::nullopt},  // interval too short, still stored
        {3500, 1.0, 500.0},
        {100, 1.0, std::nullopt},  // went backwards
        {300, 2.0, 100.0},
        {400, std::nan(""), std::nullopt},
        {500, 0.5, 200.0},
        {std::numeric_limits<uint64_t>::max(), 1.0, static_cast<double>(std::numeric_limits<uint64_t>::max() - 500)},
    };
    CounterDelta counter;
    for (const auto& s : steps) {
        EXPECT_EQ(counter.rate(s.current, s.elapsed), s.expected) << s.current;
        EXPECT_EQ(counter.previous, s.current);
    }
}

}  // namespace
}  // namespace corvane
