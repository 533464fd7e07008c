/*
 * Checks the geometry ChartPlot builds from a series of values over a rectangle and a value scale,
 * and the styled shapes that SeriesLayer, GridLayer and EmptyBaseline make from it. reduce folds a
 * SampleRing, oldest first, into at most a given number of columns, each holding its range's
 * maximum. linePath, barPath and levelPath spread indices across the width and clamp values to the
 * height, and gridPath draws horizontal rules. Non-finite values split or drop shapes, and a
 * non-finite rectangle empties every path. Paths are read back through helpers that count moves,
 * lines and curves or list vertices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "CorvaneUI/Charts/ChartPlot.h"
#include "CorvaneUI/Charts/EmptyBaseline.h"
#include "CorvaneUI/Charts/GridLayer.h"
#include "CorvaneUI/Charts/SeriesLayer.h"
#include "tests/Charts/HistoryFixtures.h"
#include "tests/Charts/PathElements.h"
#include "tests/Support/FloatValues.h"

namespace corvane {
namespace {

using testing::kInf;
using testing::kNaN;

using testing::allFinite;
using testing::countElements;
using testing::ElementCounts;
using testing::ringOf;
using testing::vertices;

// A 100 x 50 plot at (10, 20) over 0...10.
class ChartPlotFixture : public ::testing::Test {
protected:
    // Value v maps to y = 70 − 5v, and point i of n maps to x = 10 + 100·i/(n−1); the coordinate
    // tests below use these numbers.
    const QRectF rect{10, 20, 100, 50};
    const ChartScale scale{0, 10, true, false, 10};
    ChartPlot plot(std::vector<double> points) const { return ChartPlot{rect, scale, std::move(points)}; }
};

// Reduction

TEST(ChartPlotReduceTest, Table) {
    struct Case {
        const char* name;
        std::vector<double> samples;
        int64_t columns;
        std::vector<double> expected;
    };
    // Traced: the ranges begin at 10·k/4 rounded down (0, 2, 5, 7), so {1,9}→9, {2,3,8}→8, {4,5}→5
    // and {6,7,0}→7; zero or negative columns give nothing, and columns at or above the sample
    // count return the samples unchanged.
    const Case cases[] = {
        // Ranges 0..<2, 2..<5, 5..<7, 7..<10, each its maximum.
        {"10 into 4", {1, 9, 2, 3, 8, 4, 5, 6, 7, 0}, 4, {9, 8, 5, 7}},
        {"3 into 5 unchanged", {3, 1, 2}, 5, {3, 1, 2}},
        {"equal count unchanged", {3, 1, 2}, 3, {3, 1, 2}},
        {"empty ring", {}, 4, {}},
        {"zero columns", {1, 2, 3}, 0, {}},
        {"negative columns", {1, 2, 3}, -3, {}},
        {"one column", {1, 5, 2}, 1, {5}},
        {"negative values keep their maximum", {-5, -1, -3, -4}, 2, {-1, -3}},
        {"one sample", {4}, 2, {4}},
    };
    for (const Case& c : cases) {
        // The empty case still needs a ring, so the capacity is the sample count but never below
        // one.
        const SampleRing ring = ringOf(std::max<int64_t>(1, static_cast<int64_t>(c.samples.size())), c.samples);
        EXPECT_EQ(ChartPlot::reduce(ring, c.columns), c.expected) << c.name;
    }
}

TEST(ChartPlotReduceTest, WrappedRingIsReadOldestFirst) {
    // Six appends into capacity four overwrite both 100s; two columns read {1,2}→2 and {3,4}→4,
    // and eight columns, more than the four samples, return them unchanged in age order.
    const SampleRing ring = ringOf(4, {100, 100, 1, 2, 3, 4});  // holds 1 2 3 4, wrapped
    EXPECT_EQ(ChartPlot::reduce(ring, 2), (std::vector<double>{2, 4}));
    EXPECT_EQ(ChartPlot::reduce(ring, 8), (std::vector<double>{1, 2, 3, 4}));
}

TEST(ChartPlotReduceTest, EverySampleLandsInExactlyOneColumnAndPeaksSurvive) {
    // A fixed seed makes any failure repeat.
    std::mt19937 random(7);
    for (int64_t n : {5, 37, 152, 1000}) {
        for (int64_t columns : {2, 3, 34, 68, 99}) {
            // At or above n columns the samples come back unchanged, so only real reductions are
            // checked.
            if (columns >= n) continue;
            SampleRing ring(n);
            for (int64_t i = 0; i < n; ++i) ring.append(static_cast<double>(random() % 1000));
            const auto reduced = ChartPlot::reduce(ring, columns);
            ASSERT_EQ(static_cast<int64_t>(reduced.size()), columns);
            // Each column is a range maximum, so the largest column matches the ring's maximum
            // only if the peak sample fell into some range.
            EXPECT_EQ(*std::max_element(reduced.begin(), reduced.end()), ring.maximum()) << n << " " << columns;
        }
    }
}

// Lines

TEST_F(ChartPlotFixture, LineShapes) {
    struct Case {
        const char* name;
        std::vector<double> points;
        bool smoothed;
        ElementCounts counts;
    };
    // ElementCounts is {moves, lines, curves}; traced: the run 1,2,3 smoothed gives a move and two
    // curves, and the two-point run 4,5 stays straight, giving a move and a line, so {2,1,2}.
    const Case cases[] = {
        {"no points", {}, true, {0, 0, 0}},
        {"one point: full-width line", {5}, true, {1, 1, 0}},
        {"two points smoothed stay straight", {0, 10}, true, {1, 1, 0}},
        {"polyline", {1, 2, 3, 4}, false, {1, 3, 0}},
        {"smoothed curve", {1, 2, 3, 4}, true, {1, 0, 3}},
        {"missing middle splits the line", {1, 2, kNaN, 4, 5}, false, {2, 2, 0}},
        {"missing points everywhere", {kNaN, kInf, -kInf}, true, {0, 0, 0}},
        {"lone finite point between missing ones", {kNaN, 3, kNaN}, false, {0, 0, 0}},
        {"smoothed runs of three and two", {1, 2, 3, kNaN, 4, 5}, true, {2, 1, 2}},
        {"one missing point", {kNaN}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const QPainterPath path = plot(c.points).linePath(c.smoothed);
        EXPECT_EQ(countElements(path), c.counts) << c.name;
        // Missing inputs must never leak NaN or infinite coordinates into a path.
        EXPECT_TRUE(allFinite(path)) << c.name;
    }
}

TEST_F(ChartPlotFixture, LineCoordinates) {
    // One point: a horizontal line across the whole rectangle at its level.
    EXPECT_EQ(vertices(plot({5}).linePath(true)), (std::vector<QPointF>{{10, 45}, {110, 45}}));
    // Polyline: the first point on the left edge, the last on the right, values clamped to the edges.
    EXPECT_EQ(vertices(plot({0, 15, -3, 2.5}).linePath(false)),
              (std::vector<QPointF>{{10, 70}, {10 + 100.0 / 3, 20}, {10 + 200.0 / 3, 70}, {110, 57.5}}));
}

TEST_F(ChartPlotFixture, MonotoneCurveKeepsFlatTangentsAtAPlateau) {
    // A plateau at 10 between two zeros, where an unconstrained spline would bulge above the top.
    const QPainterPath path = plot({0, 10, 10, 0}).linePath(true);
    ASSERT_EQ(countElements(path).curves, 3);
    // Elements: move, then per curve (c1, c2, end).
    const auto at = [&](int i) { return QPointF(path.elementAt(i).x, path.elementAt(i).y); };
    EXPECT_EQ(at(0), QPointF(10, 70));
    // The second control point of the first curve and both of the middle one lie at y 20 (value 10).
    EXPECT_DOUBLE_EQ(at(2).y(), 20);
    EXPECT_DOUBLE_EQ(at(4).y(), 20);
    EXPECT_DOUBLE_EQ(at(5).y(), 20);
    EXPECT_DOUBLE_EQ(at(7).y(), 20);
    EXPECT_EQ(at(9), QPointF(110, 70));
    // y grows downward, so y ≥ 20 means no element rises above the value 10.
    for (int i = 0; i < path.elementCount(); ++i) EXPECT_GE(path.elementAt(i).y, 20.0) << i;
}

// Evaluates a cubic Bézier at t.
QPointF bezier(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t) {
    const double u = 1 - t;
    // Bernstein form: t = 0 gives p0 and t = 1 gives p3.
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

TEST_F(ChartPlotFixture, MonotoneCurveNeverOvershootsBetweenTwoSamples) {
    std::mt19937 random(2026);
    // Values reach beyond the 0…10 scale so clamped points are covered too.
    std::uniform_real_distribution<double> value(-2, 12);
    std::uniform_int_distribution<int> length(3, 40);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<double> points(static_cast<std::size_t>(length(random)));
        // Rounding about a quarter of the values makes equal neighbours likely, producing
        // plateaus.
        for (double& p : points) p = random() % 4 == 0 ? std::round(value(random)) : value(random);  // some plateaus
        const ChartPlot p = plot(points);
        const QPainterPath path = p.linePath(true);
        // One run of n points smoothed gives n − 1 curves; lengths start at three to avoid the
        // straight two-point case.
        ASSERT_EQ(countElements(path).curves, static_cast<int>(points.size()) - 1);
        QPointF start(path.elementAt(0).x, path.elementAt(0).y);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const int base = 1 + 3 * static_cast<int>(k);
            const QPointF c1(path.elementAt(base).x, path.elementAt(base).y);
            const QPointF c2(path.elementAt(base + 1).x, path.elementAt(base + 1).y);
            const QPointF end(path.elementAt(base + 2).x, path.elementAt(base + 2).y);
            EXPECT_DOUBLE_EQ(end.y(), p.y(points[k + 1]));
            // The 1e-9 margin absorbs floating rounding at the endpoints.
            const double low = std::min(start.y(), end.y()) - 1e-9;
            const double high = std::max(start.y(), end.y()) + 1e-9;
            // The 31 interior samples of each segment must stay within its endpoints' y-range and
            // between their x positions.
            for (int s = 1; s < 32; ++s) {
                const QPointF q = bezier(start, c1, c2, end, s / 32.0);
                ASSERT_GE(q.y(), low) << "trial " << trial << " segment " << k;
                ASSERT_LE(q.y(), high) << "trial " << trial << " segment " << k;
                ASSERT_GE(q.x(), start.x() - 1e-9);
                ASSERT_LE(q.x(), end.x() + 1e-9);
            }
            start = end;
        }
    }
}

// Bars

TEST(ChartPlotBarsTest, SlotGapAndWidth) {
    struct Case {
        double width;
        int count;
        double slot, barWidth;
    };
    // slot = width / count (100/50 = 2, 20/50 = 0.4, 100/10 = 10, 4/4 = 1, 1/5 = 0.2); the second
    // bar starts one slot in, and rows 2, 4 and 5 all end at the same width 0.6.
    const Case cases[] = {
        {100, 50, 2, 1.5},
        {20, 50, 0.4, 0.6},  // below the minimum width
        {100, 10, 10, 8.5},  // gap capped at 1.5
        {4, 4, 1, 0.6},
        {1, 5, 0.2, 0.6},
    };
    for (const Case& c : cases) {
        const ChartPlot p{QRectF(0, 0, c.width, 10), ChartScale(0, 1, true, false, 1),
                          std::vector<double>(static_cast<std::size_t>(c.count), 1.0)};
        const QPainterPath path = p.barPath();
        ASSERT_EQ(countElements(path).moves, c.count) << c.width;
        // Each bar contributes five vertices, so the second bar starts at index 5 and indices 5
        // and 7 are opposite corners; an empty rectangle fails the checks when vertices are
        // missing.
        const QRectF second = vertices(path).size() > 5
                                  ? QRectF(vertices(path)[5], vertices(path)[7])
                                  : QRectF();
        EXPECT_NEAR(second.left(), c.slot, 1e-9) << c.width;
        EXPECT_NEAR(second.width(), c.barWidth, 1e-9) << c.width;
    }
}

TEST(ChartPlotBarsTest, HeightsAndSkippedBars) {
    const QRectF rect(0, 0, 40, 100);
    const ChartScale scale(0, 100, true, false, 100);
    // 0.001 shows as a one-point bar, 0 and missing values draw nothing, 50 is half height,
    // a negative value stands below the bottom: none.
    const ChartPlot p{rect, scale, {0.001, 0, 50, kNaN, -5, 200}};
    const QPainterPath path = p.barPath();
    EXPECT_EQ(countElements(path).moves, 3);
    EXPECT_TRUE(allFinite(path));
    const auto v = vertices(path);
    // Three bars of five vertices; v[0], v[5] and v[10] are each bar's first vertex, at its top.
    ASSERT_EQ(v.size(), 15u);
    EXPECT_NEAR(v[0].y(), 99, 1e-9);        // one point tall
    EXPECT_NEAR(v[5].y(), 50, 1e-9);        // half height
    EXPECT_NEAR(v[10].y(), 0, 1e-9);        // clamped to the top
    EXPECT_TRUE((ChartPlot{rect, scale, {}}.barPath().isEmpty()));
}

// Level and grid

TEST_F(ChartPlotFixture, LevelLine) {
    // The newest value 5 gives y 45; an empty series sits on the bottom, 70.
    EXPECT_EQ(vertices(plot({1, 2, 5}).levelPath()), (std::vector<QPointF>{{10, 45}, {110, 45}}));
    EXPECT_EQ(vertices(plot({}).levelPath()), (std::vector<QPointF>{{10, 70}, {110, 70}}));
    // A missing newest value: the newest finite one gives the level.
    EXPECT_EQ(vertices(plot({5, kNaN}).levelPath()), (std::vector<QPointF>{{10, 45}, {110, 45}}));
    // A series with no finite value behaves like an empty one.
    EXPECT_EQ(vertices(plot({kNaN}).levelPath()), (std::vector<QPointF>{{10, 70}, {110, 70}}));
}

TEST(ChartPlotGridTest, Table) {
    const QRectF rect(0, 10, 80, 40);
    struct Case {
        int divisions;
        bool interiorOnly;
        std::vector<double> ys;
    };
    // Top 10, height 40: four divisions step by 10 from the bottom 50 up to 10, interiorOnly drops
    // both edges, and one division is only the edges.
    const Case cases[] = {
        {4, false, {50, 40, 30, 20, 10}},
        {4, true, {40, 30, 20}},
        {1, false, {50, 10}},
        {1, true, {}},
        {0, false, {}},
        {-2, false, {}},
    };
    for (const Case& c : cases) {
        const QPainterPath path = ChartPlot::gridPath(rect, c.divisions, c.interiorOnly);
        // Each rule is one move and one line, with no curves.
        EXPECT_EQ(countElements(path), (ElementCounts{static_cast<int>(c.ys.size()), static_cast<int>(c.ys.size()), 0}))
            << c.divisions << c.interiorOnly;
        const auto v = vertices(path);
        for (std::size_t i = 0; i < c.ys.size(); ++i) {
            EXPECT_EQ(v[2 * i], QPointF(0, c.ys[i]));
            EXPECT_EQ(v[2 * i + 1], QPointF(80, c.ys[i]));
        }
    }
}

TEST(ChartPlotGeometryTest, NonFiniteRectangleGivesEmptyPaths) {
    // A NaN left, an infinite width and an infinitely negative top must each empty every builder,
    // the static gridPath included.
    for (const QRectF& rect : {QRectF(kNaN, 0, 10, 10), QRectF(0, 0, kInf, 10), QRectF(0, -kInf, 10, 10)}) {
        const ChartPlot p{rect, ChartScale(0, 1, true, false, 1), {0.1, 0.5, 0.9}};
        EXPECT_TRUE(p.linePath(true).isEmpty());
        EXPECT_TRUE(p.linePath(false).isEmpty());
        EXPECT_TRUE(p.barPath().isEmpty());
        EXPECT_TRUE(p.levelPath().isEmpty());
        EXPECT_TRUE(ChartPlot::gridPath(rect, 4, false).isEmpty());
    }
}

// Layers

class SeriesLayerFixture : public ChartPlotFixture {
protected:
    SeriesLayer layer(std::vector<double> points, ChartStyle style) const {
        // The last argument is the 2-pixel pen width that the dash and stroke checks assume.
        return SeriesLayer{plot(std::move(points)), QSizeF(120, 80), QColor(200, 40, 40), style, true, 2};
    }
};

TEST_F(SeriesLayerFixture, TooFewPointsDrawTheDashedLevelAndADot) {
    // One or two finite values (the NaN is skipped) fall back to the level; the newest value 4
    // maps to y 50.
    for (const auto& points : {std::vector<double>{4}, std::vector<double>{2, 4}, std::vector<double>{kNaN, 2, 4}}) {
        for (ChartStyle style : {ChartStyle::line, ChartStyle::filledLine, ChartStyle::bars}) {
            const auto shapes = layer(points, style).shapes();
            ASSERT_EQ(shapes.size(), 2u);
            EXPECT_EQ(vertices(shapes[0].built), (std::vector<QPointF>{{10, 50}, {110, 50}}));
            EXPECT_EQ(shapes[0].stroke.capStyle(), Qt::FlatCap);
            EXPECT_NEAR(shapes[0].stroke.color().alphaF(), 0.45, 1e-3);
            // Dashes of 2 and 3 pixels in units of the 2-pixel pen.
            EXPECT_EQ(shapes[0].stroke.dashPattern(), (QList<qreal>{1, 1.5}));
            EXPECT_EQ(shapes[1].fill.color(), QColor(200, 40, 40));
            // A dot of radius 2 centred on the level's right end, (110, 50).
            EXPECT_EQ(shapes[1].built.boundingRect(), QRectF(108, 48, 4, 4));
        }
    }
    // With no finite value nothing is drawn, not even the level.
    EXPECT_TRUE(layer({}, ChartStyle::line).shapes().empty());
    EXPECT_TRUE(layer({kNaN, kNaN, kNaN}, ChartStyle::line).shapes().empty());
}

TEST_F(SeriesLayerFixture, TrendStyles) {
    const std::vector<double> points{1, 5, 3, 8};
    const auto line = layer(points, ChartStyle::line).shapes();
    ASSERT_EQ(line.size(), 1u);
    // Four points smoothed give three curves.
    EXPECT_EQ(countElements(line[0].built).curves, 3);
    EXPECT_EQ(line[0].stroke.capStyle(), Qt::RoundCap);
    EXPECT_EQ(line[0].stroke.joinStyle(), Qt::RoundJoin);
    EXPECT_EQ(line[0].stroke.widthF(), 2);
    EXPECT_EQ(line[0].fill.style(), Qt::NoBrush);

    const auto filled = layer(points, ChartStyle::filledLine).shapes();
    ASSERT_EQ(filled.size(), 2u);
    // The area closes along the bottom edge back to the start.
    const auto area = vertices(filled[0].built);
    ASSERT_GE(area.size(), 4u);
    // After the curve the area goes to the bottom right (110, 70), the bottom left (10, 70), then
    // one last vertex back at the start.
    EXPECT_EQ(area[area.size() - 3], QPointF(110, 70));
    EXPECT_EQ(area[area.size() - 2], QPointF(10, 70));
    // The gradient runs from the plot's top 20 to its bottom 70, fading from 0.32 alpha to
    // transparent.
    const auto* gradient = static_cast<const QLinearGradient*>(filled[0].fill.gradient());
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->start().y(), 20);
    EXPECT_EQ(gradient->finalStop().y(), 70);
    EXPECT_NEAR(gradient->stops().front().second.alphaF(), 0.32, 1e-3);
    EXPECT_EQ(gradient->stops().back().second.alpha(), 0);
    // The second shape equals the plain line's shape, so the stroke is drawn over the area.
    EXPECT_EQ(filled[1], line[0]);

    const auto bars = layer(points, ChartStyle::bars).shapes();
    ASSERT_EQ(bars.size(), 1u);
    // One rectangle subpath per value, and bars are filled with no outline.
    EXPECT_EQ(countElements(bars[0].built).moves, 4);
    EXPECT_EQ(bars[0].stroke.style(), Qt::NoPen);
}

TEST(GridLayerTest, StrokedInThePrimaryTextAtTheGridOpacity) {
    const auto shapes = GridLayer{QRectF(0, 0, 100, 40), 4, true}.shapes(Appearance::dark);
    ASSERT_EQ(shapes.size(), 1u);
    // Four divisions, interior only, give three rules, as in gridPath's table.
    EXPECT_EQ(countElements(shapes[0].built).lines, 3);
    const QColor expected = Design::Palette::primaryText(Appearance::dark);
    EXPECT_EQ(shapes[0].stroke.color().rgb(), expected.rgb());
    // The colour keeps the palette's rgb while its alpha is scaled by the grid opacity.
    EXPECT_NEAR(shapes[0].stroke.color().alphaF(), expected.alphaF() * Design::Chart::gridOpacity, 1e-3);
    EXPECT_EQ(shapes[0].stroke.widthF(), 1);
    EXPECT_EQ(shapes[0].stroke.capStyle(), Qt::FlatCap);
    EXPECT_EQ(shapes[0].stroke.style(), Qt::SolidLine);
}

TEST(EmptyBaselineTest, DashedTrackLineOnePixelAboveTheBottom) {
    const auto shapes = EmptyBaseline{QRectF(5, 10, 60, 30)}.shapes(Appearance::light);
    ASSERT_EQ(shapes.size(), 1u);
    // Rect bottom is 40, so the line sits at 39 and spans x 5 to 65.
    EXPECT_EQ(vertices(shapes[0].built), (std::vector<QPointF>{{5, 39}, {65, 39}}));
    EXPECT_EQ(shapes[0].stroke.color(), Design::Palette::track(Appearance::light));
    EXPECT_EQ(shapes[0].stroke.widthF(), 1.5);
    EXPECT_EQ(shapes[0].stroke.capStyle(), Qt::RoundCap);
    // Dashes of 2 on and 4 off, divided by the 1.5 pen width because Qt measures dash lengths in
    // pen widths.
    EXPECT_EQ(shapes[0].stroke.dashPattern(), (QList<qreal>{2 / 1.5, 4 / 1.5}));
    EXPECT_TRUE(EmptyBaseline{QRectF(kNaN, 0, 1, 1)}.shapes(Appearance::light).empty());
}

}  // namespace
}  // namespace corvane
