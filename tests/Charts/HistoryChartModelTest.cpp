/*
 * Exercises HistoryChartModel. chartOf builds a model for a panel module from a recent-sample
 * history and a minute history, with fixed line and band colours, an optional range, and a current
 * time seven seconds after the base date. The model resolves a range and a window (span, end,
 * primary statistics, scale, format). Plots, shapes, scrubbing and text layouts are then derived
 * from that window for a given plot size. The tests cover range choice, empty and filled windows,
 * per-module scales and labels, shading, the shape lists drawn, pointer snapping, opacity and
 * label placement.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CorvaneUI/Charts/BandLayer.h"
#include "CorvaneUI/Charts/EmptyBaseline.h"
#include "CorvaneUI/Charts/HistoryAxis.h"
#include "CorvaneUI/Charts/HistoryChartModel.h"
#include "tests/Charts/HistoryFixtures.h"

namespace corvane {
namespace {

using testing::kNoSamples;
using testing::kNoMinutes;

using testing::baseDate;
using testing::dayOf;
using testing::plusSeconds;
using testing::recentOf;

const QColor kModelLine(200, 30, 30);
const QColor kModelBand(200, 30, 30, 60);
const QSizeF kPlot(300, 80);

HistoryChartModel chartOf(PanelModule module, const MetricHistory& history, const MinuteHistory& day,
                          std::optional<HistoryRange> range = std::nullopt, ChartSettings settings = {}) {
    // The current time sits seven seconds past the base date. A chart with no samples therefore
    // ends there, while a chart with samples ends at its last sample.
    return HistoryChartModel(*historySeries(module), history, day, settings, kModelLine, kModelBand, range,
                             plusSeconds(baseDate(), 7));
}

MinuteHistory minutesOf(SeriesKey key, int count, double value = 0.5) {
    // Every one of the count minutes records the same value for the one key.
    return dayOf(count, [key, value](int, MinuteHistory& d) { d.record(key, value); });
}

// Range resolution

TEST(HistoryChartRangeTest, DefaultIsTheDayFromAnHourOfThePrimarySeries) {
    struct Case {
        int cpuMinutes;
        int memoryMinutes;
        std::optional<HistoryRange> chosen;
        HistoryRange expected;
    };
    // The day range needs at least 60 minutes of the primary series, so 59 stays recent. Memory
    // minutes do not count towards a CPU chart. An explicit choice is kept whatever the history
    // holds.
    const Case cases[] = {
        {59, 0, std::nullopt, HistoryRange::recent},
        {60, 0, std::nullopt, HistoryRange::day},
        {600, 0, std::nullopt, HistoryRange::day},
        {0, 120, std::nullopt, HistoryRange::recent},  // another series' minutes do not count
        {0, 0, HistoryRange::day, HistoryRange::day},  // a choice stays whatever the history holds
        {600, 0, HistoryRange::recent, HistoryRange::recent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cpuMinutes << " cpu, " << c.memoryMinutes << " memory minutes");
        // Each series is recorded only in the last N minutes of the history, so both series end at
        // the newest minute.
        const MinuteHistory day = dayOf(std::max(c.cpuMinutes, c.memoryMinutes), [&c](int i, MinuteHistory& d) {
            const int total = std::max(c.cpuMinutes, c.memoryMinutes);
            if (i >= total - c.cpuMinutes) d.record(SeriesKey::cpuTotal, 0.3);
            if (i >= total - c.memoryMinutes) d.record(SeriesKey::memoryUsed, 0.3);
        });
        EXPECT_EQ(HistoryChartModel::resolveRange(c.chosen, day, SeriesKey::cpuTotal), c.expected);
        EXPECT_EQ(chartOf(PanelModule::cpu, kNoSamples, day, c.chosen).window().range, c.expected);
    }
}

// Window

TEST(HistoryChartWindowTest, RecentRightAfterStartSpansTheConfiguredDuration) {
    const HistoryChartModel chart = chartOf(PanelModule::cpu, kNoSamples, kNoMinutes);
    const HistoryWindow& w = chart.window();
    EXPECT_EQ(w.range, HistoryRange::recent);
    // With no samples, the recent range spans the configured default of 300 seconds, which gives
    // labels at -5m, -3:20 and -1:40.
    EXPECT_EQ(w.span, 300);
    EXPECT_EQ(w.end, plusSeconds(baseDate(), 7));  // no sample yet: now
    EXPECT_TRUE(w.primary.isEmpty);
    EXPECT_EQ(chart.axisLabels(), (std::vector<std::string>{"-5m", "-3:20", "-1:40", "now"}));
    EXPECT_EQ(chart.emptyText(), "Collecting samples…");
    // With nothing to plot, there is also nothing to scrub.
    EXPECT_FALSE(chart.plots(kPlot));
    EXPECT_FALSE(chart.scrubAt(kPlot, 150));
    // The grid and the dashed baseline, nothing else.
    const QRectF rect = HistoryChartModel::plotRect(kPlot);
    const auto shapes = chart.shapes(kPlot, std::nullopt, Appearance::light);
    ASSERT_EQ(shapes.size(), 2u);
    // The grid comes first and the dashed baseline second. These are the same shapes that
    // EmptyBaseline builds for the plot rectangle.
    EXPECT_EQ(shapes[0].built, HistoryChartModel::gridPath(rect));
    EXPECT_EQ(shapes[1], EmptyBaseline{rect}.shapes(Appearance::light)[0]);
    const MetricFormatter f;
    EXPECT_FALSE(chart.boundLabel(f));
    EXPECT_FALSE(chart.floorLabel(f));
}

TEST(HistoryChartWindowTest, TenSamplesSpanTwentySeconds) {
    const MetricHistory history =
        recentOf({{SeriesKey::cpuTotal, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.5, 0.4, 0.3, 0.2}}}, baseDate());
    const HistoryChartModel chart = chartOf(PanelModule::cpu, history, kNoMinutes);
    // Ten samples two seconds apart span 20 seconds. The thirds at 20, 13.3 and 6.7 seconds back
    // round to -20s, -13s and -7s.
    EXPECT_EQ(chart.window().span, 20);
    // The window ends at the last sample's time, not at the later current time.
    EXPECT_EQ(chart.window().end, baseDate());
    EXPECT_EQ(chart.axisLabels(), (std::vector<std::string>{"-20s", "-13s", "-7s", "now"}));
    EXPECT_FALSE(chart.emptyText());
    EXPECT_TRUE(chart.window().primary.supportsTrend);
    EXPECT_NEAR(chart.window().primary.maximum, 0.6, 1e-6);
    EXPECT_EQ(chart.window().format, ChartValueFormat(ChartValueFormat::Kind::fraction));
}

TEST(HistoryChartWindowTest, DayRangeReadsTheMinutes) {
    // Minutes 0 to 2 record 0.2, 0.4 and 0.6. The peak is minute 2 and the only note is on minute
    // 1.
    const MinuteHistory day = dayOf(3, [](int i, MinuteHistory& d) {
        d.record(SeriesKey::cpuTotal, 0.2 * (i + 1));
        if (i == 1) d.note(NoteKind::cpu, "builder", 80);
    });
    const HistoryChartModel chart = chartOf(PanelModule::cpu, kNoSamples, day, HistoryRange::day);
    const HistoryWindow& w = chart.window();
    EXPECT_EQ(w.span, 86400);
    EXPECT_EQ(w.end, plusSeconds(baseDate(), 60));  // the end of the newest minute
    // Three minutes collected give 3 × 60 = 180 seconds.
    EXPECT_EQ(w.primary.collectedSpan, 180);
    EXPECT_TRUE(w.primary.supportsTrend);
    EXPECT_FALSE(w.primary.peakNote);  // the note is on minute 1, the peak on minute 2
    ASSERT_TRUE(w.primary.minutes);
    // Clock labels for the day, "now" at the right edge.
    const QLocale c = QLocale::c();
    const auto labels = chart.axisLabels(c);
    EXPECT_EQ(labels[0], HistoryAxis::clock(plusSeconds(w.end, -86400), c));
    // The second label stands one third into the day: 86400 - 28800 = 57600 seconds before the
    // end.
    EXPECT_EQ(labels[1], HistoryAxis::clock(plusSeconds(w.end, -57600), c));
    EXPECT_EQ(labels[3], "now");

    // An empty day range keeps the full 86400-second span and shows its own waiting text.
    const HistoryChartModel empty = chartOf(PanelModule::cpu, kNoSamples, kNoMinutes, HistoryRange::day);
    EXPECT_EQ(empty.emptyText(), "Collecting the day…");
    EXPECT_EQ(empty.window().span, 86400);
}

TEST(HistoryChartWindowTest, PeakNoteIsTheEarliestOfEqualMaxima) {
    const MinuteHistory day = dayOf(4, [](int i, MinuteHistory& d) {
        // Minutes 1 and 2 tie at 0.9. Minute 1's note reads "first" and every other minute's reads
        // "second", so the expected "first" shows that ties go to the earliest minute.
        d.record(SeriesKey::cpuTotal, i == 1 || i == 2 ? 0.9 : 0.2);
        d.note(NoteKind::cpu, i == 1 ? "first" : "second", 50);
    });
    const HistoryChartModel chart = chartOf(PanelModule::cpu, kNoSamples, day, HistoryRange::day);
    EXPECT_EQ(chart.window().primary.peakNote, "first");
}

// Scales and labels per module

TEST(HistoryChartScaleTest, ScalesAndScaleLabelsPerModule) {
    const MetricFormatter f;
    struct Case {
        const char* name;
        PanelModule module;
        std::map<SeriesKey, std::vector<double>> samples;
        ChartScale scale;
        std::optional<std::string> bound;
        std::optional<std::string> floor;
    };
    // A CPU maximum of 0.84 keeps the 100% bound label, while 0.85 drops it. The thermal scale is
    // fixed at 30 to 100: its floor label stays, and its bound label goes once the maximum reaches
    // 89.5. The network scale rises to 5000 for a 3000 peak, falls back to 1 when idle, and labels
    // neither end. Battery labels only its 100 bound.
    const Case cases[] = {
        {"cpu low", PanelModule::cpu, {{SeriesKey::cpuTotal, {0.2, 0.84}}}, ChartScale(0, 1, false, false, 0.84f),
         f.percent(1), std::nullopt},
        {"cpu at 0.85", PanelModule::cpu, {{SeriesKey::cpuTotal, {0.2, 0.85}}}, ChartScale(0, 1, false, false, 0.85f),
         std::nullopt, std::nullopt},
        {"thermal", PanelModule::thermal, {{SeriesKey::cpuTemperature, {20, 89}}},
         ChartScale(30, 100, false, true, 89), f.temperature(100), f.temperature(30)},
        {"thermal hot", PanelModule::thermal, {{SeriesKey::cpuTemperature, {50, 89.5}}},
         ChartScale(30, 100, false, true, 89.5), std::nullopt, f.temperature(30)},
        {"network", PanelModule::network,
         {{SeriesKey::networkDownload, {100, 1500}}, {SeriesKey::networkUpload, {20, 3000}}},
         ChartScale(0, 5000, true, false, 3000), std::nullopt, std::nullopt},
        {"network idle", PanelModule::network, {{SeriesKey::networkDownload, {0, 0}}, {SeriesKey::networkUpload, {0, 0}}},
         ChartScale(0, 1, true, false, 0), std::nullopt, std::nullopt},
        {"battery", PanelModule::battery, {{SeriesKey::batteryPercent, {60, 61}}, {SeriesKey::batteryPlugged, {1, 1}}},
         ChartScale(0, 100, false, false, 61), f.percentValue(100), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HistoryChartModel chart = chartOf(c.module, recentOf(c.samples), kNoMinutes);
        EXPECT_EQ(chart.window().scale, c.scale);
        EXPECT_EQ(chart.boundLabel(f), c.bound);
        EXPECT_EQ(chart.floorLabel(f), c.floor);
    }
}

TEST(HistoryChartScaleTest, ShadingUsesTheUnitScaleAndShadesOnlyAChange) {
    struct Case {
        std::vector<double> plugged;
        bool shaded;
    };
    // The shade is present even with a constant plugged state, but adds a shape only when the
    // state changes within the window.
    const Case cases[] = {{{1, 1, 1, 1}, false}, {{0, 0, 0, 0}, false}, {{1, 1, 0, 0}, true}};
    for (const Case& c : cases) {
        const MetricHistory history =
            recentOf({{SeriesKey::batteryPercent, {80, 79, 78, 77}}, {SeriesKey::batteryPlugged, c.plugged}});
        const HistoryChartModel chart = chartOf(PanelModule::battery, history, kNoMinutes);
        const auto plots = chart.plots(kPlot);
        ASSERT_TRUE(plots && plots->shade);
        EXPECT_EQ(plots->shade->scale, ChartScale(0, 1, false, false, 1));
        const auto shapes = chart.shapes(kPlot, std::nullopt, Appearance::light);
        const QRectF rect = HistoryChartModel::plotRect(kPlot);
        // Shade (when shaded), grid, band, marks.
        ASSERT_EQ(shapes.size(), c.shaded ? 4u : 3u);
        // When shaded, the shade comes first, which moves the grid to index 1.
        EXPECT_EQ(shapes[c.shaded ? 1 : 0].built, HistoryChartModel::gridPath(rect));
    }
}

// Plot content

TEST(HistoryChartPlotTest, SparseRecentDrawsALevelButTheDayNever) {
    const MetricHistory two = recentOf({{SeriesKey::cpuTotal, {0.3, 0.6}}});
    const HistoryChartModel recent = chartOf(PanelModule::cpu, two, kNoMinutes);
    const auto plots = recent.plots(kPlot);
    ASSERT_TRUE(plots);
    auto shapes = recent.shapes(kPlot, std::nullopt, Appearance::light);
    // With two recent samples, a flat level is drawn instead of a band and marks.
    ASSERT_EQ(shapes.size(), 2u);  // grid, level
    EXPECT_EQ(shapes[1].built, plots->primary.levelPath());

    const MinuteHistory day = minutesOf(SeriesKey::cpuTotal, 2);
    const HistoryChartModel dayChart = chartOf(PanelModule::cpu, kNoSamples, day, HistoryRange::day);
    shapes = dayChart.shapes(kPlot, std::nullopt, Appearance::light);
    // Two day minutes still draw a band and marks, never a level.
    ASSERT_EQ(shapes.size(), 3u);  // grid, band, marks
    EXPECT_EQ(shapes[1].built, dayChart.plots(kPlot)->primary.filledBandPath());
}

TEST(HistoryChartPlotTest, NothingDrawsOnAPlotOfOnePoint) {
    const HistoryChartModel chart = chartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, {0.3, 0.6, 0.2}}}),
                                            kNoMinutes);
    // Sizes below 6 by 4 draw nothing and give no scrub, just as for the detail chart. 6 by 4 is
    // enough to draw.
    for (const QSizeF size : {QSizeF(5, 80), QSizeF(300, 3), QSizeF(0, 0)}) {
        EXPECT_TRUE(chart.shapes(size, std::nullopt, Appearance::light).empty());
        EXPECT_FALSE(chart.scrubAt(size, 1));
    }
    EXPECT_FALSE(chart.shapes(QSizeF(6, 4), std::nullopt, Appearance::light).empty());
}

class ScrubFixture : public ::testing::Test {
protected:
    // Five samples on a 300-wide plot: five columns 74 apart from x 2.
    const MetricHistory history = recentOf({{SeriesKey::cpuTotal, {0.1, 0.2, 0.3, 0.4, 0.5}}});
    // The plot runs from x 2 to 298, and 296 / 4 gives the 74-unit spacing. The columns therefore
    // stand at 2, 76, 150, 224 and 298.
    const HistoryChartModel chart = chartOf(PanelModule::cpu, history, kNoMinutes);
};

TEST_F(ScrubFixture, PointerSnapsToTheNearestColumn) {
    struct Case {
        double x;
        int column;
        double fraction;
    };
    // Pointers are clamped at both ends. 39 is exactly midway between 2 and 76 and goes to the
    // later column. The fraction is the column index divided by 4.
    const Case cases[] = {
        {-10, 0, 0},  {0, 0, 0},     {2, 0, 0},     {38.9, 0, 0}, {39, 1, 0.25},  // halfway: the later one
        {80, 1, 0.25}, {150, 2, 0.5}, {298, 4, 1},   {320, 4, 1},
    };
    const auto plots = chart.plots(kPlot);
    ASSERT_TRUE(plots);
    ASSERT_EQ(plots->primary.columns.size(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const auto scrub = chart.scrubAt(kPlot, c.x);
        ASSERT_TRUE(scrub);
        EXPECT_DOUBLE_EQ(scrub->fraction, c.fraction);
        EXPECT_EQ(scrub->column, plots->primary.columns[static_cast<std::size_t>(c.column)]);
        EXPECT_FALSE(scrub->secondary);
        EXPECT_FALSE(scrub->shade);
        // The crosshair stands exactly on the column.
        EXPECT_DOUBLE_EQ(HistoryChartModel::crosshairX(plots->primary, scrub->fraction), plots->primary.x(c.column));
    }
}

TEST_F(ScrubFixture, ScrubMarksItsColumnAndDrawsTheCrosshair) {
    // x 80 snaps to column 1, at 76.
    const auto scrub = chart.scrubAt(kPlot, 80);
    const auto shapes = chart.shapes(kPlot, scrub, Appearance::light);
    const auto plots = chart.plots(kPlot);
    ASSERT_EQ(shapes.size(), 4u);  // grid, band, marks, crosshair
    // The marks are drawn with column 1 singled out as the scrubbed one.
    EXPECT_EQ(shapes[2].built, plots->primary.strokeMarksPath(1.5, 1));
    QPainterPath line;
    // The crosshair runs from the plot's top at y 2 down to the full height of 80.
    line.moveTo(plots->primary.x(1), 2);
    line.lineTo(plots->primary.x(1), 80);
    EXPECT_EQ(shapes[3].built, line);
    EXPECT_EQ(shapes[3].stroke.widthF(), 1);
    EXPECT_NEAR(shapes[3].stroke.color().alphaF(), Design::Palette::secondaryText(Appearance::light).alphaF() * 0.5,
                0.01);
}

TEST(HistoryChartPlotTest, SecondaryWithFewerColumnsReadsAsNoData) {
    // The upload series holds fewer samples than the download: its plot has fewer columns.
    const MetricHistory history = recentOf(
        {{SeriesKey::networkDownload, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {SeriesKey::networkUpload, {5, 6, 7}}});
    const HistoryChartModel chart = chartOf(PanelModule::network, history, kNoMinutes);
    // At the right edge the primary has a column but the three-sample upload has none.
    const auto right = chart.scrubAt(kPlot, 298);
    ASSERT_TRUE(right);
    EXPECT_TRUE(right->column);
    EXPECT_FALSE(right->secondary);
    const auto left = chart.scrubAt(kPlot, 0);
    ASSERT_TRUE(left && left->secondary);
    // At the left edge the upload's first sample, 5, is read as that column's mean.
    EXPECT_NEAR(left->secondary->mean, 5, 1e-6);
}

TEST(HistoryChartPlotTest, OpacityWhileDisclosing) {
    struct Case {
        bool disclosing, appearedWhileDisclosing;
        double opacity;
    };
    // The plot hides only while a disclosure is running and the chart appeared during it. Either
    // condition alone keeps full opacity.
    const Case cases[] = {{false, false, 1}, {true, false, 1}, {false, true, 1}, {true, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(HistoryChartModel::plotOpacity(c.disclosing, c.appearedWhileDisclosing), c.opacity);
}

// Layout of texts

TEST(HistoryChartTextLayoutTest, AxisAndPlotLabelsStandWhereComputed) {
    // Five units a character: "-5m" is 15 wide and "-3:20" is 25 wide.
    const FixedTextMeasure measure(5, 8);  // "-5m" is 15 wide
    const HistoryChartModel chart = chartOf(PanelModule::cpu, kNoSamples, kNoMinutes);
    const auto axis = chart.axisLayout(304, measure);
    ASSERT_EQ(axis.size(), 4u);
    // The first label is left-aligned at 2. The two inner labels are centred one and two thirds
    // along a 300-wide plot, minus half their width. The last label is right-aligned 2 from the
    // edge of 304.
    EXPECT_EQ(axis[0], (HistoryChartModel::AxisLabel{"-5m", QRectF(2, 1, 15, 8)}));
    EXPECT_EQ(axis[1], (HistoryChartModel::AxisLabel{"-3:20", QRectF(2 + 100 - 12.5, 1, 25, 8)}));
    EXPECT_EQ(axis[2], (HistoryChartModel::AxisLabel{"-1:40", QRectF(2 + 200 - 12.5, 1, 25, 8)}));
    EXPECT_EQ(axis[3], (HistoryChartModel::AxisLabel{"now", QRectF(304 - 2 - 15, 1, 15, 8)}));

    const MetricFormatter f;
    const auto emptyLabels = chart.plotLabels(QSizeF(300, 80), measure, f);
    ASSERT_EQ(emptyLabels.size(), 1u);
    EXPECT_EQ(emptyLabels[0].text, "Collecting samples…");
    // The 19-character waiting text is 95 wide. It is centred horizontally, and its y of 36 is (80
    // - 8) / 2.
    EXPECT_EQ(emptyLabels[0].rect, QRectF((300 - 19 * 5) / 2.0, 36, 19 * 5, 8));

    const HistoryChartModel thermal =
        chartOf(PanelModule::thermal, recentOf({{SeriesKey::cpuTemperature, {40, 50, 45}}}), kNoMinutes);
    const auto labels = thermal.plotLabels(QSizeF(300, 80), measure, f);
    ASSERT_EQ(labels.size(), 2u);
    // The bound label stands near the top at (4, 6). The floor label sits on the bottom at 80 - 2
    // - 8 = 70.
    EXPECT_EQ(labels[0].rect.topLeft(), QPointF(4, 6));
    EXPECT_EQ(labels[1].rect.topLeft(), QPointF(4, 80 - 2 - 8));
}

TEST(HistoryChartTextLayoutTest, LabelsOfTheChart) {
    ChartSettings settings;
    settings.historyDuration = 600;
    // A configured history duration of 600 seconds drives both the recent label, "10m", and the
    // empty window's span.
    const HistoryChartModel chart = chartOf(PanelModule::network, kNoSamples, kNoMinutes, std::nullopt, settings);
    EXPECT_EQ(chart.accessibilityLabel(), "Download history");
    EXPECT_EQ(chart.recentLabel(), "10m");
    EXPECT_EQ(chart.window().span, 600);
}

}  // namespace
}  // namespace corvane
