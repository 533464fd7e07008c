/*
 * Tests the module table, the chart layers and the 24-hour silhouette. The module table maps each
 * panel module to its history series, glyphs and scale. The layers, built over a BandPlot, choose
 * which paths and paints to emit. The silhouette model stacks a baseline and those layers and
 * produces accessibility text. Layer output is compared with BandPlot's own path builders, so
 * these tests check what is chosen and how it is painted, not the geometry.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "CorvaneUI/Charts/BandLayer.h"
#include "CorvaneUI/Charts/EmptyBaseline.h"
#include "CorvaneUI/Charts/HistorySilhouetteModel.h"
#include "CorvaneUI/Charts/ModuleHistory.h"
#include "CorvaneUI/Charts/SecondaryLayer.h"
#include "CorvaneUI/Charts/ShadeLayer.h"
#include "tests/Charts/HistoryFixtures.h"

namespace corvane {
namespace {

using testing::dayOf;

const QColor kLayerLine(200, 30, 30);
// The band colour carries alpha 60; the line colour is opaque.
const QColor kLayerBand(30, 110, 220, 60);

// The module table

TEST(ModuleHistoryTest, HistorySeriesPerModule) {
    struct Case {
        PanelModule module;
        // Empty for modules that have no history chart.
        std::optional<ModuleHistory> expected;
    };
    // Arguments run primary key, optional secondary key, glyph pair, optional fixed range, then
    // optional power key; thermal alone has a fixed 30–100 range and battery alone a power key.
    const Case cases[] = {
        {PanelModule::cpu, ModuleHistory(SeriesKey::cpuTotal)},
        {PanelModule::memory, ModuleHistory(SeriesKey::memoryUsed)},
        {PanelModule::gpu, ModuleHistory(SeriesKey::gpuUtilization)},
        {PanelModule::network, ModuleHistory(SeriesKey::networkDownload, SeriesKey::networkUpload, {"↓", "↑"})},
        {PanelModule::disk, ModuleHistory(SeriesKey::diskRead, SeriesKey::diskWrite, {"R", "W"})},
        {PanelModule::battery,
         ModuleHistory(SeriesKey::batteryPercent, std::nullopt, {}, std::nullopt, SeriesKey::batteryPlugged)},
        {PanelModule::thermal, ModuleHistory(SeriesKey::cpuTemperature, std::nullopt, {}, ClosedRange{30, 100})},
        {PanelModule::processes, std::nullopt},
        {PanelModule::system, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.module)));
        EXPECT_EQ(historySeries(c.module), c.expected);
    }
    // The glyphs are the single arrow characters.
    EXPECT_EQ(historySeries(PanelModule::network)->glyph, "\u2193");
    EXPECT_EQ(historySeries(PanelModule::network)->secondaryGlyph, "\u2191");
    EXPECT_TRUE(historySeries(PanelModule::cpu)->glyph.empty());
}

TEST(ModuleHistoryTest, ScalePerModule) {
    struct Case {
        PanelModule module;
        double peak;
        ChartScale expected;
    };
    // A fixed scale keeps its bounds whatever the peak, even 20 or 120 against thermal's 30–100.
    // Network and disk derive the top from the peak: 0 gives 1, 1234 gives 2000 and 3e6 gives 5e6.
    // They alone set the third argument, and only thermal sets the fourth.
    const Case cases[] = {
        {PanelModule::cpu, 0.5, ChartScale(0, 1, false, false, 0.5)},
        {PanelModule::cpu, 0, ChartScale(0, 1, false, false, 0)},
        {PanelModule::thermal, 20, ChartScale(30, 100, false, true, 20)},
        {PanelModule::thermal, 120, ChartScale(30, 100, false, true, 120)},
        {PanelModule::network, 0, ChartScale(0, 1, true, false, 0)},
        {PanelModule::network, 1234, ChartScale(0, 2000, true, false, 1234)},
        {PanelModule::disk, 3e6, ChartScale(0, 5e6, true, false, 3e6)},
        {PanelModule::battery, 80, ChartScale(0, 100, false, false, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.module)) + " " + std::to_string(c.peak));
        EXPECT_EQ(historySeries(c.module)->scale(c.peak), c.expected);
    }
}

// The layers

SampleRing ringOf(const std::vector<double>& values) {
    SampleRing ring(64);
    for (double v : values) ring.append(v);
    return ring;
}

const QRectF kRect(2, 2, 196, 48);
// A 0–1 domain with peak 1, so sample values map directly onto the plot's height.
const ChartScale kUnit(0, 1, false, false, 1);

TEST(BandLayerTest, SparsePlotsDrawALevelOnlyWhenAsked) {
    struct Case {
        std::vector<double> samples;
        bool levelsWhenSparse;
        bool expectLevel;
    };
    // A dashed level replaces the band only for one or two samples and only when asked; three
    // samples never get it.
    const Case cases[] = {
        {{0.4, 0.6}, true, true},
        {{0.4, 0.6}, false, false},
        {{0.5}, true, true},  // one sample: two equal columns
        {{0.4, 0.6, 0.5}, true, false},
        {{0.4, 0.6, 0.5}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.samples.size() << " samples, levels " << c.levelsWhenSparse);
        const BandPlot plot(kRect, kUnit, ringOf(c.samples));
        const auto shapes = BandLayer{plot, kLayerLine, kLayerBand, ChartStyle::filledLine, c.levelsWhenSparse, std::nullopt}
                                .shapes();
        if (c.expectLevel) {
            ASSERT_EQ(shapes.size(), 1u);
            EXPECT_EQ(shapes[0].built, plot.levelPath());
            EXPECT_EQ(shapes[0].stroke.widthF(), 1.5);
            // 2 on, 3 off in pixels, Qt's pattern in pen widths.
            EXPECT_EQ(shapes[0].stroke.dashPattern(), (QList<qreal>{2 / 1.5, 3 / 1.5}));
            // The level is drawn in the line tint at about 45% alpha.
            EXPECT_NEAR(shapes[0].stroke.color().alphaF(), 0.45, 0.01);
        } else {
            ASSERT_EQ(shapes.size(), 2u);
            EXPECT_EQ(shapes[0].built, plot.filledBandPath());
            // Otherwise the filled band comes first, then 1.5-wide marks with the newest sampled
            // column marked.
            EXPECT_EQ(shapes[1].built, plot.strokeMarksPath(1.5, plot.newestSampled()));
        }
    }
}

TEST(BandLayerTest, StylesAndTheMarkedColumn) {
    const BandPlot plot(kRect, kUnit, ringOf({0.1, 0.5, 0.3, 0.9, 0.2}));
    struct Case {
        ChartStyle style;
        std::optional<int64_t> scrubbed;
        std::vector<QPainterPath> expected;
    };
    // The mark falls on the scrubbed column or, with none, on index 4, the newest of five. The
    // line style draws the unfilled band; bars produce a single path with the marked index.
    const Case cases[] = {
        {ChartStyle::line, std::nullopt, {plot.bandPath(), plot.strokeMarksPath(1.5, 4)}},
        {ChartStyle::line, 1, {plot.bandPath(), plot.strokeMarksPath(1.5, 1)}},
        {ChartStyle::filledLine, 2, {plot.filledBandPath(), plot.strokeMarksPath(1.5, 2)}},
        {ChartStyle::bars, std::nullopt, {plot.barPath(4)}},
        {ChartStyle::bars, 0, {plot.barPath(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.style) << " " << c.scrubbed.value_or(-1));
        const auto shapes = BandLayer{plot, kLayerLine, kLayerBand, c.style, true, c.scrubbed}.shapes();
        ASSERT_EQ(shapes.size(), c.expected.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) EXPECT_EQ(shapes[i].built, c.expected[i]) << i;
        if (c.style == ChartStyle::bars) {
            EXPECT_EQ(shapes[0].fill.color(), kLayerLine);  // bars in the line tint, no band
        } else {
            EXPECT_EQ(shapes[0].fill.color(), kLayerBand);
            EXPECT_EQ(shapes[1].stroke.color(), kLayerLine);
            EXPECT_EQ(shapes[1].stroke.capStyle(), Qt::RoundCap);
        }
    }
    // The marked column moves: the scrubbed path differs from the newest one.
    const BandLayer scrubbed{plot, kLayerLine, kLayerBand, ChartStyle::bars, true, 0};
    const BandLayer newest{plot, kLayerLine, kLayerBand, ChartStyle::bars, true, std::nullopt};
    EXPECT_NE(scrubbed.shapes()[0].built, newest.shapes()[0].built);
}

TEST(BandLayerTest, ScrubbedAbsentColumnDrawsNoDotAndEmptyPlotsNothing) {
    // Three minutes with samples around a hole: the middle column is absent.
    const MinuteHistory day = dayOf(3, [](int i, MinuteHistory& d) {
        if (i != 1) d.record(SeriesKey::cpuTotal, 0.5);
    });
    const BandPlot plot(kRect, kUnit, day.series(SeriesKey::cpuTotal));
    // 1440 minutes on 196 columns: find an absent column.
    std::optional<int64_t> absent;
    for (std::size_t i = 0; i < plot.columns.size(); ++i)
        if (!plot.columns[i]) absent = static_cast<int64_t>(i);
    ASSERT_TRUE(absent);
    // Scrubbing an absent column gives the same path as barPath() with no mark.
    const auto shapes = BandLayer{plot, kLayerLine, kLayerBand, ChartStyle::bars, false, absent}.shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].built, plot.barPath());

    // An empty ring gives no shapes from either layer.
    const BandPlot empty(kRect, kUnit, SampleRing(4));
    const BandLayer emptyLayer{empty, kLayerLine, kLayerBand, ChartStyle::line, true, std::nullopt};
    EXPECT_TRUE(emptyLayer.shapes().empty());
    EXPECT_TRUE((SecondaryLayer{empty, kLayerLine}.shapes().empty()));
}

TEST(SecondaryAndShadeLayerTest, PathsAndPaints) {
    const BandPlot plot(kRect, kUnit, ringOf({0.2, 0.8, 0.8, 0.1}));
    const auto secondary = SecondaryLayer{plot, kLayerLine}.shapes();
    ASSERT_EQ(secondary.size(), 1u);
    // The secondary line is 1.0 wide, lacks a newest mark and uses the line tint at about 55%
    // alpha.
    EXPECT_EQ(secondary[0].built, plot.strokeMarksPath(1.0, std::nullopt));  // no newest mark
    EXPECT_EQ(secondary[0].stroke.widthF(), 1.0);
    EXPECT_NEAR(secondary[0].stroke.color().alphaF(), 0.55, 0.01);

    const auto shade = ShadeLayer{plot}.shapes(Appearance::light);
    ASSERT_EQ(shade.size(), 1u);
    // The shade covers columns whose mean is at least 0.5, at 6% of the primary text alpha for the
    // appearance.
    EXPECT_EQ(shade[0].built, plot.spanPath([](const BandColumn& c) { return c.mean >= 0.5; }));
    EXPECT_NEAR(shade[0].fill.color().alphaF(), Design::Palette::primaryText(Appearance::light).alphaF() * 0.06,
                0.005);
    // Exactly one half counts as on power.
    const BandPlot half(kRect, kUnit, ringOf({0.5, 0.5}));
    EXPECT_EQ(ShadeLayer{half}.shapes(Appearance::dark).size(), 1u);
    const BandPlot below(kRect, kUnit, ringOf({0.49, 0.2}));
    EXPECT_TRUE(ShadeLayer{below}.shapes(Appearance::dark).empty());
}

// The silhouette

class SilhouetteFixture : public ::testing::Test {
protected:
    const MetricFormatter formatter;
    static HistorySilhouetteModel model(PanelModule module, const MinuteHistory& day,
                                        ChartStyle style = ChartStyle::filledLine) {
        // historySeries is dereferenced, so the module must have a series.
        return HistorySilhouetteModel(*historySeries(module), day, kLayerLine, style);
    }
};

TEST_F(SilhouetteFixture, DrawsOnlyAbovePlotSizeOfOne) {
    const MinuteHistory day = dayOf({{SeriesKey::memoryUsed, {0.3, 0.5, 0.4}}});
    const auto m = model(PanelModule::memory, day);
    struct Case {
        QSizeF size;
        bool draws;
    };
    // plotRect insets 2 on left, top and right but not at the bottom. Height 4 leaves a plot 2
    // high and draws, while height 3 leaves 1 and does not; likewise width 6 draws and 5 does not.
    const Case cases[] = {{{200, 3}, false}, {{200, 4}, true}, {{5, 40}, false}, {{6, 40}, true}, {{0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height());
        EXPECT_EQ(HistorySilhouetteModel::draws(c.size), c.draws);
        EXPECT_EQ(!m.shapes(c.size, Appearance::light).empty(), c.draws);
    }
    EXPECT_EQ(HistorySilhouetteModel::plotRect({200, 40}), QRectF(2, 2, 196, 38));
}

TEST_F(SilhouetteFixture, EmptyDayDrawsTheBaselineAndSaysSo) {
    const MinuteHistory day = dayOf(0, [](int, MinuteHistory&) {});
    const auto m = model(PanelModule::cpu, day);
    EXPECT_TRUE(m.isEmpty());
    const QSizeF size(200, 40);
    // An empty day draws exactly the empty baseline's shapes.
    EXPECT_EQ(m.shapes(size, Appearance::light),
              EmptyBaseline{HistorySilhouetteModel::plotRect(size)}.shapes(Appearance::light));
    EXPECT_EQ(m.accessibilityValue(formatter), "No history yet.");
    EXPECT_EQ(m.accessibilityLabel(), "CPU, last 24 hours");
}

TEST_F(SilhouetteFixture, LayersAndSummary) {
    const MinuteHistory day = dayOf({{SeriesKey::memoryUsed, {0.1, 0.8, 0.45}}});
    const auto m = model(PanelModule::memory, day);
    const QSizeF size(200, 40);
    const QRectF rect = HistorySilhouetteModel::plotRect(size);
    const auto shapes = m.shapes(size, Appearance::light);
    const BandPlot plot(rect, m.scale(), day.series(SeriesKey::memoryUsed));
    // Baseline, then the band and the marks (no shade, no secondary).
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[1].built, plot.filledBandPath());
    // In the silhouette the band fill carries about 24% alpha.
    EXPECT_NEAR(shapes[1].fill.color().alphaF(), 0.24, 0.01);
    EXPECT_EQ(shapes[2].built, plot.strokeMarksPath(1.5, plot.newestSampled()));
    EXPECT_EQ(m.accessibilityLabel(), "Memory Used, last 24 hours");
    // Float literals give the expected average the precision that the exact string comparison
    // needs.
    const double average = (0.1f + 0.8f + 0.45f) / 3;
    EXPECT_EQ(m.accessibilityValue(formatter), "average " + formatter.percent(average) + ", range " +
                                                   formatter.percent(0.1) + " to " + formatter.percent(0.8) + ".");
    // Never the dashed level, even with two minutes.
    const MinuteHistory two = dayOf({{SeriesKey::memoryUsed, {0.3, 0.4}}});
    // Two minutes would draw a dashed level in BandLayer when asked; the silhouette still gives
    // three shapes.
    EXPECT_EQ(model(PanelModule::memory, two).shapes(size, Appearance::light).size(), 3u);
}

TEST_F(SilhouetteFixture, NetworkDrawsTheSecondaryLineUnderTheBand) {
    const MinuteHistory day =
        dayOf({{SeriesKey::networkDownload, {100, 4000, 300}}, {SeriesKey::networkUpload, {50, 60, 9000}}});
    const auto m = model(PanelModule::network, day);
    // The peak of either series sets the derived top.
    EXPECT_EQ(m.scale(), ChartScale(0, 10000, true, false, 9000));
    const QSizeF size(200, 40);
    const auto shapes = m.shapes(size, Appearance::light);
    // Four shapes: baseline, upload line, band and marks; the upload line at index 1 lies under
    // the band.
    ASSERT_EQ(shapes.size(), 4u);
    const BandPlot upload(HistorySilhouetteModel::plotRect(size), m.scale(), day.series(SeriesKey::networkUpload));
    EXPECT_EQ(shapes[1].built, upload.strokeMarksPath(1.0, std::nullopt));
}

TEST_F(SilhouetteFixture, BatteryShadesOnlyWhenThePowerStateChanges) {
    const std::vector<double> level{90, 85, 80, 75, 70, 72};
    struct Case {
        std::vector<double> plugged;
        bool shaded;
    };
    // The shade is drawn only when the plugged series changes within the day; all on and all off
    // both give three shapes.
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1}, false},
        {{0, 0, 0, 0, 0, 0}, false},
        {{1, 1, 1, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        const MinuteHistory day = dayOf({{SeriesKey::batteryPercent, level}, {SeriesKey::batteryPlugged, c.plugged}});
        const auto m = model(PanelModule::battery, day);
        const QSizeF size(300, 40);
        const auto shapes = m.shapes(size, Appearance::light);
        ASSERT_EQ(shapes.size(), c.shaded ? 4u : 3u);
        if (c.shaded) {
            // The shade spans come from the plugged series, on the same scale as the level.
            BandPlot shade(HistorySilhouetteModel::plotRect(size), m.scale(), day.series(SeriesKey::batteryPlugged));
            EXPECT_EQ(shapes[1].built, shade.spanPath([](const BandColumn& col) { return col.mean >= 0.5; }));
        }
    }
}

TEST_F(SilhouetteFixture, ThermalScalesThirtyToHundred) {
    const MinuteHistory day = dayOf({{SeriesKey::cpuTemperature, {20, 45, 60}}});
    const auto m = model(PanelModule::thermal, day);
    // The peak is the highest reading, 60, while the bounds stay at 30–100.
    EXPECT_EQ(m.scale(), ChartScale(30, 100, false, true, 60));
    const QRectF rect = HistorySilhouetteModel::plotRect({200, 40});
    const BandPlot plot(rect, m.scale(), day.series(SeriesKey::cpuTemperature));
    EXPECT_DOUBLE_EQ(plot.y(20), rect.bottom());  // a reading below the domain lies on the bottom edge
    // The top of the domain, 100, maps to the plot's top edge.
    EXPECT_DOUBLE_EQ(plot.y(100), rect.top());
}

}  // namespace
}  // namespace corvane
