/*
 * Checks CoreGridModel, which lays out one rounded bar per CPU core and groups the bars into
 * clusters by core kind. Each test builds CPULoad values with busy() along with an optional kinds
 * list. It then inspects the clusters, the track and fill paths, the painted shapes, the captions
 * with their layout, and the spoken summary. Paths are compared through rects(), which reduces
 * each subpath to its bounding box, so the geometry checks cover positions and sizes rather than
 * curves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QPolygonF>

#include "CorvaneUI/Charts/CoreGridModel.h"

namespace corvane {
namespace {

using Cluster = CoreGridModel::Cluster;
constexpr CoreKind P = CoreKind::performance;
constexpr CoreKind E = CoreKind::efficiency;
constexpr CoreKind U = CoreKind::unknown;

// busy(share) puts the whole busy share in the first field and the rest in the third. The fill
// cases below treat the sum of the first, second and fourth fields as the load.
CPULoad busy(double share) { return CPULoad{share, 0, 1 - share, 0}; }

std::vector<CPULoad> loads(std::size_t n, double share = 0.5) { return std::vector<CPULoad>(n, busy(share)); }

// The bounding rectangle of each subpath, in order.
std::vector<QRectF> rects(const QPainterPath& path) {
    std::vector<QRectF> result;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) result.push_back(polygon.boundingRect());
    return result;
}

TEST(CoreGridTest, Clusters) {
    struct Case {
        std::size_t cores;
        std::vector<CoreKind> kinds;
        std::vector<Cluster> expected;
    };
    // Kinds are used only when their count equals the core count. Otherwise a single unknown
    // cluster spans every core. Each cluster is a run of one kind, given as kind, first index and
    // end index, where the end index is exclusive.
    const Case cases[] = {
        {0, {}, {}},
        {10, {}, {{U, 0, 10}}},
        {3, {P, E}, {{U, 0, 3}}},  // another length: one cluster
        {4, {P, P, E, E}, {{P, 0, 2}, {E, 2, 4}}},
        {5, {P, P, E, E, P}, {{P, 0, 2}, {E, 2, 4}, {P, 4, 5}}},  // never merged or sorted
        {3, {P, E, P}, {{P, 0, 1}, {E, 1, 2}, {P, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cores << " cores, " << c.kinds.size() << " kinds");
        EXPECT_EQ(CoreGridModel(loads(c.cores), c.kinds).clusters(), c.expected);
    }
}

TEST(CoreGridTest, GeometryOfFourPerformanceAndSixEfficiencyCores) {
    std::vector<CoreKind> kinds(4, P);
    kinds.insert(kinds.end(), 6, E);
    const CoreGridModel grid(loads(10, 1), kinds);
    const auto paths = grid.paths(QSizeF(100, 20));
    const std::vector<QRectF> tracks = rects(paths.tracks);
    ASSERT_EQ(tracks.size(), 10u);
    // Each break between clusters adds 0.6 of a slot, so 10 cores in two clusters share 10.6
    // slots. The gap is 0.28 of a slot here because that is still under 6.
    const double slot = 100 / 10.6;
    const double gap = 0.28 * slot;
    const double bar = slot - gap;
    EXPECT_NEAR(slot, 9.434, 1e-3);
    EXPECT_NEAR(gap, 2.642, 1e-3);
    EXPECT_NEAR(bar, 6.792, 1e-3);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // The fifth slot begins 0.6 slot after the end of the fourth.
        const double slotStart = slot * static_cast<double>(i) + (i >= 4 ? 0.6 * slot : 0);
        EXPECT_NEAR(tracks[i].left(), slotStart + gap / 2, 1e-6);
        EXPECT_NEAR(tracks[i].width(), bar, 1e-6);
        EXPECT_NEAR(tracks[i].height(), 20, 1e-6);
    }
    // The last slot ends exactly at the width.
    EXPECT_NEAR(tracks[9].right() + gap / 2, 100, 1e-9);
    // Full loads fill every track.
    EXPECT_EQ(rects(paths.fills).size(), 10u);
}

TEST(CoreGridTest, SlotWidths) {
    struct Case {
        const char* name;
        std::size_t cores;
        qreal width;
        double bar;
        double firstLeft;
    };
    // The gap is the smaller of 0.28 slot and 6. At 30 per slot, 8.4 is capped to 6, giving a bar
    // of 24 starting at 3. With 10 cores in 10 units, the 0.72 bar is raised to 2 and centred in
    // its 1-wide slot, so it starts at -0.5. At 20 per slot the gap is 5.6, so the bar starts at
    // 2.8.
    const Case cases[] = {
        {"wide: the gap stays 6", 4, 120, 30 - 6, 3},
        {"from 21.43 the gap is 6", 1, 21.43, 21.43 - 6, 3},
        {"narrow: bars 2 wide, centred", 10, 10, 2, -0.5},
        {"one cluster of ten", 10, 200, 20 - 5.6, 2.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tracks = rects(CoreGridModel(loads(c.cores), {}).paths(QSizeF(c.width, 20)).tracks);
        ASSERT_EQ(tracks.size(), c.cores);
        EXPECT_NEAR(tracks[0].width(), c.bar, 1e-6);
        EXPECT_NEAR(tracks[0].left(), c.firstLeft, 1e-6);
    }
    // A zero width or an empty core list yields no tracks and no shapes.
    EXPECT_TRUE(CoreGridModel(loads(4), {}).paths(QSizeF(0, 20)).tracks.isEmpty());
    EXPECT_TRUE(CoreGridModel({}, {}).paths(QSizeF(100, 20)).tracks.isEmpty());
    EXPECT_TRUE(CoreGridModel(loads(4), {}).shapes(QSizeF(0, 20), Qt::red, Appearance::light).empty());
}

TEST(CoreGridTest, FillHeights) {
    struct Case {
        CPULoad load;
        double fill;  // 0: no fill at all
    };
    // On a 20-high bar the fill is load times 20, with load held between 0 and 1. Any positive
    // load is drawn at least 2 high, so 0.005 gives 2, while 0 or a negative load gives no fill.
    // The overloaded case sums to 0.7 + 0.4 + 0.1 = 1.2 and fills fully. The nice case is 0.1 +
    // 0.1 + 0.05 = 0.25 of 20, which is 5.
    const Case cases[] = {
        {busy(0.005), 2},                 // a busy core never disappears
        {busy(0), 0},                     // idle: only its track
        {busy(0.5), 10},
        {CPULoad{0.7, 0.4, 0, 0.1}, 20},  // above 1 counts as full
        {CPULoad{0.1, 0.1, 0, 0.05}, 5},  // nice counts as busy
        {CPULoad{-0.5, 0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        const auto fills = rects(CoreGridModel({c.load}, {}).paths(QSizeF(10, 20)).fills);
        if (c.fill == 0) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_NEAR(fills[0].height(), c.fill, 1e-9);
        EXPECT_NEAR(fills[0].bottom(), 20, 1e-9);  // standing on the bottom edge
    }
}

TEST(CoreGridTest, FillsAreClippedToTheRoundedTracks) {
    const CoreGridModel grid({busy(1)}, {});
    const auto shapes = grid.shapes(QSizeF(20, 20), Qt::red, Appearance::light);
    // The shapes come track first, in the palette's track colour, then the fills in the colour
    // passed in.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].fill.color(), Design::Palette::track(Appearance::light));
    EXPECT_EQ(shapes[1].fill.color(), QColor(Qt::red));
    // The full fill takes the track's rounded corner: the very corner is outside.
    const QRectF track = rects(grid.paths(QSizeF(20, 20)).tracks)[0];
    EXPECT_FALSE(shapes[1].built.contains(track.topLeft() + QPointF(0.2, 0.2)));
    EXPECT_TRUE(shapes[1].built.contains(track.center()));
}

TEST(CoreGridTest, EveryFillStaysInItsOwnTrackUpToItsLoad) {
    // Bars whose fills share their tracks' left, right and bottom edges: a plain
    // path intersection turns the first fill into its whole track.
    std::vector<CPULoad> cores;
    std::vector<CoreKind> kinds;
    for (int i = 0; i < 4; ++i) {
        cores.push_back(busy(0.2 * (i + 1)));
        kinds.push_back(P);
    }
    for (int i = 0; i < 6; ++i) {
        cores.push_back(busy(0.1));
        kinds.push_back(E);
    }
    const CoreGridModel grid(cores, kinds);
    // The three widths cover the wide, capped-gap layout through to a narrow one.
    for (const qreal width : {212.0, 100.0, 37.0}) {
        SCOPED_TRACE(width);
        const QSizeF size(width, 40);
        const auto geometry = grid.geometry(size);
        const auto fills = grid.shapes(size, Qt::red, Appearance::light)[1].built;
        ASSERT_EQ(geometry.bars.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            const QRectF fill = *geometry.bars[i].fill;
            const double x = fill.center().x();
            // Points 1 above and 1 below the fill's top check that the clipped fill ends exactly
            // at its load height.
            EXPECT_TRUE(fills.contains(QPointF(x, fill.top() + 1)));
            EXPECT_FALSE(fills.contains(QPointF(x, fill.top() - 1)));
            EXPECT_NEAR(fill.height(), 40 * CoreGridModel::load(cores[i]), 1e-9);
        }
    }
}

TEST(CoreGridTest, CaptionsAndSummary) {
    MetricFormatter withSign;
    MetricFormatter withoutSign;
    withoutSign.showsPercentSign = false;
    std::vector<CPULoad> cores{busy(0.2), busy(0.3), busy(0.88), busy(0.1)};  // performance: mean 0.37
    std::vector<CoreKind> kinds{P, P, P, P};
    // The efficiency mean is (4 × 0.1 + 0.2 + 0.12) / 6 = 0.12. The busiest core overall is the
    // performance core at 0.88.
    for (const double v : {0.1, 0.1, 0.1, 0.1, 0.2, 0.12}) cores.push_back(busy(v));
    kinds.insert(kinds.end(), 6, E);
    const CoreGridModel grid(cores, kinds);
    EXPECT_EQ(grid.captions(), (std::vector<std::string>{"4 performance", "6 efficiency"}));
    EXPECT_EQ(grid.accessibilityValue(withSign),
              "4 performance averaging 37%, 6 efficiency averaging 12%, busiest core 88%.");
    EXPECT_EQ(grid.accessibilityValue(withoutSign),
              "4 performance averaging 37, 6 efficiency averaging 12, busiest core 88.");

    // Without kinds, the single cluster is captioned as plain cores.
    const CoreGridModel panelRow(loads(10, 0.5), {});
    EXPECT_EQ(panelRow.captions(), std::vector<std::string>{"10 cores"});
    EXPECT_EQ(panelRow.accessibilityValue(withSign), "10 cores averaging 50%, busiest core 50%.");

    // The second core sums to 0.7 + 0.5 = 1.2, which counts as full, so both the average and the
    // busiest core read 100%.
    const CoreGridModel overloaded({busy(1), CPULoad{0.7, 0.5, 0, 0}}, {});
    EXPECT_EQ(overloaded.accessibilityValue(withSign), "2 cores averaging 100%, busiest core 100%.");

    const CoreGridModel none({}, {});
    EXPECT_TRUE(none.captions().empty());
    EXPECT_EQ(none.accessibilityValue(withSign), "No per-core data");

    // P, E, P gives three captions because clusters are never merged.
    const CoreGridModel mixed(loads(3), {P, E, P});
    EXPECT_EQ(mixed.captions(), (std::vector<std::string>{"1 performance", "1 efficiency", "1 performance"}));
    const FixedTextMeasure measure(1, 9);
    const auto layout = mixed.captionLayout(24, measure);
    ASSERT_EQ(layout.size(), 3u);
    // Each rect's top is 24, the first argument, and its height is 9 from the measure. "1
    // performance" is 13 characters, so it is 13 wide, and the next caption starts 12 later at 25.
    EXPECT_EQ(layout[0].rect, QRectF(0, 24, 13, 9));
    EXPECT_EQ(layout[1].rect, QRectF(25, 24, 12, 9));  // 12 apart, from the leading edge
}

}  // namespace
}  // namespace corvane
