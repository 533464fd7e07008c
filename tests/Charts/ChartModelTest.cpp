/*
 * Tests the chart model types on their own, without widgets: statistics over a sample ring, value
 * formats and per-key defaults, series construction, the vertical scale, palette shades and
 * caption text. Most tests are tables of cases run in a loop, with the case name or value streamed
 * into each failure message. `seriesOf` turns plain doubles into a series through ringOf, so the
 * same data drives the statistics, the resolved scale and the spoken summary. Scale resolution is
 * tested twice: from a bare peak, and from a list of series whose maxima, domains and natural
 * bounds feed that same resolution.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneUI/Charts/ChartCaption.h"
#include "CorvaneUI/Charts/ChartPalette.h"
#include "CorvaneUI/Charts/ChartScale.h"
#include "CorvaneUI/Charts/ChartSeries.h"
#include "CorvaneUI/Charts/ChartStats.h"
#include "CorvaneUI/Charts/ChartValueFormat.h"
#include "CorvaneUI/Charts/SeriesKeyBounds.h"
#include "tests/Charts/HistoryFixtures.h"
#include "tests/Support/FloatValues.h"

namespace corvane {
namespace {

using testing::kInf;
using testing::kNaN;

using testing::ringOf;

// The ring's capacity equals the sample count but is at least 1, so an empty list still yields a
// valid ring. Format and label are left unset so they come from the key; the colour is always blue
// and the span defaults to 60.
ChartSeries seriesOf(SeriesKey key, const std::vector<double>& samples, double span = 60,
                     std::optional<ClosedRange> domain = std::nullopt) {
    return ChartSeries(key, ringOf(std::max<int64_t>(1, static_cast<int64_t>(samples.size())), samples),
                       QColor(Qt::blue), span, std::nullopt, std::nullopt, domain);
}

// Statistics

TEST(ChartStatsTest, Table) {
    struct Case {
        const char* name;
        int64_t capacity;
        std::vector<double> samples;
        ChartStats expected;
        bool trend;
    };
    // Wrapped case: capacity 4 with six appends keeps 3, 4, 5, 6, so the average is 18 / 4 = 4.5.
    // Non-finite case: NaN and infinity become 0, giving 0, 4, 0, a sum of 4 over 3 samples, a
    // minimum of 0 and a last value of 0. The trend flag is false for zero and one sample and true
    // for three or more.
    const Case cases[] = {
        {"empty", 4, {}, ChartStats{}, false},
        {"one sample", 4, {7}, [] { ChartStats s; s.count = 1; s.minimum = s.maximum = s.average = 7; s.last = 7; return s; }(), false},
        {"oldest first 5 1 3", 5, {5, 1, 3},
         [] { ChartStats s; s.count = 3; s.minimum = 1; s.maximum = 5; s.average = 3; s.last = 3; return s; }(), true},
        // Wrapped: the ring holds 3 4 5 6 as two runs; the newest sits at the end of the second.
        {"wrapped ring", 4, {1, 2, 3, 4, 5, 6},
         [] { ChartStats s; s.count = 4; s.minimum = 3; s.maximum = 6; s.average = 4.5; s.last = 6; return s; }(), true},
        {"exactly full", 3, {2, 9, 4},
         [] { ChartStats s; s.count = 3; s.minimum = 2; s.maximum = 9; s.average = 5; s.last = 4; return s; }(), true},
        {"all negative", 3, {-3, -1, -2},
         [] { ChartStats s; s.count = 3; s.minimum = -3; s.maximum = -1; s.average = -2; s.last = -2; return s; }(), true},
        // A non-finite value is stored by the ring as 0 and counts as a sample.
        {"non-finite stored as zero", 3, {kNaN, 4, kInf},
         [] { ChartStats s; s.count = 3; s.minimum = 0; s.maximum = 4; s.average = 4.0 / 3; s.last = 0; return s; }(), true},
    };
    for (const Case& c : cases) {
        // Each case builds its own ring with the case's capacity, so wrapping happens only where
        // more samples than capacity are given.
        const ChartStats stats(ringOf(c.capacity, c.samples));
        EXPECT_EQ(stats.count, c.expected.count) << c.name;
        EXPECT_DOUBLE_EQ(stats.minimum, c.expected.minimum) << c.name;
        EXPECT_DOUBLE_EQ(stats.maximum, c.expected.maximum) << c.name;
        EXPECT_DOUBLE_EQ(stats.average, c.expected.average) << c.name;
        EXPECT_EQ(stats.last, c.expected.last) << c.name;
        EXPECT_EQ(stats.supportsTrend(), c.trend) << c.name;
        // isEmpty must agree with a count of 0 in every case, including the non-finite one whose
        // samples are still counted.
        EXPECT_EQ(stats.isEmpty(), c.expected.count == 0) << c.name;
    }
}

TEST(ChartStatsTest, AverageIsSummedInDoublePrecision) {
    // In float arithmetic 16777216 + 1 is lost; widened to double before summing, it is kept.
    const ChartStats stats(ringOf(3, {16777216.0, 1, 1}));
    EXPECT_DOUBLE_EQ(stats.average, (16777216.0 + 2) / 3);
}

// Value formats

TEST(ChartValueFormatTest, EachCaseUsesItsFormatterCall) {
    // Expected strings for the rate, byte, temperature, watts and rpm kinds come from the same
    // formatter. The table therefore pins which formatter call, and which arguments, each kind
    // uses, rather than exact text.
    const MetricFormatter formatter;
    struct Case {
        ChartValueFormat format;
        double value;
        std::string expected;
    };
    // Fraction values are shown as percentages and clamped: 1.7 reads "100%". A NaN fraction gives
    // the formatter's unavailable text. decimal(0) of 2.5 gives "3".
    const Case cases[] = {
        {ChartValueFormat::decimal(2), 3.14159, "3.14"},
        {ChartValueFormat::decimal(0), 2.5, "3"},
        {ChartValueFormat::Kind::fraction, 0.424, "42%"},
        {ChartValueFormat::Kind::fraction, 1.7, "100%"},
        {ChartValueFormat::Kind::percentValue, 87.4, "87%"},
        {ChartValueFormat::Kind::networkRate, 1500, formatter.networkRate(1500, false)},
        {ChartValueFormat::Kind::diskRate, 2.5e6, formatter.diskRate(2.5e6, false)},
        {ChartValueFormat::Kind::memoryBytes, 3.0 * 1024 * 1024 * 1024, formatter.memory(3.0 * 1024 * 1024 * 1024)},
        {ChartValueFormat::Kind::storageBytes, 5e11, formatter.storage(5e11)},
        {ChartValueFormat::Kind::temperature, 61.6, formatter.temperature(61.6, 0)},
        {ChartValueFormat::Kind::watts, 12.34, formatter.watts(12.34, 1)},
        {ChartValueFormat::Kind::rpm, 1800, formatter.rpm(1800.0)},
        {ChartValueFormat::Kind::fraction, kNaN, std::string(MetricFormatter::unavailable)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.format.string(c.value, formatter), c.expected) << c.value;
    // The formatter calls differ between the byte cases: memory scales by 1024.
    EXPECT_NE(ChartValueFormat(ChartValueFormat::Kind::memoryBytes).string(1e9, formatter),
              ChartValueFormat(ChartValueFormat::Kind::storageBytes).string(1e9, formatter));
}

TEST(ChartValueFormatTest, StandardFormatAndNaturalBoundPerKey) {
    using K = ChartValueFormat::Kind;
    struct Case {
        SeriesKey key;
        K kind;
        std::optional<double> bound;
    };
    // Percent-valued and fraction keys carry natural bounds of 100 and 1; rates, bytes, watts,
    // temperatures and rpm have none, so their scale comes from the data.
    const Case cases[] = {
        {SeriesKey::cpuTotal, K::fraction, 1.0},        {SeriesKey::cpuUser, K::fraction, 1.0},
        {SeriesKey::cpuSystem, K::fraction, 1.0},       {SeriesKey::cpuPerformance, K::fraction, 1.0},
        {SeriesKey::cpuEfficiency, K::fraction, 1.0},   {SeriesKey::memoryUsed, K::fraction, 1.0},
        {SeriesKey::memoryPressure, K::fraction, 1.0},  {SeriesKey::memorySwap, K::memoryBytes, std::nullopt},
        {SeriesKey::gpuUtilization, K::fraction, 1.0},  {SeriesKey::gpuVRAM, K::fraction, 1.0},
        {SeriesKey::networkUpload, K::networkRate, std::nullopt},
        {SeriesKey::networkDownload, K::networkRate, std::nullopt},
        {SeriesKey::diskRead, K::diskRate, std::nullopt}, {SeriesKey::diskWrite, K::diskRate, std::nullopt},
        {SeriesKey::diskUsed, K::fraction, 1.0},        {SeriesKey::batteryPercent, K::percentValue, 100.0},
        {SeriesKey::batteryWatts, K::watts, std::nullopt}, {SeriesKey::systemWatts, K::watts, std::nullopt},
        {SeriesKey::cpuTemperature, K::temperature, std::nullopt},
        {SeriesKey::gpuTemperature, K::temperature, std::nullopt}, {SeriesKey::fanRPM, K::rpm, std::nullopt},
        {SeriesKey::batteryPlugged, K::fraction, 1.0},
    };
    // Ties the table to the number of keys: adding a key stops compilation until a row is added
    // here.
    static_assert(std::size(cases) == kSeriesCount);
    for (const Case& c : cases) {
        EXPECT_EQ(ChartValueFormat::standard(c.key), ChartValueFormat(c.kind)) << rawValue(c.key);
        EXPECT_EQ(naturalUpperBound(c.key), c.bound) << rawValue(c.key);
        // Three sources must agree for each key: the standard format, the free naturalUpperBound,
        // and the one reached through a series built for that key.
        EXPECT_EQ(seriesOf(c.key, {}).naturalUpperBound(), c.bound) << rawValue(c.key);
    }
}

TEST(ChartValueFormatTest, EqualityComparesPlacesOnlyForDecimal) {
    EXPECT_EQ(ChartValueFormat::decimal(2), ChartValueFormat::decimal(2));
    EXPECT_NE(ChartValueFormat::decimal(2), ChartValueFormat::decimal(1));
    // A decimal format with 0 places is not equal to any other kind, even one shown without
    // decimals.
    EXPECT_NE(ChartValueFormat::decimal(0), ChartValueFormat(ChartValueFormat::Kind::fraction));
    EXPECT_EQ(ChartValueFormat(ChartValueFormat::Kind::watts), ChartValueFormat(ChartValueFormat::Kind::watts));
}

// Series

TEST(ChartSeriesTest, DefaultsComeFromTheKey) {
    // With format, label and domain unset, the key supplies "Upload" and the network-rate format,
    // and no domain is set.
    const ChartSeries plain = seriesOf(SeriesKey::networkUpload, {1, 2});
    EXPECT_EQ(plain.format, ChartValueFormat(ChartValueFormat::Kind::networkRate));
    EXPECT_EQ(plain.label, "Upload");
    EXPECT_EQ(plain.stats.count, 2);
    EXPECT_EQ(plain.domain, std::nullopt);

    // Every default is overridden here; the decimal(1) format then renders 2.26 as "2.3" through
    // the series' own string call.
    const ChartSeries given(SeriesKey::networkUpload, ringOf(2, {1, 2}), QColor(Qt::red), 4,
                            ChartValueFormat::decimal(1), std::string("Up"), ClosedRange{0, 10});
    EXPECT_EQ(given.format, ChartValueFormat::decimal(1));
    EXPECT_EQ(given.label, "Up");
    EXPECT_EQ(given.domain, (ClosedRange{0, 10}));
    EXPECT_EQ(given.string(2.26, MetricFormatter()), "2.3");
}

TEST(ChartSeriesTest, FromHistoryTakesTheRingAndItsSpan) {
    // The span of 6 matches three recorded samples times the 2 given to the history.
    MetricHistory history(10, 2);
    for (double v : {0.1, 0.5, 0.3}) history.record(SeriesKey::cpuTotal, v);
    const ChartSeries series(SeriesKey::cpuTotal, history, QColor(Qt::blue));
    EXPECT_EQ(series.samples, history[SeriesKey::cpuTotal]);
    EXPECT_DOUBLE_EQ(series.span, 6);
    EXPECT_EQ(series.stats.count, 3);
    // The maximum is compared as a float because the ring stores samples in single precision, so
    // 0.5 survives exactly but a double comparison of other values might not.
    EXPECT_FLOAT_EQ(static_cast<float>(series.stats.maximum), 0.5f);
    EXPECT_EQ(series.label, "CPU");
    // A key without samples: an empty ring and no span.
    const ChartSeries empty(SeriesKey::fanRPM, history, QColor(Qt::blue));
    EXPECT_EQ(empty.stats.count, 0);
    EXPECT_EQ(empty.span, 0);
}

// Scale

TEST(ChartScaleTest, InitialiserKeepsTheUpperBoundAboveTheLower) {
    // Equal bounds at 0 get the upper bound raised by minimumSpan, so span() is positive.
    const ChartScale flat(0, 0, false, false, 0);
    EXPECT_EQ(flat.upperBound, ChartScale::minimumSpan);
    EXPECT_GT(flat.span(), 0);
    // For 5 and 2 the upper bound is raised to the lower one and the floor then lost to rounding,
    // leaving a zero span; position handles that case below.
    const ChartScale inverted(5, 2, false, true, 0);
    EXPECT_EQ(inverted.lowerBound, 5);
    EXPECT_EQ(inverted.upperBound, 5);  // 5 + the floor rounds back to 5 away from 0
    const ChartScale normal(-1, 3, true, false, 2);
    EXPECT_EQ(normal, ChartScale(-1, 3, true, false, 2));
    EXPECT_EQ(normal.span(), 4);
}

// Ceilings step through 1, 2, 2.5, 5 and 10 times a power of ten: 21 gives 25, 2.6 gives 5, 1200
// gives 2000. Zero, negative and non-finite inputs all give 1.
TEST(ChartScaleTest, NiceCeilingTable) {
    struct Case {
        double value;
        double expected;
    };
    const Case cases[] = {
        {0, 1},          {-3, 1},        {kInf, 1},    {-kInf, 1},   {kNaN, 1},
        {0.37, 0.5},     {3, 5},         {1200, 2000}, {21, 25},     {100, 100},
        {10, 10},        {1, 1},         {2, 2},       {2.2, 2.5},   {2.5, 2.5},
        {2.6, 5},        {5.01, 10},     {9.99, 10},   {3.4e6, 5e6}, {1e-5, 1e-5},
        {0.0012, 0.002},
        // Near the top of the double range the nice value would overflow: the largest double stands in.
        {1.7e308, std::numeric_limits<double>::max()},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ChartScale::niceCeiling(c.value), c.expected) << c.value;
}

TEST(ChartScaleTest, ResolveFromPeakTable) {
    struct Case {
        const char* name;
        double peak;
        std::optional<ClosedRange> domain;
        std::optional<double> natural;
        bool adaptive;
        double lower, upper;
        bool derived, isExplicit;
        double peakOut;
    };
    const double tiny = ChartScale::minimumSpan;
    // Precedence is domain, then natural bound, then a bound derived from the peak. Adaptive uses
    // the nice ceiling (3.4e6 gives 5e6); otherwise the next power of ten (1e7), with 1000 kept as
    // is. A zero-width domain or a natural bound of 0 gets minimumSpan as its upper bound, and so
    // does a subnormal peak. A negative peak is reported as 0, while an infinite one is kept
    // although the bound stays at 1.
    const Case cases[] = {
        {"domain wins", 0.5, ClosedRange{20, 80}, 1.0, true, 20, 80, false, true, 0.5},
        {"empty domain at 0", 0.5, ClosedRange{0, 0}, std::nullopt, true, 0, tiny, false, true, 0.5},
        {"natural bound", 3, std::nullopt, 100.0, true, 0, 100, false, false, 3},
        {"natural bound of 0", 3, std::nullopt, 0.0, true, 0, tiny, false, false, 3},
        {"zero peak", 0, std::nullopt, std::nullopt, true, 0, 1, true, false, 0},
        {"negative peak", -4, std::nullopt, std::nullopt, false, 0, 1, true, false, 0},
        {"infinite peak", kInf, std::nullopt, std::nullopt, true, 0, 1, true, false, kInf},
        {"adaptive", 3.4e6, std::nullopt, std::nullopt, true, 0, 5e6, true, false, 3.4e6},
        {"power of ten", 3.4e6, std::nullopt, std::nullopt, false, 0, 1e7, true, false, 3.4e6},
        {"power of ten exact", 1000, std::nullopt, std::nullopt, false, 0, 1000, true, false, 1000},
        {"subnormal peak", 1e-320, std::nullopt, std::nullopt, true, 0, tiny, true, false, 1e-320},
        {"top of range", 1.7e308, std::nullopt, std::nullopt, false, 0, std::numeric_limits<double>::max(), true,
         false, 1.7e308},
    };
    for (const Case& c : cases) {
        const ChartScale scale = ChartScale::resolve(c.peak, c.domain, c.natural, c.adaptive);
        EXPECT_DOUBLE_EQ(scale.lowerBound, c.lower) << c.name;
        EXPECT_DOUBLE_EQ(scale.upperBound, c.upper) << c.name;
        EXPECT_EQ(scale.isDerived, c.derived) << c.name;
        EXPECT_EQ(scale.isExplicit, c.isExplicit) << c.name;
        EXPECT_EQ(scale.peak, c.peakOut) << c.name;
        // Whatever the inputs, including 1.7e308, the upper bound must stay finite.
        EXPECT_TRUE(std::isfinite(scale.upperBound)) << c.name;
    }
    // A peak that is not a number gives the unit range.
    const ChartScale nan = ChartScale::resolve(kNaN, std::nullopt, std::nullopt, true);
    EXPECT_EQ(nan.upperBound, 1);
    EXPECT_TRUE(nan.isDerived);
}

TEST(ChartScaleTest, ResolveFromSeries) {
    // No series: peak 0 and the derived unit range.
    EXPECT_EQ(ChartScale::resolve(std::vector<ChartSeries>{}, true), ChartScale(0, 1, true, false, 0));

    // The first domain wins, later ones are ignored; the peak is still the largest maximum.
    const std::vector<ChartSeries> domains{seriesOf(SeriesKey::networkUpload, {5, 90}),
                                           seriesOf(SeriesKey::diskRead, {1}, 60, ClosedRange{20, 80}),
                                           seriesOf(SeriesKey::diskWrite, {1}, 60, ClosedRange{0, 10})};
    EXPECT_EQ(ChartScale::resolve(domains, true), ChartScale(20, 80, false, true, 90));

    // The larger natural bound of a battery percentage and a fraction.
    const std::vector<ChartSeries> natural{seriesOf(SeriesKey::batteryPercent, {50, 60}),
                                           seriesOf(SeriesKey::cpuTotal, {0.5})};
    EXPECT_EQ(ChartScale::resolve(natural, true), ChartScale(0, 100, false, false, 60));
    // A series without a natural bound does not cancel the other's: the scale stays 0 to 1 while
    // the peak of 3 lies above it.
    const std::vector<ChartSeries> fraction{seriesOf(SeriesKey::cpuTotal, {0.5}),
                                            seriesOf(SeriesKey::networkDownload, {3})};
    EXPECT_EQ(ChartScale::resolve(fraction, true), ChartScale(0, 1, false, false, 3));

    // Derived from the peak over all series.
    const std::vector<ChartSeries> rates{seriesOf(SeriesKey::networkUpload, {1e6, 3.4e6}),
                                         seriesOf(SeriesKey::networkDownload, {2e6})};
    EXPECT_EQ(ChartScale::resolve(rates, true), ChartScale(0, 5e6, true, false, 3.4e6));
    EXPECT_EQ(ChartScale::resolve(rates, false), ChartScale(0, 1e7, true, false, 3.4e6));

    // All zero, and all negative: the unit range with a peak of 0.
    const std::vector<ChartSeries> zeros{seriesOf(SeriesKey::diskRead, {0, 0, 0})};
    EXPECT_EQ(ChartScale::resolve(zeros, true), ChartScale(0, 1, true, false, 0));
    const std::vector<ChartSeries> negative{seriesOf(SeriesKey::batteryWatts, {-5, -2})};
    EXPECT_EQ(ChartScale::resolve(negative, true), ChartScale(0, 1, true, false, 0));
}

TEST(ChartScaleTest, PositionIsClampedAndAlwaysFinite) {
    struct Case {
        const char* name;
        ChartScale scale;
        double value;
        double expected;
    };
    // Position is the value's share of the span, clamped to 0...1: 2.5 on 0...10 gives 0.25, 50 on
    // 20...80 gives 30 / 60 = 0.5. NaN values and non-finite or NaN bounds give 0. With a zero
    // span, the bound itself and anything below give 0 and anything above gives 1.
    const Case cases[] = {
        {"middle", ChartScale(0, 10, true, false, 0), 2.5, 0.25},
        {"below", ChartScale(0, 10, true, false, 0), -5, 0},
        {"above", ChartScale(0, 10, true, false, 0), 50, 1},
        {"offset range", ChartScale(20, 80, false, true, 0), 50, 0.5},
        {"not a number", ChartScale(0, 10, true, false, 0), kNaN, 0},
        {"infinite value", ChartScale(0, 10, true, false, 0), kInf, 1},
        {"negative infinite value", ChartScale(0, 10, true, false, 0), -kInf, 0},
        // Equal bounds away from 0: the floor cannot separate them.
        {"zero span at the bound", ChartScale(50, 50, false, true, 0), 50, 0},
        {"zero span above", ChartScale(50, 50, false, true, 0), 51, 1},
        {"zero span below", ChartScale(50, 50, false, true, 0), 49, 0},
        {"infinite bounds", ChartScale(-kInf, kInf, false, true, 0), 3, 0},
        {"bound not a number", ChartScale(kNaN, 10, false, true, 0), 3, 0},
    };
    // Compared exactly, so the clamped and fallback values must be exact 0 and 1.
    for (const Case& c : cases) EXPECT_EQ(c.scale.position(c.value), c.expected) << c.name;
}

// Palette

TEST(ChartPaletteTest, CompositionShades) {
    const QColor base(10, 20, 30);
    // Zero or negative counts give no shades; a single shade is the base colour unchanged.
    EXPECT_TRUE(ChartPalette::composition(base, 0).empty());
    EXPECT_TRUE(ChartPalette::composition(base, -2).empty());
    EXPECT_EQ(ChartPalette::composition(base, 1), std::vector<QColor>{base});

    const auto four = ChartPalette::composition(base, 4);
    ASSERT_EQ(four.size(), 4u);
    // Opacity falls linearly from the base opacity to 0.28 of it; for four shades the step is
    // 0.24. Two shades jump straight to 0.28, and a base at 0.5 ends at 0.5 × 0.28 = 0.14. The RGB
    // stays the base colour's.
    const double expected[] = {1.0, 0.76, 0.52, 0.28};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(four[i].alphaF(), expected[i], 1e-3) << i;
        EXPECT_EQ(four[i].rgb(), base.rgb()) << i;
    }
    const auto two = ChartPalette::composition(base, 2);
    EXPECT_NEAR(two[1].alphaF(), 0.28, 1e-3);
    // A translucent colour keeps its own opacity as the first shade.
    QColor half = base;
    half.setAlphaF(0.5f);
    EXPECT_NEAR(ChartPalette::composition(half, 2)[1].alphaF(), 0.14, 1e-3);
}

// Captions

TEST(ChartCaptionTest, WindowTable) {
    struct Case {
        double seconds;
        const char* expected;
    };
    // Under 90 seconds the window is in rounded seconds (89.6 gives 90s, 0.4 gives 0s). From 90 up
    // to 5399 it is in rounded minutes, and from 5400 in hours with one decimal: 35819 / 3600 =
    // 9.9497 gives 9.9h, while 35820 / 3600 = 9.95 gives "10h", after which whole hours are used
    // (1e7 gives 2778h). Zero, negative and non-finite spans read "no history".
    const Case cases[] = {
        {45, "last 45s"},      {89.6, "last 90s"},     {89.4, "last 89s"},    {0.5, "last 1s"},
        {0.4, "last 0s"},      {90, "last 2 min"},     {300, "last 5 min"},   {5399, "last 90 min"},
        {5400, "last 1.5h"},   {35000, "last 9.7h"},   {35819, "last 9.9h"},  {35820, "last 10h"},
        {36000, "last 10h"},   {86400, "last 24h"},    {0, "no history"},     {-5, "no history"},
        {kNaN, "no history"},  {kInf, "no history"},   {1e7, "last 2778h"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChartCaption::window(c.seconds), c.expected) << c.seconds;
}

class ChartSummaryTest : public ::testing::Test {
protected:
    // One default formatter shared by every summary test, matching the one formats are checked
    // against above.
    MetricFormatter formatter;
};

TEST_F(ChartSummaryTest, NoSeriesAndNoSamples) {
    // No series at all gives "No data"; series without samples give "No history yet" followed by
    // the window caption of the span, 0 giving "no history" and 300 "last 5 min".
    EXPECT_EQ(ChartCaption::accessibilitySummary({}, ChartScale(), formatter), "No data");
    const std::vector<ChartSeries> empty{seriesOf(SeriesKey::cpuTotal, {}, 0)};
    EXPECT_EQ(ChartCaption::accessibilitySummary(empty, ChartScale(), formatter), "No history yet, no history");
    const std::vector<ChartSeries> emptyWithSpan{seriesOf(SeriesKey::cpuTotal, {}, 300)};
    EXPECT_EQ(ChartCaption::accessibilitySummary(emptyWithSpan, ChartScale(), formatter),
              "No history yet, last 5 min");
}

TEST_F(ChartSummaryTest, OneFractionSeriesOnADerivedScale) {
    const std::vector<ChartSeries> series{seriesOf(SeriesKey::cpuTotal, {0.2, 0.6, 0.4}, 300)};
    // A derived scale adds the peak note, formatted with the series' own format: 0.6 reads "60%".
    const ChartScale scale = ChartScale::resolve(0.6, std::nullopt, std::nullopt, true);
    EXPECT_EQ(ChartCaption::accessibilitySummary(series, scale, formatter),
              "CPU: now 40%, average 40%, range 20% to 60%. Over last 5 min, scaled to a peak of 60%.");
}

TEST_F(ChartSummaryTest, TwoSamplesAreTooFewForATrend) {
    const std::vector<ChartSeries> series{seriesOf(SeriesKey::cpuTotal, {0.1, 0.3}, 4)};
    // Resolved from a CPU series, the scale takes the natural bound and is not derived, so no peak
    // note is added. With two samples only "now" is spoken, without average or range.
    const ChartScale scale = ChartScale::resolve(series, true);
    // A fraction series has a natural scale: no peak note.
    EXPECT_EQ(ChartCaption::accessibilitySummary(series, scale, formatter),
              "CPU: now 30%. Over last 4s. Too few samples to show a trend.");
    const ChartScale derived = ChartScale::resolve(0.3, std::nullopt, std::nullopt, true);
    EXPECT_EQ(ChartCaption::accessibilitySummary(series, derived, formatter),
              "CPU: now 30%. Over last 4s, scaled to a peak of 30%. Too few samples to show a trend.");
}

TEST_F(ChartSummaryTest, SeveralSeriesAndScaleNotes) {
    // A span of 90 is captioned "2 min". The empty series reads "now —"; the two-sample one reads
    // "now" only; the three-sample one also gets average and range.
    const std::vector<ChartSeries> series{
        seriesOf(SeriesKey::cpuTotal, {0.1, 0.2, 0.3}, 90),
        seriesOf(SeriesKey::cpuUser, {}, 90),
        seriesOf(SeriesKey::cpuSystem, {0.5, 0.5}, 90),
    };
    const std::string head = "CPU: now 30%, average 20%, range 10% to 30%. User: now —. System: now 50%. Over last 2 min";
    // A scale that is neither derived nor explicit adds no note after the window.
    EXPECT_EQ(ChartCaption::accessibilitySummary(series, ChartScale(0, 1, false, false, 0.5), formatter), head + ".");
    // An explicit range away from 0 is spoken; one from 0 is not.
    EXPECT_EQ(ChartCaption::accessibilitySummary(series, ChartScale(0.2, 0.8, false, true, 0.5), formatter),
              head + ", plotted from 20% to 80%.");
    EXPECT_EQ(ChartCaption::accessibilitySummary(series, ChartScale(0, 0.8, false, true, 0.5), formatter),
              head + ".");
}

}  // namespace
}  // namespace corvane
