/*
 * Tests BandPlot, which reduces a sample ring or a minute series to pixel-wide columns of low,
 * mean and high, then answers queries and builds paths from those columns. The constructor takes a
 * rectangle, a ChartScale and a source, and fills `columns` and `sourceCount`. Reduction tests
 * read `columns` straight after construction. Geometry and path tests overwrite `columns` through
 * the fixture, so each case controls its columns exactly. In the fixture, a value maps to y
 * linearly: 0 sits at the bottom (70) and 10 at the top (20), so 5 lands at y 45.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneUI/Charts/BandPlot.h"
#include "CorvaneUI/Charts/HistoryAxis.h"
#include "tests/Charts/HistoryFixtures.h"
#include "tests/Charts/PathElements.h"

namespace corvane {
namespace {

using testing::allFinite;
using testing::countElements;
using testing::ElementCounts;
using testing::ringOf;
using testing::vertices;
using ColumnRun = BandPlot::Run;

// Non-finite minute values, used to show that such minutes are skipped like minutes with no
// samples.
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

// One minute of a hand-made series.
struct Minute {
    float minimum = 0;
    float average = 0;
    float maximum = 0;
    uint16_t count = 0;
};

// Splits hand-made minutes into the parallel minima, averages, maxima and count arrays that
// MinuteSeries takes; `notes` is keyed by minute index.
MinuteSeries seriesOf(const std::vector<Minute>& minutes, std::map<int64_t, std::string> notes = {}) {
    std::vector<float> minima, averages, maxima;
    std::vector<uint16_t> counts;
    for (const Minute& m : minutes) {
        minima.push_back(m.minimum);
        averages.push_back(m.average);
        maxima.push_back(m.maximum);
        counts.push_back(m.count);
    }
    return MinuteSeries(SeriesKey::cpuTotal, minima, averages, maxima, counts, std::move(notes), Date{});
}

// Builds an expected column; `note` stays empty unless a case names one.
BandColumn col(double low, double mean, double high, std::optional<std::string> note = std::nullopt) {
    return BandColumn{low, mean, high, std::move(note)};
}

// A 100 x 50 plot at (10, 20) over 0...10.
class BandPlotFixture : public ::testing::Test {
protected:
    // Five columns across this width sit at x 10, 35, 60, 85 and 110: the first at the left edge,
    // the last at the right, with 25 between.
    const QRectF rect{10, 20, 100, 50};
    const ChartScale scale{0, 10, true, false, 10};

    // A plot with the given columns, as the views would hold it.
    BandPlot plotOf(std::vector<std::optional<BandColumn>> columns) const {
        // The constructor's columns are replaced below, and `sourceCount` is set to match so
        // queries see one consistent count.
        BandPlot plot(rect, scale, SampleRing(1));
        plot.columns = std::move(columns);
        plot.sourceCount = static_cast<int64_t>(plot.columns.size());
        return plot;
    }
};

// Column count and reduction

TEST(BandPlotColumnsTest, CountTable) {
    struct Case {
        int64_t items;
        double width;
        int64_t expected;
    };
    // These cases fit max(2, min(items, ceil(width))): {10, 2.01} gives 3, not 2. Zero, negative
    // and NaN widths still give 2. An infinite width gives all the items: 10 for 10, and 5000 for
    // 1e300.
    const Case cases[] = {
        {0, 300, 2},     {1, 300, 2},       {2, 300, 2},     {10, 300, 10},     {1440, 300, 300},
        {1440, 380, 380}, {152, 34, 34},    {10, 1.5, 2},    {10, 1.01, 2},     {10, 2.01, 3},
        {10, 0, 2},      {10, -40, 2},      {10, std::numeric_limits<double>::quiet_NaN(), 2},
        {10, std::numeric_limits<double>::infinity(), 10}, {5000, 1e300, 5000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BandPlot::columnCount(c.items, c.width), c.expected) << c.items << " " << c.width;
}

TEST_F(BandPlotFixture, RingReduction) {
    struct Case {
        const char* name;
        std::vector<double> samples;
        double width;
        std::vector<std::optional<BandColumn>> expected;
    };
    // Samples are cut at index i * n / columns. Five samples in two columns split at 5 / 2 = 2, so
    // [1, 3] gives (1, 2, 3) and [2, 8, 5] gives (2, 5, 8). Fewer samples than pixels give one
    // column per sample.
    const Case cases[] = {
        {"empty ring", {}, 100, {}},
        {"one sample: two equal columns", {4}, 100, {col(4, 4, 4), col(4, 4, 4)}},
        {"fewer samples than pixels", {1, 3, 2}, 100, {col(1, 1, 1), col(3, 3, 3), col(2, 2, 2)}},
        // 5 samples into 2 columns: 0..<2 and 2..<5.
        {"more samples than pixels", {1, 3, 2, 8, 5}, 2, {col(1, 2, 3), col(2, 5, 8)}},
        {"narrow rectangle still two columns", {1, 3, 2, 8}, 0.5, {col(1, 2, 3), col(2, 5, 8)}},
        {"negative and constant", {-2, -2, -2}, 100, {col(-2, -2, -2), col(-2, -2, -2), col(-2, -2, -2)}},
    };
    for (const Case& c : cases) {
        // The ring's capacity is at least 1, because an empty case still needs a ring to build.
        const BandPlot plot(QRectF(0, 0, c.width, 10), scale,
                            ringOf(std::max<int64_t>(1, static_cast<int64_t>(c.samples.size())), c.samples));
        EXPECT_EQ(plot.columns, c.expected) << c.name;
        EXPECT_EQ(plot.sourceCount, static_cast<int64_t>(c.samples.size())) << c.name;
    }
    // A wrapped ring is read oldest first across its two runs.
    const BandPlot wrapped(QRectF(0, 0, 2, 10), scale, ringOf(4, {100, 100, 1, 2, 3, 4}));
    EXPECT_EQ(wrapped.columns, (std::vector<std::optional<BandColumn>>{col(1, 1.5, 2), col(3, 3.5, 4)}));
}

TEST_F(BandPlotFixture, OneSampleDrawsAFlatSegmentAcrossTheWidth) {
    const BandPlot plot(rect, scale, ringOf(8, {5}));
    EXPECT_EQ(plot.runs(), (std::vector<ColumnRun>{{0, 2}}));
    // Value 5 maps to y 45, and the single sample's two columns stretch the line from edge to
    // edge.
    EXPECT_EQ(vertices(plot.linePath()), (std::vector<QPointF>{{10, 45}, {110, 45}}));
    // High and low coincide: the band collapses onto the same flat segment.
    EXPECT_EQ(plot.bandPath().boundingRect(), QRectF(10, 45, 100, 0));
}

TEST_F(BandPlotFixture, EmptyRingHasNoColumnsAndEmptyPaths) {
    const BandPlot plot(rect, scale, SampleRing(10));
    EXPECT_TRUE(plot.isEmpty());
    EXPECT_EQ(plot.sampledCount(), 0);
    EXPECT_EQ(plot.newestSampled(), std::nullopt);
    EXPECT_TRUE(plot.runs().empty());
    EXPECT_TRUE(plot.bandPath().isEmpty());
    EXPECT_TRUE(plot.linePath().isEmpty());
    EXPECT_TRUE(plot.strokeMarksPath(2, std::nullopt).isEmpty());
    EXPECT_TRUE(plot.barPath().isEmpty());
    EXPECT_TRUE(plot.barPath(0).isEmpty());
    EXPECT_TRUE(plot.filledBandPath().isEmpty());
    EXPECT_TRUE(plot.spanPath([](const BandColumn&) { return true; }).isEmpty());
    // With no columns, the level line lies at the bottom, y 70, the position of value 0.
    EXPECT_EQ(vertices(plot.levelPath()), (std::vector<QPointF>{{10, 70}, {110, 70}}));
    EXPECT_EQ(plot.column(50), 0);
}

// The scale spans 0..1 here, so values are fractions.
TEST(BandPlotMinutesTest, ReductionTable) {
    const ChartScale scale(0, 1, false, false, 1);
    struct Case {
        const char* name;
        std::vector<Minute> minutes;
        std::map<int64_t, std::string> notes;
        double width;
        std::vector<std::optional<BandColumn>> expected;
    };
    // In the weighted case, the second column covers minutes 1 and 2 (cut at 3 / 2 = 1). Its mean
    // is (0.2 * 2 + 0.6 * 6) / 8 = 0.5. Its low is the smallest minimum and its high the largest
    // maximum. A column whose minutes are all empty or non-finite becomes nullopt.
    const Case cases[] = {
        {"no minutes: two absent columns", {}, {}, 100, {std::nullopt, std::nullopt}},
        // Columns 0..<1 and 1..<3.
        {"weighted mean is 0.5, not 0.4", {{0.9f, 0.9f, 0.9f, 1}, {0.1f, 0.2f, 0.3f, 2}, {0.5f, 0.6f, 0.7f, 6}}, {}, 2,
         {col(0.9f, 0.9f, 0.9f), col(0.1f, 0.5, 0.7f)}},
        {"empty minutes are skipped", {{0.9f, 0.9f, 0.9f, 0}, {0.2f, 0.3f, 0.4f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {}, 2,
         {col(0.2f, 0.3f, 0.4f), std::nullopt}},
        {"the earlier of equal peaks gives the note", {{0.1f, 0.1f, 0.1f, 1}, {0.1f, 0.2f, 0.5f, 1}, {0.1f, 0.2f, 0.5f, 1}},
         {{1, "first"}, {2, "second"}}, 2, {col(0.1f, 0.1f, 0.1f), col(0.1f, 0.2f, 0.5f, "first")}},
        {"a strictly larger peak replaces it", {{0.1f, 0.2f, 0.5f, 1}, {0.1f, 0.2f, 0.6f, 1}, {0.1f, 0.2f, 0.6f, 1},
                                                {0, 0, 0, 0}},
         {{0, "a"}, {1, "b"}, {2, "c"}}, 2, {col(0.1f, 0.2f, 0.6f, "b"), col(0.1f, 0.2f, 0.6f, "c")}},
        {"a peak minute without a note", {{0.1f, 0.2f, 0.3f, 1}, {0.1f, 0.2f, 0.9f, 1}}, {{0, "a"}}, 1,
         {col(0.1f, 0.2f, 0.3f, "a"), col(0.1f, 0.2f, 0.9f)}},
        {"one minute: two columns", {{0.3f, 0.4f, 0.5f, 3}}, {}, 100, {col(0.3f, 0.4f, 0.5f), col(0.3f, 0.4f, 0.5f)}},
        {"non-finite minutes count as empty",
         {{kNaNf, 0.5f, 0.5f, 1}, {0.2f, kInff, 0.2f, 1}, {0.2f, 0.2f, -kInff, 1}, {0.4f, 0.4f, 0.4f, 1}}, {}, 2,
         {std::nullopt, col(0.4f, 0.4f, 0.4f)}},
    };
    for (const Case& c : cases) {
        const BandPlot plot(QRectF(0, 0, c.width, 10), scale, seriesOf(c.minutes, c.notes));
        ASSERT_EQ(plot.columns.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // Presence is checked first, so a missing column stops the case before its fields are
            // read.
            ASSERT_EQ(plot.columns[i].has_value(), c.expected[i].has_value()) << c.name << " " << i;
            if (!c.expected[i]) continue;
            // Low and high are compared as floats, because the source stores float minutes. The
            // mean is a double built from weighted sums.
            EXPECT_FLOAT_EQ(static_cast<float>(plot.columns[i]->low), static_cast<float>(c.expected[i]->low)) << c.name;
            EXPECT_NEAR(plot.columns[i]->mean, c.expected[i]->mean, 1e-7) << c.name;
            EXPECT_FLOAT_EQ(static_cast<float>(plot.columns[i]->high), static_cast<float>(c.expected[i]->high)) << c.name;
            EXPECT_EQ(plot.columns[i]->note, c.expected[i]->note) << c.name;
        }
        EXPECT_EQ(plot.sourceCount, static_cast<int64_t>(c.minutes.size())) << c.name;
    }
}

TEST(BandPlotMinutesTest, DayWithOnlyTheLastHalfHourSampled) {
    std::vector<Minute> minutes(1440);
    // Only the last 30 minutes hold samples, 30 each.
    for (std::size_t i = 1410; i < 1440; ++i) minutes[i] = {0.2f, 0.3f, 0.4f, 30};
    const BandPlot plot(QRectF(0, 0, 300, 50), ChartScale(0, 1, false, false, 1), seriesOf(minutes));
    ASSERT_EQ(plot.columns.size(), 300u);
    // Column i starts at minute floor(i * 4.8). Column 293 covers minutes 1406..1410 and so
    // reaches minute 1410. That leaves columns 293..299, seven in all.
    EXPECT_EQ(plot.sampledCount(), 7);
    EXPECT_EQ(plot.runs(), (std::vector<ColumnRun>{{293, 300}}));
    EXPECT_EQ(plot.newestSampled(), 299);
    EXPECT_FALSE(plot.columns[292].has_value());  // minutes 1401..1405 hold nothing
}

// Geometry and queries

TEST_F(BandPlotFixture, ColumnUnderAPosition) {
    // Positions nearer to one column than to the next pick it. The midpoint 22.5 already belongs
    // to column 1. Positions outside clamp to the ends, NaN to 0 and infinity to the last column.
    const BandPlot plot = plotOf(std::vector<std::optional<BandColumn>>(5, col(1, 1, 1)));  // x at 10, 35, 60, 85, 110
    struct Case {
        double x;
        int64_t expected;
    };
    const Case cases[] = {
        {-50, 0}, {10, 0}, {22.4, 0}, {22.5, 1}, {35, 1}, {47.5, 2}, {109, 4}, {500, 4},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 4},
    };
    for (const Case& c : cases) EXPECT_EQ(plot.column(c.x), c.expected) << c.x;

    BandPlot flat = plot;
    // A zero-width rectangle still answers column 0.
    flat.rect.setWidth(0);
    EXPECT_EQ(flat.column(10), 0);
}

TEST_F(BandPlotFixture, RunsAndStraddles) {
    const auto n = std::nullopt;
    struct Case {
        const char* name;
        std::vector<std::optional<BandColumn>> columns;
        std::vector<ColumnRun> runs;
        bool straddlesHalf;
    };
    // Runs are half-open [start, end) ranges of present columns. `straddles(0.5)` holds when
    // present means fall on both sides of 0.5; a mean of exactly 0.5 doesn't count as below, so
    // (0.6, 0.5) does not straddle.
    const Case cases[] = {
        {"none", {}, {}, false},
        {"all absent", {n, n}, {}, false},
        {"all present", {col(0, 0.2, 0), col(0, 0.8, 1)}, {{0, 2}}, true},
        {"gaps", {n, col(0, 1, 1), col(0, 1, 1), n, col(0, 0.3, 1), n}, {{1, 3}, {4, 5}}, true},
        {"all on one side", {col(0, 0.6, 1), n, col(0, 0.5, 1)}, {{0, 1}, {2, 3}}, false},
        {"single present", {n, col(0, 0.1, 1), n}, {{1, 2}}, false},
    };
    for (const Case& c : cases) {
        const BandPlot plot = plotOf(c.columns);
        EXPECT_EQ(plot.runs(), c.runs) << c.name;
        EXPECT_EQ(plot.straddles(0.5), c.straddlesHalf) << c.name;
        EXPECT_FALSE(plot.straddles(std::numeric_limits<double>::quiet_NaN())) << c.name;
    }
}

// Paths

TEST_F(BandPlotFixture, PathsOverRunsAndIsolatedColumns) {
    const auto n = std::nullopt;
    // x of the five columns: 10, 35, 60, 85, 110. A run of three, a gap, one isolated column.
    const BandPlot plot = plotOf({col(2, 4, 6), col(0, 5, 10), col(4, 5, 6), n, col(2, 2, 2)});

    // The band goes along the highs of the three-column run (40, 20, 40) and back along the lows
    // (50, 70, 60), then closes. Element counts read as moves, lines and curves. The isolated
    // column at x 110 isn't part of the band.
    const QPainterPath band = plot.bandPath();
    EXPECT_EQ(countElements(band), (ElementCounts{1, 6, 0}));
    EXPECT_EQ(vertices(band), (std::vector<QPointF>{{10, 40}, {35, 20}, {60, 40}, {60, 50}, {35, 70}, {10, 60},
                                                    {10, 40}}));

    // The line joins means 4, 5 and 5 only within the run; the isolated column gets a dot instead.
    EXPECT_EQ(vertices(plot.linePath()), (std::vector<QPointF>{{10, 50}, {35, 45}, {60, 45}}));

    const QPainterPath filled = plot.filledBandPath();
    // The filled band drops from the highs to the bottom edge at y 70 rather than following the
    // lows.
    EXPECT_EQ(vertices(filled), (std::vector<QPointF>{{10, 70}, {10, 40}, {35, 20}, {60, 40}, {60, 70}, {10, 70}}));

    // Marks: the line, a dot of the line width on the isolated column, and 1.5 x on the newest.
    const QPainterPath marks = plot.strokeMarksPath(2, 4);
    // Three moves: the line, a dot on the isolated column, and the newest mark, which here falls
    // on that same column. Each circle adds four curves.
    EXPECT_EQ(countElements(marks).moves, 3);
    EXPECT_EQ(countElements(marks).curves, 8);
    const QPainterPath noNewest = plot.strokeMarksPath(2, std::nullopt);
    EXPECT_EQ(countElements(noNewest).curves, 4);
    QPainterPath dot = noNewest;
    // A dot as wide as the line (2) centred on (110, 60) spans 109..111 and 59..61.
    EXPECT_TRUE(dot.boundingRect().contains(QRectF(109, 59, 2, 2)));
    // The newest mark on an absent column, or out of range, adds nothing.
    EXPECT_EQ(countElements(plot.strokeMarksPath(2, 3)).curves, 4);
    EXPECT_EQ(countElements(plot.strokeMarksPath(2, 99)).curves, 4);
    const QPainterPath newestOnly = plot.strokeMarksPath(4, 0);
    // Line width 4 gives a newest mark of diameter 1.5 * 4 = 6 around (10, 50), so it spans 7..13
    // and 47..53.
    EXPECT_TRUE(newestOnly.boundingRect().contains(QRectF(7, 47, 6, 6)));

    EXPECT_EQ(vertices(plot.levelPath()), (std::vector<QPointF>{{10, 60}, {110, 60}}));
    for (const QPainterPath& p : {band, filled, marks, plot.barPath(4)}) EXPECT_TRUE(allFinite(p));
}

TEST(BandPlotBarsTest, SlotsAndHeights) {
    const ChartScale scale(0, 100, true, false, 100);
    struct Case {
        double width;
        int columns;
        double barWidth;
    };
    // Each column gets a slot of width / columns (2, 1 and 10 here), and the bar is narrower than
    // its slot: 1.5, 0.6 and 8.5.
    const Case cases[] = {{20, 10, 1.5}, {10, 10, 0.6}, {100, 10, 8.5}};
    for (const Case& c : cases) {
        BandPlot plot(QRectF(0, 0, c.width, 100), scale, SampleRing(1));
        plot.columns.assign(static_cast<std::size_t>(c.columns), col(0, 50, 50));
        const auto v = vertices(plot.barPath());
        // Each bar is a closed rectangle of five vertices, so v[5] is where the second bar starts,
        // at the slot boundary.
        ASSERT_EQ(v.size(), static_cast<std::size_t>(5 * c.columns)) << c.width;
        EXPECT_NEAR(v[1].x() - v[0].x(), c.barWidth, 1e-9) << c.width;
        EXPECT_NEAR(v[5].x(), c.width / c.columns, 1e-9) << c.width;
        EXPECT_NEAR(v[0].y(), 50, 1e-9);
    }
    BandPlot plot(QRectF(0, 0, 40, 100), scale, SampleRing(1));
    // Four slots of 10. A zero value and an absent column draw no bar, so only columns 1 and 3
    // give vertices.
    plot.columns = {col(0, 0, 0), col(0, 0, 0.0001), std::nullopt, col(0, 0, 150)};
    const auto v = vertices(plot.barPath());
    ASSERT_EQ(v.size(), 10u);  // no bar for 0 or the absent column
    EXPECT_NEAR(v[0].x(), 10, 1e-9);
    // 0.0001 on a 0..100 scale would be far below a pixel, so the bar is raised to one pixel,
    // which puts its top at y 99.
    EXPECT_NEAR(v[0].y(), 99, 1e-9);  // a tiny value: one pixel
    EXPECT_NEAR(v[5].y(), 0, 1e-9);   // clamped to the top
    // The newest mark: a circle of diameter 4 on the point grid, not the bar slot.
    const QPainterPath marked = plot.barPath(3);
    EXPECT_EQ(countElements(marked).curves, 4);
    // A newest index on an absent column adds no mark.
    EXPECT_EQ(plot.barPath(2).elementCount(), plot.barPath().elementCount());
}

TEST_F(BandPlotFixture, SpanPath) {
    const auto n = std::nullopt;
    const auto high = [](const BandColumn& c) { return c.mean > 0.5; };
    // x of the five columns: 10, 35, 60, 85, 110.
    struct Case {
        const char* name;
        std::vector<std::optional<BandColumn>> columns;
        std::vector<QRectF> rects;
    };
    // A span runs from the midpoint before its first matching column to the midpoint after its
    // last, clipped to the rectangle. Columns 1..2 give 22.5 to 72.5. An absent column ends a
    // span, as in the last case.
    const Case cases[] = {
        {"everything", std::vector<std::optional<BandColumn>>(5, col(1, 1, 1)), {QRectF(10, 20, 100, 50)}},
        {"nothing", std::vector<std::optional<BandColumn>>(5, col(0, 0, 0)), {}},
        {"middle", {col(0, 0, 0), col(1, 1, 1), col(1, 1, 1), col(0, 0, 0), col(0, 0, 0)},
         {QRectF(QPointF(22.5, 20), QPointF(72.5, 70))}},
        {"ends, split by an absent column", {col(1, 1, 1), n, col(0, 0, 0), col(1, 1, 1), col(1, 1, 1)},
         {QRectF(QPointF(10, 20), QPointF(22.5, 70)), QRectF(QPointF(72.5, 20), QPointF(110, 70))}},
    };
    for (const Case& c : cases) {
        const QPainterPath path = plotOf(c.columns).spanPath(high);
        EXPECT_EQ(countElements(path).moves, static_cast<int>(c.rects.size())) << c.name;
        const auto v = vertices(path);
        for (std::size_t i = 0; i < c.rects.size(); ++i) {
            // Vertices 0 and 2 of each five-vertex rectangle are opposite corners.
            EXPECT_EQ(QRectF(v[5 * i], v[5 * i + 2]), c.rects[i]) << c.name << " " << i;
        }
    }
}

TEST(BandPlotTimeGridTest, LinesOnlyStrictlyInside) {
    const QRectF rect(0, 0, 90, 30);
    const QPainterPath path = BandPlot::timeGridPath(rect, HistoryAxis::marks);
    EXPECT_EQ(vertices(path), (std::vector<QPointF>{{30, 0}, {30, 30}, {60, 0}, {60, 30}}));
    const std::vector<double> odd{-1, 0, 0.5, 1, 2, std::numeric_limits<double>::quiet_NaN()};
    // Of the odd fractions, only 0.5 lies strictly inside (0, 1) and is finite, so one line is
    // drawn.
    EXPECT_EQ(countElements(BandPlot::timeGridPath(rect, odd)), (ElementCounts{1, 1, 0}));
    EXPECT_TRUE(BandPlot::timeGridPath(QRectF(0, 0, std::numeric_limits<double>::infinity(), 1), odd).isEmpty());
}

TEST_F(BandPlotFixture, NonFiniteRectangleGivesEmptyPaths) {
    BandPlot plot(QRectF(std::numeric_limits<double>::quiet_NaN(), 0, 100, 50), scale, ringOf(4, {1, 2, 3, 4}));
    // The columns come from the finite width and the samples, but no path is drawn in a rectangle
    // with a NaN origin.
    EXPECT_EQ(plot.columns.size(), 4u);  // the width still decides the columns
    EXPECT_TRUE(plot.bandPath().isEmpty());
    EXPECT_TRUE(plot.linePath().isEmpty());
    EXPECT_TRUE(plot.strokeMarksPath(2, 3).isEmpty());
    EXPECT_TRUE(plot.barPath(3).isEmpty());
    EXPECT_TRUE(plot.filledBandPath().isEmpty());
    EXPECT_TRUE(plot.levelPath().isEmpty());
    EXPECT_TRUE(plot.spanPath([](const BandColumn&) { return true; }).isEmpty());
}

}  // namespace
}  // namespace corvane
