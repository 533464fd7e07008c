/*
 * Checks the composition bar, from building segments through to drawing and describing it.
 * Segments are either built directly with seg() or derived from memory and disk readings by
 * memorySegments and diskSegments. CompositionBarModel then turns them into fills, a corner
 * radius, an accessibility string and a legend, and each test compares that output against a table
 * of expected rectangles, colours or strings. The legend test uses FixedTextMeasure, where each
 * character is one unit wide, so widths come out exact enough to land on the boundary between
 * legend forms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CorvaneUI/Charts/ChartPalette.h"
#include "CorvaneUI/Charts/CompositionBarModel.h"
#include "CorvaneUI/Charts/CompositionSegments.h"

namespace corvane {
namespace {

using Fill = CompositionBarModel::Fill;
using LegendForm = CompositionBarModel::LegendForm;

const QColor kA(200, 30, 30);
const QColor kB(30, 110, 220);
const QColor kC(30, 160, 60);
constexpr double GiB = 1024.0 * 1024 * 1024;

// The id doubles as the full label, so leaving shortLabel unset tests the fallback to the full
// label.
CompositionSegment seg(const std::string& id, double value, QColor tint = kA, bool remainder = false,
                       std::optional<std::string> shortLabel = std::nullopt) {
    return CompositionSegment(id, id, std::move(shortLabel), value, tint, remainder);
}

TEST(CompositionSegmentTest, ShortLabelAndValueFloor) {
    struct Case {
        double value;
        double stored;
    };
    // Negative and NaN values are both expected to be stored as 0, while 0 and positive values are
    // kept as given.
    const Case cases[] = {{5, 5}, {0, 0}, {-3, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(seg("a", c.value).value, c.stored) << c.value;
    // With no short label given, the short label repeats the full one.
    EXPECT_EQ(seg("Compressed", 1).shortLabel, "Compressed");
    EXPECT_EQ(seg("Compressed", 1, kA, false, "Comp").shortLabel, "Comp");
}

TEST(CompositionSegmentsTest, MemoryInItsFiveParts) {
    MemorySnapshot memory;
    memory.appBytes = static_cast<uint64_t>(4 * GiB);
    memory.wiredBytes = static_cast<uint64_t>(2 * GiB);
    memory.compressedBytes = static_cast<uint64_t>(1 * GiB);
    memory.cachedBytes = static_cast<uint64_t>(3 * GiB);
    memory.freeBytes = static_cast<uint64_t>(6 * GiB);
    memory.totalBytes = 1;  // never checked
    const ThemeSettings theme;
    const auto segments = memorySegments(memory, Appearance::light, theme);
    // The four used parts take four shades of the memory metric colour in order. Free is drawn in
    // the track colour and flagged as the remainder, so it needs no shade.
    const auto shades =
        ChartPalette::composition(Design::Palette::metric(CollectorID::memory, Appearance::light, theme), 4);
    const std::vector<CompositionSegment> expected{
        CompositionSegment("app", "App", "App", 4 * GiB, shades[0], false),
        CompositionSegment("wired", "Wired", "Wired", 2 * GiB, shades[1], false),
        CompositionSegment("compressed", "Compressed", "Comp", 1 * GiB, shades[2], false),
        CompositionSegment("cached", "Cached", "Cached", 3 * GiB, shades[3], false),
        CompositionSegment("free", "Free", "Free", 6 * GiB, Design::Palette::track(Appearance::light), true),
    };
    EXPECT_EQ(segments, expected);
    // The last of the four shades is expected at about 0.28 alpha.
    EXPECT_NEAR(shades[3].alphaF(), 0.28, 0.01);
}

TEST(CompositionSegmentsTest, DiskCarvesPurgeableOutOfUsed) {
    constexpr uint64_t GB = 1000ull * 1000 * 1000;
    struct Case {
        uint64_t total, free, purgeable;
        double used, purge, freeValue;
    };
    // Used is total minus free minus purgeable, not going below 0: 500 - 200 - 50 = 250. In the
    // second case purgeable (400) exceeds the 300 that is not free, so it is cut to 300 and used
    // becomes 0. In the third case free exceeds total, so used and purgeable are both 0 and free
    // stays at 600.
    const Case cases[] = {
        {500 * GB, 200 * GB, 50 * GB, 250.0 * GB, 50.0 * GB, 200.0 * GB},
        {500 * GB, 200 * GB, 400 * GB, 0, 300.0 * GB, 200.0 * GB},
        {500 * GB, 600 * GB, 10 * GB, 0, 0, 600.0 * GB},  // more free than the size: nothing used, no wrap-around
    };
    for (const Case& c : cases) {
        VolumeInfo volume;
        volume.totalBytes = c.total;
        volume.freeBytes = c.free;
        volume.purgeableBytes = c.purgeable;
        const auto segments = diskSegments(volume, Appearance::dark, ThemeSettings{});
        ASSERT_EQ(segments.size(), 3u);
        EXPECT_EQ(segments[0].id, "used");
        EXPECT_EQ(segments[1].shortLabel, "Purge");
        EXPECT_EQ(segments[0].value, c.used);
        EXPECT_EQ(segments[1].value, c.purge);
        EXPECT_EQ(segments[2].value, c.freeValue);
        EXPECT_TRUE(segments[2].isRemainder);
        EXPECT_FALSE(segments[0].isRemainder || segments[1].isRemainder);
    }
}

// The bar

QColor track() { return Design::Palette::track(Appearance::light); }

TEST(CompositionBarTest, FillsTable) {
    struct Case {
        const char* name;
        std::vector<CompositionSegment> segments;
        QSizeF size;
        std::vector<Fill> expected;
    };
    // Widths are value over total times width: 4 of 16 over 100 gives 25. A non-remainder fill
    // wider than 4 gets a 1-wide track-coloured divider at its right edge, so 4 gets none and 4.5
    // gets one at 3.5. The 0.3 sliver is widened to 1 but b still starts at 0.3. Remainder and
    // zero-value segments produce no fill, so the track shows through them. An empty list, a list
    // with no positive value, or a zero width gives no fills at all.
    const Case cases[] = {
        {"quarters", {seg("a", 4, kA), seg("b", 12, kB)}, {100, 10},
         {{QRectF(0, 0, 25, 10), kA}, {QRectF(24, 0, 1, 10), track()}, {QRectF(25, 0, 75, 10), kB},
          {QRectF(99, 0, 1, 10), track()}}},
        {"sliver", {seg("a", 0.3, kA), seg("b", 99.7, kB)}, {100, 10},
         {{QRectF(0, 0, 1, 10), kA}, {QRectF(0.3, 0, 99.7, 10), kB}, {QRectF(99, 0, 1, 10), track()}}},
        {"four wide: no divider", {seg("a", 4, kA), seg("b", 96, kC, true)}, {100, 10}, {{QRectF(0, 0, 4, 10), kA}}},
        {"4.5 wide: divider", {seg("a", 4.5, kA), seg("b", 95.5, kC, true)}, {100, 10},
         {{QRectF(0, 0, 4.5, 10), kA}, {QRectF(3.5, 0, 1, 10), track()}}},
        {"remainder in the middle", {seg("a", 1, kA), seg("rest", 2, kC, true), seg("b", 1, kB)}, {40, 6},
         {{QRectF(0, 0, 10, 6), kA}, {QRectF(9, 0, 1, 6), track()}, {QRectF(30, 0, 10, 6), kB},
          {QRectF(39, 0, 1, 6), track()}}},
        {"zero value", {seg("a", 0, kA), seg("b", 10, kB)}, {10, 4}, {{QRectF(0, 0, 10, 4), kB}, {QRectF(9, 0, 1, 4), track()}}},
        {"empty", {}, {100, 10}, {}},
        {"all zero", {seg("a", 0), seg("b", -2)}, {100, 10}, {}},
        {"zero width", {seg("a", 3)}, {0, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompositionBarModel bar{c.segments, ChartValueFormat::decimal(0), "Bar"};
        EXPECT_EQ(bar.fills(c.size, Appearance::light), c.expected);
        // The track is always there; fills only where the table has them.
        EXPECT_EQ(bar.barShapes(c.size, Appearance::light).size(), 1 + c.expected.size());
    }
}

TEST(CompositionBarTest, CornerRadius) {
    struct Case {
        qreal height, radius;
    };
    // The radius is half the height, capped at 2.5: a height of 4 gives 2, a height of 1 gives
    // 0.5, and any height of 5 or more gives 2.5.
    const Case cases[] = {{12, 2.5}, {10, 2.5}, {5, 2.5}, {4, 2}, {1, 0.5}};
    for (const Case& c : cases) EXPECT_EQ(CompositionBarModel::cornerRadius(c.height), c.radius) << c.height;
}

TEST(CompositionBarTest, AccessibilityValue) {
    const MetricFormatter withSign;
    MetricFormatter withoutSign;
    withoutSign.showsPercentSign = false;
    struct Case {
        std::vector<CompositionSegment> segments;
        const MetricFormatter& formatter;
        std::string expected;
    };
    // Each share is the value over the total, so 4 of 16 is 25%. Turning off showsPercentSign
    // keeps the number and drops the %. A list with no positive value reads "No data", just like
    // an empty one.
    const Case cases[] = {
        {{seg("App", 4), seg("Free", 12, kC, true)}, withSign, "Total 16. App 4, 25%. Free 12, 75%"},
        {{seg("App", 4), seg("Free", 12, kC, true)}, withoutSign, "Total 16. App 4, 25. Free 12, 75"},
        {{}, withSign, "No data"},
        {{seg("App", 0), seg("Free", -1)}, withSign, "No data"},
    };
    for (const Case& c : cases) {
        const CompositionBarModel bar{c.segments, ChartValueFormat::decimal(0), "Memory"};
        EXPECT_EQ(bar.accessibilityValue(c.formatter), c.expected);
    }
    // Byte formats through the formatter, with its decimal separator.
    MetricFormatter comma;
    // The expected "1,5 GB" shows that this locale makes the comma the decimal separator.
    comma.locale = NumberLocale{",", "."};
    // Kind::memoryBytes sends values through the formatter's byte formatting, so 1.5 GiB reads as
    // "1,5 GB".
    const CompositionBarModel memory{{seg("App", 1.5 * GiB), seg("Free", 1.5 * GiB, kC, true)},
                                     ChartValueFormat::Kind::memoryBytes, "Memory"};
    EXPECT_EQ(memory.accessibilityValue(comma), "Total 3,0 GB. App 1,5 GB, 50%. Free 1,5 GB, 50%");
}

TEST(CompositionBarTest, LegendFormIsTheFirstThatFits) {
    // Labels and values 1 per character; entries are 6 + 6 + label + 6 + value.
    const FixedTextMeasure caption(1, 10);
    const FixedTextMeasure micro(1, 8);
    const CompositionBarModel::Measures measures{caption, micro};
    const MetricFormatter f;
    const CompositionBarModel bar{{seg("Compressed", 4, kA, false, "Comp"), seg("Free", 12, kC, true)},
                                  ChartValueFormat::decimal(0), "Bar"};
    // Full: (18 + 10 + 1) + 8 + (18 + 4 + 2) = 61; short: (18 + 4 + 1) + 8 + 24 = 55.
    struct Case {
        qreal width;
        LegendForm form;
        qreal height;
    };
    // 61 equals the full inline width, so it still fits. 60 is one short, so short labels are
    // used, down to exactly 55. At 54 neither inline form fits and the grid is chosen. Two
    // segments make one row, so every form is 10 high.
    const Case cases[] = {{61, LegendForm::inlineFull, 10},
                          {60, LegendForm::inlineShort, 10},
                          {55, LegendForm::inlineShort, 10},
                          {54, LegendForm::grid, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(bar.legendForm(c.width, measures, f), c.form);
        EXPECT_EQ(bar.legendHeight(c.form, measures), c.height);
    }
    const auto inlineShort = bar.legend(LegendForm::inlineShort, 60, measures, f, Appearance::light);
    ASSERT_EQ(inlineShort.size(), 2u);
    EXPECT_EQ(inlineShort[0].label, "Comp");
    // The 6-high chip is centred in the 10-high row. The label starts at 6 + 6 = 12 and the value
    // at 12 + 4 + 6 = 22, and its 8-high rect is centred at y 1.
    EXPECT_EQ(inlineShort[0].chip, QRectF(0, 2, 6, 6));
    EXPECT_EQ(inlineShort[0].labelRect, QRectF(12, 0, 4, 10));
    EXPECT_EQ(inlineShort[0].valueRect, QRectF(22, 1, 1, 8));
    // The first value "4" ends at 23, so adding the 8-unit gap between entries puts the next entry
    // at 31.
    EXPECT_EQ(inlineShort[1].chip.left(), 31);
    // The remainder's chip is the track with a border.
    EXPECT_TRUE(inlineShort[1].chipBorder);
    EXPECT_EQ(inlineShort[1].chipFill, Design::Palette::track(Appearance::light));
    EXPECT_EQ(inlineShort[0].chipFill, kA);

    // Five segments in the grid: three rows, full labels, two columns 12 apart.
    const CompositionBarModel five{{seg("a", 1), seg("b", 1), seg("Compressed", 1, kA, false, "Comp"), seg("d", 1),
                                    seg("e", 1, kC, true)},
                                   ChartValueFormat::decimal(0), "Bar"};
    EXPECT_EQ(five.legendForm(40, measures, f), LegendForm::grid);
    // Three rows of 10 plus two 4-unit gaps between them: 38.
    EXPECT_EQ(five.legendHeight(LegendForm::grid, measures), 3 * 10 + 2 * 4);
    const auto grid = five.legend(LegendForm::grid, 112, measures, f, Appearance::light);
    ASSERT_EQ(grid.size(), 5u);
    // Two columns 12 apart in 112 are (112 - 12) / 2 = 50 wide, so the second column starts at 62.
    // Rows step by 10 + 4 = 14, and the chip sits 2 down, giving y 16 and y 30.
    EXPECT_EQ(grid[1].chip.topLeft(), QPointF(62, 2));
    EXPECT_EQ(grid[2].chip.topLeft(), QPointF(0, 16));
    EXPECT_EQ(grid[2].label, "Compressed");
    EXPECT_EQ(grid[4].chip.topLeft(), QPointF(0, 30));
}

}  // namespace
}  // namespace corvane
