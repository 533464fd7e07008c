/*
 * Exercises the detail chart's model and widget. Small helpers fill sample rings and wrap them in
 * fraction, network-rate or temperature series, then in a DetailChartModel. The model tests check
 * what it derives from those series: callouts, bound and floor labels, statistics tiers, header
 * layout, marks and end dots. The widget tests render a DetailChart at one or two scales and probe
 * pixels. All width arithmetic rests on FixedFaces, whose faces measure ten units a character. The
 * rolling fixture clears global reduced motion before and after each test, so a case that sets it
 * cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CorvaneUI/Charts/ChartCaption.h"
#include "CorvaneUI/Charts/DetailChart.h"
#include "CorvaneUI/Charts/DetailChartModel.h"
#include "tests/Charts/ChartWidgetTestSupport.h"

namespace corvane {
namespace {

const QColor kBlue(20, 90, 230);
const QColor kRed(220, 40, 40);
const MetricFormatter kFormatter;  // decimal bytes, byte rates, Celsius, percent sign

// Appends in the order given, so the last value listed is the series' latest sample. The default
// capacity of 120 exceeds every list used here, so no test loses its early values.
SampleRing ring(std::initializer_list<double> values, int64_t capacity = 120) {
    SampleRing r(capacity);
    for (double v : values) r.append(v);
    return r;
}

// The fourth argument is twice the sample count. With it, a three-sample chart's windowCaption
// reads "last 6s" further down.
ChartSeries fraction(std::initializer_list<double> values, QColor tint = kBlue, std::string label = "CPU") {
    return ChartSeries(SeriesKey::cpuTotal, ring(values), tint, 2.0 * values.size(),
                       ChartValueFormat(ChartValueFormat::Kind::fraction), label);
}

ChartSeries rate(std::initializer_list<double> values, QColor tint = kRed, std::string label = "Down") {
    return ChartSeries(SeriesKey::networkDownload, ring(values), tint, 2.0 * values.size(),
                       ChartValueFormat(ChartValueFormat::Kind::networkRate), label);
}

// No label is given, only an explicit domain. The bound and floor labels then come from the
// domain's ends rather than from the fraction scale.
ChartSeries temperature(std::initializer_list<double> values, ClosedRange domain) {
    return ChartSeries(SeriesKey::cpuTemperature, ring(values), kRed, 2.0 * values.size(),
                       ChartValueFormat(ChartValueFormat::Kind::temperature), std::nullopt, domain);
}

// Every model gets default settings and the same 64. Only the series list and the optional title
// vary between tests.
DetailChartModel chart(std::vector<ChartSeries> series, std::optional<std::string> title = std::nullopt) {
    return DetailChartModel{std::move(series), ChartSettings{}, 64, std::move(title)};
}

// Ten units a character for every font, so widths are easy to reckon.
struct FixedFaces {
    FixedTextMeasure title{10, 14};
    FixedTextMeasure micro{10, 11};
    FixedTextMeasure value{10, 14};
    DetailChartModel::Measures measures() const { return {title, micro, value}; }
};
const DetailChartModel::Metrics kMetrics{11, 3, 8, 2, 11, 3};

TEST(DetailChartModel, WithoutSamplesDrawsTheBaselineAndTheCaptionOnly) {
    // An empty ring of capacity 4 with 0 as the fourth argument yields no latest value. The chart
    // therefore has no callouts, no labels and a single empty statistics tier, and its marks are
    // only the baseline.
    const auto model = chart({ChartSeries(SeriesKey::cpuTotal, SampleRing(4), kBlue, 0)}, "Pending");
    EXPECT_FALSE(model.hasSamples());
    EXPECT_TRUE(model.callouts(kFormatter).empty());
    EXPECT_FALSE(model.boundLabel(kFormatter));
    EXPECT_FALSE(model.floorLabel(kFormatter));
    EXPECT_EQ(model.statisticsTiers(kFormatter), std::vector<std::string>{""});
    EXPECT_EQ(model.windowCaption(), "no history");
    const auto marks = model.marks(QSizeF(200, 64), Appearance::light);
    ASSERT_EQ(marks.size(), 1u);  // the dashed baseline
    EXPECT_EQ(marks[0].stroke.style(), Qt::CustomDashLine);
    EXPECT_TRUE(model.endDots(QSizeF(200, 64)).empty());
    // No series at all still has a caption and a spoken label.
    const auto none = chart({});
    EXPECT_EQ(none.windowCaption(), "no history");
    EXPECT_EQ(none.accessibilityLabel(), "Chart");
    EXPECT_EQ(none.statisticsTiers(kFormatter), std::vector<std::string>{""});
}

TEST(DetailChartModel, TooSmallPlotsDrawNoMarks) {
    const auto model = chart({fraction({0.2, 0.4, 0.6, 0.8})});
    struct Case {
        QSizeF size;
        bool draws;
    };
    // The threshold is inclusive at width 6 and height 4. One unit less in either direction draws
    // nothing, and a zero size draws nothing too.
    const Case cases[] = {
        {{5, 64}, false}, {{6, 64}, true}, {{200, 3}, false}, {{200, 4}, true}, {{0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        EXPECT_EQ(DetailChartModel::drawsMarks(c.size), c.draws);
        EXPECT_EQ(!model.marks(c.size, Appearance::light).empty(), c.draws);
    }
    // The plot is inset by 2 on the left, right and top but not at the bottom. So 100x50 gives x
    // from 2 to 98 and y from 2 to 50.
    EXPECT_EQ(DetailChartModel::plotRect(QSizeF(100, 50)), QRectF(2, 2, 96, 48));
}

TEST(DetailChartModel, CalloutsShowDotsAndNamesOnlyForSeveralSeries) {
    const auto one = chart({fraction({0.1, 0.2, 0.3})});
    const auto single = one.callouts(kFormatter);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FALSE(single[0].showsDot);
    // The latest sample, 0.3, formats as "30%" under the fraction format.
    EXPECT_EQ(single[0].value, "30%");
    const auto tiers = one.statisticsTiers(kFormatter);
    ASSERT_EQ(tiers.size(), 4u);
    EXPECT_EQ(tiers[0], tiers[1]);  // no prefix for one series

    // A series without a latest value reads "—" beside one that has samples.
    const auto two = chart({rate({100, 200, 300}), fraction({})});
    const auto pair = two.callouts(kFormatter);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_TRUE(pair[0].showsDot);
    EXPECT_TRUE(pair[1].showsDot);
    EXPECT_EQ(pair[0].value, "300 B/s");
    EXPECT_EQ(pair[1].value, "—");
    // The series without samples keeps its own tint, the fraction helper's default blue, so its
    // dot still matches its line.
    EXPECT_EQ(pair[1].tint, kBlue);
}

TEST(DetailChartModel, HeaderDropsTheNamesFirstAndKeepsTheCallouts) {
    const auto model = chart({rate({1, 2, 3}, kRed, "Down"), rate({1, 2, 4}, kBlue, "Up")}, "Network");
    const FixedFaces faces;
    // Title 70, spacer 4, callouts "• Down 3 B/s" (5+4+40+4+50) and "• Up 4 B/s" (5+4+20+4+50), gaps 8.
    const qreal full = faces.title.width("Network") + 4 + (5 + 4 + 40 + 4 + 50) + (5 + 4 + 20 + 4 + 50) + 3 * 8;
    // Passing true counts the names. This is the width at which the whole header just fits.
    EXPECT_DOUBLE_EQ(model.headerWidth(true, faces.measures(), kFormatter), full);
    EXPECT_TRUE(model.headerShowsNames(full, faces.measures(), kFormatter));
    // One unit short of that width is enough to drop the names.
    EXPECT_FALSE(model.headerShowsNames(full - 1, faces.measures(), kFormatter));

    const auto wide = model.header(full, faces.measures(), kMetrics, kFormatter);
    ASSERT_EQ(wide.callouts.size(), 2u);
    ASSERT_TRUE(wide.callouts[0].name && wide.callouts[1].name);
    // The last callout's value ends exactly at the header's trailing edge.
    EXPECT_DOUBLE_EQ(wide.callouts[1].value.right(), full);  // flush with the trailing edge
    EXPECT_EQ(wide.titleText, "Network");

    // Narrower: no names, the title cut short, the callouts still whole at the end.
    const auto narrow = model.header(200, faces.measures(), kMetrics, kFormatter);
    EXPECT_FALSE(narrow.showsNames);
    EXPECT_FALSE(narrow.callouts[0].name);
    EXPECT_DOUBLE_EQ(narrow.callouts[1].value.right(), 200);
    // "4 B/s" is five characters at ten units each, so the value keeps its full 50 and is never
    // truncated.
    EXPECT_DOUBLE_EQ(narrow.callouts[1].value.width(), 50);
    ASSERT_TRUE(narrow.titleRect);
    // The truncated title ends at least 20 units before the first callout's dot. The 1e-9 absorbs
    // floating-point rounding in the layout.
    EXPECT_LE(narrow.titleRect->right() + 8 + 4 + 8, narrow.callouts[0].dot->left() + 1e-9);
    EXPECT_TRUE(narrow.titleText.endsWith(QStringLiteral("…")));
    EXPECT_DOUBLE_EQ(narrow.baseline, 11);
    EXPECT_DOUBLE_EQ(narrow.height, 14);
}

TEST(DetailChartModel, BoundAndFloorLabelsFollowTheScale) {
    struct Case {
        const char* name;
        DetailChartModel model;
        std::optional<std::string> bound;
        std::optional<std::string> floor;
    };
    // A fraction scale labels only its 100% top. A temperature domain labels both ends, but a
    // floor of 0 is dropped. A rate scale derived from the data gets neither label.
    const Case cases[] = {
        {"fraction", chart({fraction({0.2, 0.5, 0.7})}), "100%", std::nullopt},
        {"domain", chart({temperature({40, 50, 60}, {20, 80})}), "80°C", "20°C"},
        {"domain from 0", chart({temperature({40, 50, 60}, {0, 80})}), "80°C", std::nullopt},
        {"derived", chart({rate({100, 900, 400})}), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.model.boundLabel(kFormatter), c.bound);
        EXPECT_EQ(c.model.floorLabel(kFormatter), c.floor);
    }
}

TEST(DetailChartModel, EndDotsNeedThreePointsAndStayInsideThePlot) {
    const QSizeF size(104, 66);  // plot rectangle (2, 2, 100, 64)
    // Two points are one short of the three needed, so no dot is placed.
    EXPECT_TRUE(chart({fraction({0.3, 0.6})}).endDots(size).empty());
    const auto half = chart({fraction({0.1, 0.2, 0.5})}).endDots(size);
    ASSERT_EQ(half.size(), 1u);
    // The dot sits on the plot's right edge, 2 + 100 = 102. Its y is measured up from the plot's
    // bottom at 66: a value of 0.5 of the 64-unit height gives 66 - 32 = 34.
    EXPECT_DOUBLE_EQ(half[0].x(), 102);
    EXPECT_DOUBLE_EQ(half[0].y(), 66 - 0.5 * 64);
    // Above the domain's upper bound: pinned to the top edge.
    const auto above = chart({temperature({50, 70, 95}, {20, 80})}).endDots(size);
    ASSERT_EQ(above.size(), 1u);
    // 95 lies above the domain's top of 80, so the dot is clamped to the plot's top edge at y 2.
    EXPECT_DOUBLE_EQ(above[0].y(), 2);
    // One dot per series with enough points, in series order.
    EXPECT_EQ(chart({fraction({0.1, 0.2, 0.3}), fraction({0.5, 0.6})}).endDots(size).size(), 1u);
    // The first series is painted last, on top: the last tinted shape before the dots is blue.
    const auto marks = chart({fraction({0.1, 0.2, 0.3}, kBlue), fraction({0.5, 0.6, 0.7}, kRed)})
                           .marks(size, Appearance::light);
    // The last three marks are checked, so at least five are required before indexing from the
    // end.
    ASSERT_GE(marks.size(), 5u);
    EXPECT_EQ(marks[marks.size() - 2].fill.color(), kBlue);  // end dots in list order
    EXPECT_EQ(marks[marks.size() - 1].fill.color(), kRed);
    EXPECT_EQ(marks[marks.size() - 3].stroke.color(), kBlue);  // the first series' line on top
}

TEST(DetailChartModel, StatisticsTiers) {
    // A single rate series yields one "peak" tier. 1200 bytes per second formats as 1.2 KB/s in
    // decimal units.
    EXPECT_EQ(chart({rate({300, 1200})}).statisticsTiers(kFormatter), std::vector<std::string>{"peak 1.2 KB/s"});
    // A single fraction series yields one empty tier, even with several samples.
    EXPECT_EQ(chart({fraction({0.3, 0.9})}).statisticsTiers(kFormatter), std::vector<std::string>{""});
    const auto tiers = chart({fraction({0.2, 0.4, 0.6}), fraction({0.1, 0.1, 0.1}, kRed, "Other")})
                           .statisticsTiers(kFormatter);
    // Each tier drops the leading field of the one before: first the label prefix, then min, then
    // avg. Only the first series is summarised: 0.2, 0.4 and 0.6 give min 20%, avg 40% and max
    // 60%, and "Other" never appears.
    const std::vector<std::string> expected{
        "CPU  min 20%  avg 40%  max 60%",
        "min 20%  avg 40%  max 60%",
        "avg 40%  max 60%",
        "max 60%",
    };
    EXPECT_EQ(tiers, expected);

    // The first tier that fits beside "last 6s" (70) and the gaps (20), else the last.
    const auto model = chart({fraction({0.2, 0.4, 0.6}), fraction({0.1, 0.1, 0.1}, kRed, "Other")});
    const FixedTextMeasure micro(10, 11);
    EXPECT_EQ(model.windowCaption(), "last 6s");
    struct Case {
        qreal width;
        std::string shown;
    };
    // At ten units a character the tiers are 300, 250, 160 and 70 wide, each added to the 90 the
    // caption and gaps take. So 390 fits the first tier and 389 falls to the second. A width of 10
    // fits nothing and still gets the last tier.
    const Case cases[] = {
        {90 + 300, expected[0]}, {90 + 299, expected[1]}, {90 + 160, expected[2]}, {90 + 70, expected[3]},
        {10, expected[3]},
    };
    for (const Case& c : cases) EXPECT_EQ(model.statistics(c.width, micro, kFormatter), c.shown) << c.width;
}

TEST(DetailChartModel, AccessibilityNamesTheChart) {
    // A title wins. Without one, the first series' label names the chart.
    EXPECT_EQ(chart({fraction({0.5})}, "CPU load").accessibilityLabel(), "CPU load");
    EXPECT_EQ(chart({fraction({0.5}, kBlue, "Total")}).accessibilityLabel(), "Total");
    const auto model = chart({fraction({0.2, 0.4, 0.6})});
    EXPECT_EQ(model.accessibilityValue(kFormatter),
              ChartCaption::accessibilitySummary(model.series, model.scale(), kFormatter));
}

TEST(DetailChartWidget, DrawsTheEndDotsAndTheEmptyNote) {
    qtTestApplication();
    // Rendering at both 1x and 2x checks that dot and header positions map to the same pixels
    // whichever scale the image is drawn at.
    for (const qreal scale : {1.0, 2.0}) {
        DetailChart chartWidget(std::vector<ChartSeries>{fraction({0.2, 0.9, 0.5}, kBlue), fraction({0.1, 0.2, 0.1}, kRed)},
                                ChartSettings{}, 64, std::string("Two"));
        chartWidget.resize(240, chartWidget.sizeHint().height());
        const QImage image = ChartWidgetTest::render(chartWidget, scale, Qt::white,
                                                     "detail-chart-" + std::to_string(int(scale)));
        const QRectF plot = chartWidget.plotArea();
        const auto dots = chartWidget.model().endDots(plot.size());
        ASSERT_EQ(dots.size(), 2u);
        // End dots are in plot coordinates, so the plot's origin is added. The sample is taken
        // half a unit left of the dot's centre, which lies on the plot's right edge.
        EXPECT_TRUE(ChartWidgetTest::near(ChartWidgetTest::pixel(image, plot.left() + dots[0].x() - 0.5,
                                                                 plot.top() + dots[0].y()), kBlue, 40));
        EXPECT_TRUE(ChartWidgetTest::near(ChartWidgetTest::pixel(image, plot.left() + dots[1].x() - 0.5,
                                                                 plot.top() + dots[1].y()), kRed, 40));
        // Header callouts: the first dot is painted in its series' colour.
        const auto header = chartWidget.headerLayout();
        // The header's dot rectangle is already in widget coordinates, so its centre is sampled
        // directly.
        ASSERT_TRUE(header.callouts[0].dot);
        const QPointF c = header.callouts[0].dot->center();
        EXPECT_TRUE(ChartWidgetTest::near(ChartWidgetTest::pixel(image, c.x(), c.y()), kBlue, 40));
    }

    // The ring has capacity 2 but holds no samples, so the widget has only the caption and the
    // baseline to paint.
    DetailChart empty(std::vector<ChartSeries>{ChartSeries(SeriesKey::cpuTotal, SampleRing(2), kBlue, 0)},
                      ChartSettings{}, 64, std::string("Pending"));
    empty.resize(240, empty.sizeHint().height());
    const QImage image = ChartWidgetTest::render(empty, 1, Qt::white, "detail-chart-empty");
    // No callouts, and nothing in the series' colour anywhere.
    EXPECT_TRUE(empty.headerLayout().callouts.empty());
    // Every pixel is scanned. Anything within 30 of the series' blue would mean a callout, line or
    // dot was drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_FALSE(ChartWidgetTest::near(image.pixelColor(x, y), kBlue, 30));
    EXPECT_EQ(empty.statisticsText(), "");
    EXPECT_EQ(empty.accessibleName(), "Pending");
}

// A visible chart whose series get a new latest value.
class DetailChartRolling : public ::testing::Test {
protected:
    // Each test starts with global reduced motion off and ends by switching it off again, since
    // the cases below turn it on.
    void SetUp() override {
        qtTestApplication();
        Design::Motion::setReduceMotion(false);
    }
    void TearDown() override { Design::Motion::setReduceMotion(false); }

    // The CPU series takes the given values in blue. The GPU series is fixed in red, so its
    // callout value never changes between calls.
    static std::vector<ChartSeries> two(std::initializer_list<double> cpu) {
        return {fraction(cpu, kBlue), fraction({0.1, 0.2, 0.1}, kRed, "GPU")};
    }
};

TEST_F(DetailChartRolling, ChangedLatestValuesRollWhileTheSpokenSummaryIsNewAtOnce) {
    struct Case {
        const char* name;
        bool contextReduce, globalReduce, shown, rolls;
    };
    // Only a shown widget with reduced motion off in both its context and the desktop animates the
    // change. Every other case swaps the text at once.
    const Case cases[] = {
        {"shown", false, false, true, true},
        {"context reduces motion", true, false, true, false},
        {"desktop reduces motion", false, true, true, false},
        {"not shown", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Design::Motion::setReduceMotion(c.globalReduce);
        ViewContext context;
        context.reduceMotion = c.contextReduce;
        DetailChart chartWidget(two({0.2, 0.9, 0.41}), ChartSettings{}, 64, std::string("Two"), context);
        chartWidget.resize(240, chartWidget.sizeHint().height());
        // Rendering is what makes the widget shown. The "not shown" case skips it, and so never
        // rolls.
        if (c.shown) ChartWidgetTest::render(chartWidget, 1, Qt::white, "detail-chart-roll-before");
        ASSERT_EQ(chartWidget.calloutValues().size(), 2u);
        EXPECT_EQ(chartWidget.calloutValues()[0]->text(), QStringLiteral("41%"));
        EXPECT_FALSE(chartWidget.calloutValues()[0]->isRolling()) << "a first value shows at once";

        // The new latest sample, 0.42, changes only the first callout's text.
        chartWidget.setSeries(two({0.2, 0.9, 0.41, 0.42}));
        const auto callouts = chartWidget.model().callouts(kFormatter);
        EXPECT_EQ(chartWidget.calloutValues()[0]->text(), QString::fromStdString(callouts[0].value));
        EXPECT_EQ(chartWidget.calloutValues()[0]->isRolling(), c.rolls);
        EXPECT_FALSE(chartWidget.calloutValues()[1]->isRolling()) << "an unchanged value stays still";
        // The accessible description follows the new model immediately, whether or not the visible
        // value is still rolling.
        EXPECT_EQ(chartWidget.accessibleDescription(),
                  QString::fromStdString(chartWidget.model().accessibilityValue(kFormatter)));
        if (c.rolls) {
            // The roll starts from the previous text, "41%".
            EXPECT_EQ(chartWidget.calloutValues()[0]->roll().from, QStringLiteral("41%"));
        }
    }
}

TEST_F(DetailChartRolling, CalloutsThatComeAndGoFollowTheSeries) {
    DetailChart chartWidget(std::vector<ChartSeries>{ChartSeries(SeriesKey::cpuTotal, SampleRing(4), kBlue, 0)},
                            ChartSettings{}, 64, std::string("Pending"));
    chartWidget.resize(240, chartWidget.sizeHint().height());
    ChartWidgetTest::render(chartWidget, 1, Qt::white, "detail-chart-roll-pending");
    // A series without samples produces no callout values to roll.
    EXPECT_TRUE(chartWidget.calloutValues().empty());
    // Callouts that appear for the first time show at once rather than rolling in.
    chartWidget.setSeries(two({0.2, 0.5}));
    ASSERT_EQ(chartWidget.calloutValues().size(), 2u);
    for (const auto& value : chartWidget.calloutValues()) EXPECT_FALSE(value->isRolling());
    // Dropping to one series removes a callout. The remaining one changes from 50% to 60%, so it
    // rolls.
    chartWidget.setSeries({fraction({0.2, 0.6}, kBlue)});
    ASSERT_EQ(chartWidget.calloutValues().size(), 1u);
    EXPECT_EQ(chartWidget.calloutValues()[0]->text(), QStringLiteral("60%"));
    EXPECT_TRUE(chartWidget.calloutValues()[0]->isRolling());
    // Painting mid-roll with fewer callouts than before.
    ChartWidgetTest::render(chartWidget, 1, Qt::white, "detail-chart-roll-mid");
}

}  // namespace
}  // namespace corvane
