/*
 * Checks the gallery model that feeds the chart gallery sheet, and the sheet widget built from it.
 * The model tests build a ChartGalleryModel through the `gallery` helper and read back its made-up
 * series, its history-backed series, its gauge slots and its composition segments. Variants copy
 * the nominal snapshot and change one field, so each expectation can be traced to that single
 * change. The widget test lays the sheet out at 420 wide in light and dark appearance, renders it,
 * and checks the section order, the widget count per chart type and one painted gauge pixel. It
 * then builds a sheet with no battery and no root volume and checks that widgets are dropped.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Charts/ChartGallery.h"
#include "CorvaneUI/Charts/ChartGalleryModel.h"
#include "CorvaneUI/Charts/CoreGrid.h"
#include "CorvaneUI/Charts/DetailChart.h"
#include "CorvaneUI/Charts/MetricGauge.h"
#include "CorvaneUI/Charts/Sparkline.h"
#include "CorvaneUI/Charts/StackedCompositionBar.h"
#include "tests/Charts/ChartWidgetTestSupport.h"

namespace corvane {
namespace {

// Both arguments default to the fixtures, so a test overrides only the part it varies. Settings
// are always default and appearance always light, so palette tints compared below are the light
// ones.
ChartGalleryModel gallery(SystemSnapshot snapshot = SnapshotFixtures::nominal(),
                          MetricHistory history = SnapshotFixtures::history(120, 2)) {
    return ChartGalleryModel{std::move(snapshot), std::move(history), ChartSettings{}, Appearance::light};
}

// Flattens the series' ring into a vector so whole sequences can be compared in one expectation.
std::vector<float> values(const ChartSeries& series) { return series.samples.values(); }

// shownTitle upper-cases the whole title, including the text after the middle dot.
TEST(ChartGalleryModel, SectionTitlesAreShownUpperCased) {
    const auto& titles = ChartGalleryModel::sectionTitles();
    EXPECT_STREQ(titles.front(), "Sparkline · styles");
    EXPECT_STREQ(titles.back(), "Gauges");
    EXPECT_EQ(ChartGalleryModel::shownTitle(titles.front()), "SPARKLINE · STYLES");
    EXPECT_EQ(ChartGalleryModel::shownTitle("Temperature · zero baseline vs stated band"),
              "TEMPERATURE · ZERO BASELINE VS STATED BAND");
}

// The pegged series is checked at the start of its first full run, the 0.34 run that follows, the
// return to 1.0 at index 24 and its last sample. Its span of 240 is separate from its 120 samples.
TEST(ChartGalleryModel, MadeUpSeries) {
    const auto model = gallery();
    const auto pegged = values(model.peggedSeries());
    ASSERT_EQ(pegged.size(), 120u);
    for (int i = 0; i <= 14; ++i) EXPECT_EQ(pegged[i], 1.0f) << i;
    for (int i = 15; i <= 23; ++i) EXPECT_EQ(pegged[i], 0.34f) << i;
    EXPECT_EQ(pegged[24], 1.0f);
    EXPECT_EQ(pegged[119], 0.34f);
    EXPECT_EQ(model.peggedSeries().span, 240);

    const auto floor = values(model.floorSeries());
    ASSERT_EQ(floor.size(), 120u);
    std::vector<int> nonZero;
    for (int i = 0; i < 120; ++i)
        if (floor[i] != 0) nonZero.push_back(i);
    // Non-zero samples fall every 17 indices: 7 × 17 = 119, the last index of the 120.
    EXPECT_EQ(nonZero, (std::vector<int>{0, 17, 34, 51, 68, 85, 102, 119}));
    EXPECT_EQ(floor[17], 0.02f);

    const auto sparse = model.sparseSeries();
    // Only two values are stored, yet the ring keeps the full capacity of 120, and the span is 4
    // rather than anything derived from that capacity.
    EXPECT_EQ(values(sparse), (std::vector<float>{0.21f, 0.58f}));
    EXPECT_EQ(sparse.samples.capacity(), 120);
    EXPECT_EQ(sparse.span, 2 * 2.0);
    EXPECT_EQ(model.emptySeries().stats.count, 0);
    EXPECT_EQ(model.emptySeries().span, 0);

    // The banded temperature carries a stated domain, while the plain temperature series has none
    // and is left to its key's scaling.
    ASSERT_TRUE(model.bandedTemperature().domain);
    EXPECT_EQ(*model.bandedTemperature().domain, (ClosedRange{30, 100}));
    EXPECT_FALSE(model.temperatureSeries().domain);
    const auto network = model.networkSeries();
    ASSERT_EQ(network.size(), 2u);
    EXPECT_EQ(network[0].label, "Down");
    EXPECT_EQ(network[1].label, "Up");
    EXPECT_EQ(network[1].tint, Design::Palette::metric(CollectorID::gpu, Appearance::light));
    EXPECT_EQ(model.styleSettings(ChartStyle::bars).style, ChartStyle::bars);
}

// An empty history of the same size leaves every history-backed series without samples, while the
// made-up series keep their counts, so those series do not read the history.
TEST(ChartGalleryModel, EmptyHistoryLeavesOnlyTheMadeUpSeries) {
    const auto model = gallery(SnapshotFixtures::nominal(), MetricHistory(120, 2));
    for (const ChartSeries& s : {model.cpuSeries(), model.downloadSeries(), model.diskReadSeries(),
                                 model.temperatureSeries(), model.bandedTemperature()})
        EXPECT_EQ(s.stats.count, 0) << s.label;
    EXPECT_EQ(model.sparseSeries().stats.count, 2);
    EXPECT_EQ(model.peggedSeries().stats.count, 120);
    EXPECT_EQ(model.floorSeries().stats.count, 120);
}

TEST(ChartGalleryModel, Gauges) {
    // Nominal: three gauges, captions with the fixed formatter.
    const auto nominal = gallery().gauges();
    // Each slot pairs an optional gauge with an optional failure note; slots are addressed by
    // position, CPU first, memory second, battery third.
    for (const auto& slot : nominal) ASSERT_TRUE(slot.gauge);
    EXPECT_EQ(nominal[0].gauge->style, MetricGaugeModel::Style::ring);
    EXPECT_EQ(nominal[1].gauge->style, MetricGaugeModel::Style::arc);
    EXPECT_EQ(nominal[2].gauge->label, "Battery");
    EXPECT_EQ(nominal[2].gauge->caption, "76%");
    EXPECT_DOUBLE_EQ(nominal[2].gauge->fraction, 0.76);

    // A busy share above 1 shows full and reads 100%.
    SystemSnapshot busy = SnapshotFixtures::nominal();
    busy.cpu.value()->total = CPULoad{0.8, 0.4, 0, 0.1};
    const auto full = gallery(busy).gauges();
    // The fraction is clamped to 1 and the caption follows the clamped value.
    EXPECT_EQ(full[0].gauge->fraction, 1);
    EXPECT_EQ(full[0].gauge->caption, "100%");

    // No battery: no third gauge and no note.
    SystemSnapshot desktop = SnapshotFixtures::nominal();
    desktop.power = SnapshotFixtures::desktopPower();
    const auto two = gallery(desktop).gauges();
    // The third slot still exists but holds neither a gauge nor a note, so indexing slot 2 stays
    // valid.
    EXPECT_FALSE(two[2].gauge);
    EXPECT_FALSE(two[2].failure);

    // A failing family gives its note.
    SystemSnapshot failing = SnapshotFixtures::nominal();
    // Replacing the memory family with a failure moves its message into the memory slot in place
    // of a gauge.
    failing.memory = MetricFailure::failed("No memory figures");
    const auto noted = gallery(failing).gauges();
    ASSERT_TRUE(noted[1].failure);
    EXPECT_EQ(noted[1].failure->message(), "No memory figures");

    // A pressure that is not a number shows an empty arc.
    SystemSnapshot odd = SnapshotFixtures::nominal();
    odd.memory.value()->pressureFraction = std::numeric_limits<double>::quiet_NaN();
    // A NaN pressure becomes a fraction of 0 instead of reaching the drawing code.
    EXPECT_EQ(gallery(odd).gauges()[1].gauge->fraction, 0);
}

TEST(ChartGalleryModel, CompositionNeedsARootVolume) {
    EXPECT_TRUE(gallery().memorySegments());
    EXPECT_TRUE(gallery().diskSegments());
    SystemSnapshot noRoot = SnapshotFixtures::nominal();
    // Clearing isRoot on every volume leaves memory segments untouched but removes the disk
    // segments.
    for (VolumeInfo& v : noRoot.disk.value()->volumes) v.isRoot = false;
    EXPECT_TRUE(gallery(noRoot).memorySegments());
    EXPECT_FALSE(gallery(noRoot).diskSegments());
}

template <typename T>
int count(const QWidget& root) {
    // findChildren searches recursively by default, so this counts every descendant of type T,
    // however deeply nested.
    return static_cast<int>(root.findChildren<T*>().size());
}

TEST(ChartGalleryWidget, RendersEverySection) {
    // Creates the QApplication that widget construction needs.
    qtTestApplication();
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        ViewContext context;
        context.appearance = appearance;
        ChartGallery sheet(SnapshotFixtures::nominal(), SnapshotFixtures::history(120, 2), ChartSettings{}, context);
        // Sizing to the size hint's height makes every section fit, which the bottom check below
        // relies on.
        sheet.resize(420, sheet.sizeHint().height());
        // The paper colour is passed as the backdrop for rendering, so transparent parts of the
        // sheet read as this colour.
        const QColor paper = appearance == Appearance::dark ? QColor(33, 33, 33) : QColor(246, 246, 246);
        const QImage image = ChartWidgetTest::render(
            sheet, 1, paper, appearance == Appearance::dark ? "chart-gallery-dark" : "chart-gallery-light");

        ASSERT_EQ(sheet.sectionTitles().size(), 11u);
        ASSERT_EQ(sheet.sections().size(), 11u);
        qreal previousBottom = -1;
        for (std::size_t i = 0; i < 11; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sheet.sectionTitles()[i]->text().toStdString(),
                      ChartGalleryModel::shownTitle(ChartGalleryModel::sectionTitles()[i]));
            const QWidget* section = sheet.sections()[i];
            // Maps the section's origin into sheet coordinates so rectangles from different
            // parents can be compared.
            const QRect r(section->mapTo(&sheet, QPoint(0, 0)), section->size());
            EXPECT_GT(r.height(), 0);
            // previousBottom starts at -1 so a first section with a top of 0 still passes.
            EXPECT_GT(r.top(), previousBottom);  // in order, not overlapping
            EXPECT_LE(r.bottom(), sheet.height());
            previousBottom = r.bottom();
        }
        // 3 styles + 2 rates + 3 widths + 2 sparse + 2 edges + 2 temperatures.
        EXPECT_EQ(count<Sparkline>(sheet), 14);
        EXPECT_EQ(count<DetailChart>(sheet), 5);
        EXPECT_EQ(count<StackedCompositionBar>(sheet), 2);
        EXPECT_EQ(count<CoreGrid>(sheet), 2);
        EXPECT_EQ(count<MetricGauge>(sheet), 3);
        // The CPU gauge is painted: its fill colour shows at the top of the ring.
        const MetricGauge* cpu = sheet.findChildren<MetricGauge*>().front();
        const QPoint top = cpu->mapTo(&sheet, QPoint(22, 2));
        EXPECT_TRUE(ChartWidgetTest::near(image.pixelColor(top), cpu->model().tint, 40));
    }

    // No battery and no root volume: two gauges and one composition bar.
    SystemSnapshot desktop = SnapshotFixtures::nominal();
    desktop.power = SnapshotFixtures::desktopPower();
    for (VolumeInfo& v : desktop.disk.value()->volumes) v.isRoot = false;
    // This sheet is only counted, not rendered, so it is built without a view context.
    ChartGallery sheet(desktop, SnapshotFixtures::history(120, 2), ChartSettings{});
    EXPECT_EQ(count<MetricGauge>(sheet), 2);
    EXPECT_EQ(count<StackedCompositionBar>(sheet), 1);
}

}  // namespace
}  // namespace corvane
