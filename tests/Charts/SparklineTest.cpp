/*
 * Covers SparklineModel's caption and grid choice per scale, the baseline drawn for an empty
 * series, the newest-sample dot, the size threshold for drawing, and the spoken summary. It then
 * checks how ChartTextFit shrinks and cuts text, and renders the widget to find the dot and
 * caption. Series are built through `series`, which fills a 60-slot sample ring in the given order
 * and passes the shared tint.
 */
#include <gtest/gtest.h>

#include <string>

#include "CorvaneUI/Charts/ChartCaption.h"
#include "CorvaneUI/Charts/ChartTextFit.h"
#include "CorvaneUI/Charts/Sparkline.h"
#include "CorvaneUI/Charts/SparklineModel.h"
#include "tests/Charts/ChartWidgetTestSupport.h"

namespace corvane {
namespace {

const QColor kTint(30, 160, 70);
const MetricFormatter kFormatter;

// Values are appended oldest first, so the last listed value is the newest sample.
ChartSeries series(SeriesKey key, std::initializer_list<double> values, std::optional<ClosedRange> domain = {},
                   std::optional<std::string> label = {}) {
    SampleRing ring(60);
    for (double v : values) ring.append(v);
    return ChartSeries(key, ring, kTint, 2.0 * values.size(), std::nullopt, std::move(label), domain);
}

// Default height 28 with default chart settings.
SparklineModel sparkline(ChartSeries s, qreal height = 28) { return SparklineModel{std::move(s), ChartSettings{}, height}; }

// The grid is the only shape stroked in the text colour at the grid opacity.
bool hasGrid(const std::vector<PlotShape>& shapes) {
    // The grid colour is the light-appearance primary text at the chart grid opacity. Any stroked
    // shape in exactly that colour counts as grid.
    const QColor grid = withOpacity(Design::Palette::primaryText(Appearance::light), Design::Chart::gridOpacity);
    for (const PlotShape& s : shapes)
        if (s.stroke.style() != Qt::NoPen && s.stroke.color() == grid) return true;
    return false;
}

TEST(SparklineModel, CaptionAndGridFollowTheScale) {
    struct Case {
        const char* name;
        ChartSeries series;
        std::optional<std::string> caption;
        bool grid;
    };
    // Natural bounds (a 0–1 share, battery percent) draw a grid and need no caption. A derived
    // rate scale draws no grid and captions its peak (2400 shows as 2.4 KB/s). An explicit domain
    // is captioned with its bounds and keeps the grid.
    const Case cases[] = {
        {"percentage (natural bound)", series(SeriesKey::cpuTotal, {0.2, 0.5, 0.4}), std::nullopt, true},
        {"battery percent (natural bound)", series(SeriesKey::batteryPercent, {50, 60, 70}), std::nullopt, true},
        {"rate (derived)", series(SeriesKey::networkUpload, {1000, 2400, 1800}), "peak 2.4 KB/s", false},
        {"domain", series(SeriesKey::cpuTemperature, {40, 50, 60}, ClosedRange{30, 100}), "30°C\u2013100°C", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = sparkline(c.series);
        EXPECT_EQ(model.caption(kFormatter), c.caption);
        EXPECT_EQ(hasGrid(model.marks(QSizeF(120, 20), Appearance::light)), c.grid);
    }
}

// An empty series has nothing to caption and produces exactly one mark: a dashed baseline in the
// track colour.
TEST(SparklineModel, EmptySeriesDrawsOnlyTheBaseline) {
    const auto model = sparkline(series(SeriesKey::networkUpload, {}));
    EXPECT_FALSE(model.caption(kFormatter));
    const auto marks = model.marks(QSizeF(120, 20), Appearance::light);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].stroke.style(), Qt::CustomDashLine);
    EXPECT_EQ(marks[0].stroke.color(), Design::Palette::track(Appearance::light));
}

TEST(SparklineModel, NewestDotNeedsThreeSamples) {
    // Plot insets are 2 on the left, right and top and none at the bottom, so 104 × 22 gives 100 ×
    // 20.
    const QSizeF size(104, 22);  // plot rectangle (2, 2, 100, 20)
    EXPECT_FALSE(sparkline(series(SeriesKey::cpuTotal, {0.2, 0.8})).endDot(size));
    const auto dot = sparkline(series(SeriesKey::cpuTotal, {0.2, 0.8, 0.25})).endDot(size);
    ASSERT_TRUE(dot);
    // The newest sample sits at the right edge, 2 + 100 = 102. Its y is the bottom, 22, less 0.25
    // of the 20-high plot, which is 17.
    EXPECT_DOUBLE_EQ(dot->x(), 102);
    EXPECT_DOUBLE_EQ(dot->y(), 22 - 0.25 * 20);
    // The two-sample series still draws its line.
    EXPECT_FALSE(sparkline(series(SeriesKey::cpuTotal, {0.2, 0.8})).marks(size, Appearance::light).empty());
}

// Height 3 leaves a plot 1 high, and width 5 leaves one 1 wide; neither draws. 6 × 4 leaves 2 × 2,
// which does.
TEST(SparklineModel, TinyPlotsDrawNothing) {
    const auto model = sparkline(series(SeriesKey::cpuTotal, {0.2, 0.8, 0.4}), 3);
    EXPECT_TRUE(model.marks(QSizeF(100, 3), Appearance::light).empty());
    EXPECT_TRUE(model.marks(QSizeF(5, 28), Appearance::light).empty());
    EXPECT_FALSE(model.marks(QSizeF(6, 4), Appearance::light).empty());
}

TEST(SparklineModel, SpokenAsATrend) {
    const auto model = sparkline(series(SeriesKey::networkUpload, {1, 2, 3}));
    EXPECT_EQ(model.accessibilityLabel(), "Upload trend");
    // The spoken value is the shared chart summary for this single series on the model's own
    // scale.
    EXPECT_EQ(model.accessibilityValue(kFormatter),
              ChartCaption::accessibilitySummary({model.series}, model.scale(), kFormatter));
}

TEST(ChartTextFit, ShrinksBeforeCutting) {
    // As the existing notes read it, every character is 10 wide, so the 9-character text is 90
    // wide. It shrinks down to a scale of 0.7. Below 63 it is cut with an ellipsis to fit
    // available / 0.7, and 0 leaves nothing.
    const FixedTextMeasure measure(10, 12);
    struct Case {
        qreal available;
        qreal scale;
        QString text;
    };
    const Case cases[] = {
        {100, 1, "peak 2 KB"},       // 90 wide: fits as it is
        {72, 0.8, "peak 2 KB"},      // shrinks to 72 / 90
        {63, 0.7, "peak 2 KB"},      // exactly the smallest size
        {35, 0.7, "peak…"},          // cut at 35 / 0.7 = 50 full-size units
        {0, 0.7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        const ChartTextFit fit = ChartTextFit::make("peak 2 KB", c.available, measure);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9);
        EXPECT_EQ(fit.text, c.text);
    }
}

TEST(SparklineWidget, DrawsTheNewestDotAndTheCaption) {
    qtTestApplication();
    for (const qreal scale : {1.0, 2.0}) {
        // An upload rate series, so it gets a caption and the plot starts below it.
        Sparkline widget(series(SeriesKey::networkUpload, {1000, 3000, 2000, 500, 2500}), ChartSettings{}, 28);
        widget.resize(120, 28);
        const QImage image =
            ChartWidgetTest::render(widget, scale, Qt::white, "sparkline-" + std::to_string(int(scale)));
        // plotArea is in widget coordinates and endDot in plot coordinates, so the probe adds the
        // plot's offset. It also steps half a pixel left to stay inside the dot at the right edge.
        const QRectF plot = widget.plotArea();
        EXPECT_GT(widget.captionArea().height(), 0);
        const auto dot = widget.model().endDot(plot.size());
        ASSERT_TRUE(dot);
        EXPECT_TRUE(ChartWidgetTest::near(
            ChartWidgetTest::pixel(image, plot.left() + dot->x() - 0.5, plot.top() + dot->y()), kTint, 40));
        EXPECT_EQ(widget.accessibleName(), "Upload trend");
    }
    // A natural scale has no caption: the plot starts at the top.
    Sparkline percent(series(SeriesKey::cpuTotal, {0.1, 0.2, 0.3}), ChartSettings{}, 28);
    percent.resize(120, 28);
    // Without a caption, the plot fills the whole 120 × 28 widget.
    EXPECT_EQ(percent.plotArea(), QRectF(0, 0, 120, 28));
}

}  // namespace
}  // namespace corvane
