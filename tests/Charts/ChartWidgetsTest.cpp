// Mouse events go through the window as the platform would send them, so moves
// without a pressed button reach the widget (and its enter and leave tracking).
#define QTEST_QPA_MOUSE_HANDLING

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include "CorvaneUI/Charts/CompositionSegments.h"
#include "CorvaneUI/Charts/CoreGrid.h"
#include "CorvaneUI/Charts/HistoryAxis.h"
#include "CorvaneUI/Charts/HistoryChart.h"
#include "CorvaneUI/Charts/HistoryRangePicker.h"
#include "CorvaneUI/Charts/HistorySilhouette.h"
#include "CorvaneUI/Charts/StackedCompositionBar.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Charts/HistoryFixtures.h"

namespace corvane {
namespace {

using testing::kNoMinutes;

using testing::baseDate;
using testing::dayOf;
using testing::recentOf;

const QColor kWidgetLine(220, 20, 20);
const QColor kWidgetBand(20, 60, 220);
const QColor kWidgetPaper(Qt::white);

bool nearColour(const QColor& a, const QColor& b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Darker than the paper by at least `by` levels in every channel's sum.
bool darker(const QColor& c, int by) { return (3 * 255 - (c.red() + c.green() + c.blue())) >= by; }

// Widgets rendered offscreen at scale 1 and 2 over white.
class ChartWidgetFixture : public ::testing::TestWithParam<qreal> {
protected:
    void SetUp() override { qtTestApplication(); }
    qreal scale() const { return GetParam(); }

    QImage render(QWidget& widget, const char* name) const {
        show(widget);
        QImage image(widget.size() * scale(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale());
        image.fill(kWidgetPaper);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Set CORVANE_CHART_PICTURES to a folder to look at what the test drew.
        if (const char* folder = std::getenv("CORVANE_CHART_PICTURES"))
            image.save(QString::fromUtf8(folder) + "/" + name + "@" + QString::number(scale()) + "x.png");
        return image;
    }
    // The offscreen platform shows nothing on a screen; the window exists for input.
    static void show(QWidget& widget) {
        if (widget.isVisible()) return;
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    // A pointer move to `point`. The application drops a move to where the pointer
    // already is (perhaps left there by another test), so it first steps beside it.
    static void hover(QWidget* widget, QPoint point) {
        QTest::mouseMove(widget, point + QPoint(1, 1));
        QTest::mouseMove(widget, point);
    }
    QColor at(const QImage& image, double x, double y) const {
        return image.pixelColor(static_cast<int>(std::floor(x * scale())), static_cast<int>(std::floor(y * scale())));
    }
};

// The history chart

constexpr qreal kWidth = 300;
constexpr qreal kHeight = 80;
const QRectF kRect = HistoryChartModel::plotRect(QSizeF(kWidth, kHeight));  // (2, 2, 296, 78)

std::unique_ptr<HistoryChart> chartOf(PanelModule module, const MetricHistory& history, const MinuteHistory& day,
                                      ChartStyle style = ChartStyle::filledLine,
                                      std::optional<HistoryRange> range = std::nullopt, ViewContext context = {}) {
    ChartSettings settings;
    settings.style = style;
    auto chart = std::make_unique<HistoryChart>(*historySeries(module), history, day, settings, kWidgetLine, kWidgetBand, kHeight,
                                                range, context);
    chart->resize(static_cast<int>(kWidth), chart->height());
    return chart;
}

std::vector<double> steps(std::size_t n, double low, double high) {
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i) values.push_back(i < n / 2 ? low : high);
    return values;
}

TEST_P(ChartWidgetFixture, RecentChartDrawsItsBandLineAndFooter) {
    auto chart = chartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, steps(150, 0.2, 0.6)}}), kNoMinutes);
    const QImage image = render(*chart, "chart-recent");
    const auto plots = chart->model().plots(QSizeF(kWidth, kHeight));
    ASSERT_TRUE(plots);
    const BandPlot& p = plots->primary;
    for (const int column : {30, 120}) {
        SCOPED_TRACE(column);
        const double x = p.x(column);
        const double line = p.y(p.columns[static_cast<std::size_t>(column)]->mean);
        EXPECT_TRUE(nearColour(at(image, x, line + 6), kWidgetBand)) << "under the line";
        EXPECT_TRUE(nearColour(at(image, x, line), kWidgetLine, 40)) << "on the line";
        EXPECT_TRUE(nearColour(at(image, x, line - 8), kWidgetPaper, 24)) << "above the line";
    }
    // The footer's statistics text and the axis labels put ink where the layout says.
    const HistoryChartLayout layout = chart->layoutNow();
    ASSERT_TRUE(layout.tier);
    bool ink = false;
    for (double x = layout.statistics.left(); x < layout.statistics.right(); x += 0.5)
        ink = ink || darker(at(image, x, layout.statistics.center().y()), 150);
    EXPECT_TRUE(ink);
    EXPECT_EQ(chart->accessibleName(), "CPU history");
    EXPECT_TRUE(chart->accessibleDescription().startsWith("CPU over last 5 min: now "));
}

TEST_P(ChartWidgetFixture, DayChartOfTheNetworkDrawsBothSeries) {
    std::vector<double> down, up;
    for (int i = 0; i < 600; ++i) {
        down.push_back(i < 300 ? 2000 : 6000);
        up.push_back(500);
    }
    const MinuteHistory day = dayOf({{SeriesKey::networkDownload, down}, {SeriesKey::networkUpload, up}});
    auto chart = chartOf(PanelModule::network, recentOf({}), day, ChartStyle::line);
    ASSERT_EQ(chart->model().window().range, HistoryRange::day);
    const QImage image = render(*chart, "chart-day");
    const auto plots = chart->model().plots(QSizeF(kWidth, kHeight));
    ASSERT_TRUE(plots && plots->secondary);
    // Left of the collected ten hours: no data, only paper (away from the grid lines).
    EXPECT_TRUE(nearColour(at(image, 50, 50), kWidgetPaper, 3));
    // The download line in the line tint, the upload line in the line tint at 0.55.
    const int64_t column = plots->primary.column(280);
    EXPECT_TRUE(nearColour(at(image, plots->primary.x(column), plots->primary.y(6000)), kWidgetLine, 40));
    const int64_t early = plots->primary.column(220);
    const QColor upload = at(image, plots->secondary->x(early), plots->secondary->y(500));
    EXPECT_GT(upload.red() - upload.blue(), 50) << upload.name().toStdString();
    EXPECT_TRUE(nearColour(at(image, plots->secondary->x(early), plots->secondary->y(500) - 6), kWidgetPaper, 3));
}

// Sets the application's default locale for one test, as a change of the user's
// locale does, and puts the old one back.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) : saved_(QLocale()) { set(locale); }
    ~DefaultLocale() { set(saved_); }
    static void set(const QLocale& locale) {
        QLocale::setDefault(locale);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }

private:
    QLocale saved_;
};

// Whether each of the axis' three clock labels, and the "since …" lead, is a whole
// match of `clock`.
void expectClockTexts(const HistoryChart& chart, const QString& clock) {
    const QRegularExpression whole(QRegularExpression::anchoredPattern(clock),
                                   QRegularExpression::UseUnicodePropertiesOption);
    const std::vector<std::string> labels = chart.axisLabels();
    ASSERT_EQ(labels.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(whole.match(QString::fromStdString(labels[i])).hasMatch()) << labels[i];
    EXPECT_EQ(labels[3], "now");
    const std::string lead = chart.statisticsTiers().back();
    EXPECT_TRUE(whole.match(QString::fromStdString(lead).remove(0, 6)).hasMatch() && lead.starts_with("since "))
        << lead;
}

// The 24-hour chart's clock texts are hours and minutes in the chart's locale, and
// follow a change of the user's locale while the chart is up.
TEST_P(ChartWidgetFixture, DayChartClockTextsFollowTheLocale) {
    const QString twentyFourHour = QStringLiteral("\\d\\d:\\d\\d");
    const QString twelveHour = QStringLiteral("\\d\\d?:\\d\\d\\s?[AP]M");
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const DefaultLocale c(QLocale::c());  // its short time format has seconds
    QWidget parent;
    const MinuteHistory day =
        dayOf(600, [](int i, MinuteHistory& d) { d.record(SeriesKey::cpuTotal, 0.2 + 0.001 * i); });
    auto chart = chartOf(PanelModule::cpu, recentOf({}), day, ChartStyle::filledLine, HistoryRange::day);
    render(*chart, "chart-day-clock-c");
    {
        SCOPED_TRACE("C");
        expectClockTexts(*chart, twentyFourHour);
    }
    DefaultLocale::set(american);
    render(*chart, "chart-day-clock-en-us");
    {
        SCOPED_TRACE("the default becomes 12-hour English");
        expectClockTexts(*chart, twelveHour);
    }
    DefaultLocale::set(QLocale::c());
    {
        SCOPED_TRACE("and back");
        expectClockTexts(*chart, twentyFourHour);
    }

    // A locale given to a parent reaches the chart, and then outranks the default.
    parent.setLocale(american);
    chart->setParent(&parent);
    {
        SCOPED_TRACE("a 12-hour parent");
        expectClockTexts(*chart, twelveHour);
    }
    DefaultLocale::set(QLocale(QLocale::German, QLocale::Germany));
    {
        SCOPED_TRACE("the parent's locale stays");
        expectClockTexts(*chart, twelveHour);
    }
    chart->setParent(nullptr);
}

TEST_P(ChartWidgetFixture, EmptyChartDrawsBaselineAndCollectingText) {
    auto chart = chartOf(PanelModule::cpu, recentOf({}), kNoMinutes);
    const QImage image = render(*chart, "chart-empty");
    // The dashed baseline starts with a dash at the left edge, one point above the bottom.
    EXPECT_TRUE(darker(at(image, kRect.left() + 1, kRect.bottom() - 1), 60));
    // The collecting text in the middle of the plot.
    bool ink = false;
    for (double x = 120; x < 180; x += 0.5) ink = ink || darker(at(image, x, kHeight / 2 + 1), 120);
    EXPECT_TRUE(ink);
    // Nothing reacts to the pointer.
    hover(chart.get(), QPoint(150, 40));
    EXPECT_FALSE(chart->scrub());
}

TEST_P(ChartWidgetFixture, SparseRecentChartDrawsTheDashedLevel) {
    auto chart = chartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, {0.5, 0.5}}}), kNoMinutes);
    const QImage image = render(*chart, "chart-sparse");
    const double y = kRect.bottom() - kRect.height() * 0.5;
    // 2 on, 3 off from the left edge: on at +1, off at +3.5.
    const QColor on = at(image, kRect.left() + 1, y);
    EXPECT_GT(on.red() - on.blue(), 60) << on.name().toStdString();
    EXPECT_TRUE(nearColour(at(image, kRect.left() + 3.5, y), kWidgetPaper, 24));
}

TEST_P(ChartWidgetFixture, BarsStandOnTheBottomEdge) {
    auto chart = chartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, {0.25, 0.5, 0.75, 1.0, 0.5}}}), kNoMinutes,
                         ChartStyle::bars);
    const QImage image = render(*chart, "chart-bars");
    const auto plots = chart->model().plots(QSizeF(kWidth, kHeight));
    const double slot = kRect.width() / 5;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const double top = plots->primary.y(plots->primary.columns[static_cast<std::size_t>(i)]->high);
        const double mid = kRect.left() + slot * i + (slot - 1.5) / 2;
        EXPECT_TRUE(nearColour(at(image, mid, (top + kRect.bottom()) / 2), kWidgetLine));
        if (top > 8) {
            EXPECT_TRUE(nearColour(at(image, mid, top - 5), kWidgetPaper, 24));
        }
    }
}

TEST_P(ChartWidgetFixture, BatteryChartShadesTheTimeOnPower) {
    const std::vector<double> level(150, 30);
    const auto chart = chartOf(PanelModule::battery,
                               recentOf({{SeriesKey::batteryPercent, level},
                                         {SeriesKey::batteryPlugged, steps(150, 1, 0)}}),
                               kNoMinutes);
    const QImage image = render(*chart, "chart-shaded");
    // High above the data: shaded on the left half (on power), paper on the right.
    const QColor shaded = at(image, 60, 20);
    const QColor plain = at(image, 240, 20);
    EXPECT_TRUE(nearColour(plain, kWidgetPaper, 2)) << plain.name().toStdString();
    EXPECT_GT(plain.red() - shaded.red(), 8) << shaded.name().toStdString();
    EXPECT_LT(plain.red() - shaded.red(), 30);
}

TEST_P(ChartWidgetFixture, HoverShowsTheCrosshairAndTheReadoutAndLeavingClearsThem) {
    auto chart = chartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, steps(150, 0.2, 0.3)}}), kNoMinutes);
    render(*chart, "chart-before-hover");
    const auto plots = chart->model().plots(QSizeF(kWidth, kHeight));
    const int64_t column = plots->primary.column(150);
    const double x = plots->primary.x(column);

    hover(chart.get(), QPoint(150, 40));
    ASSERT_TRUE(chart->scrub());
    EXPECT_EQ(chart->scrub()->column, plots->primary.columns[static_cast<std::size_t>(column)]);
    const std::vector<std::string> tiers = chart->statisticsTiers();
    const std::string readout = tiers.back();
    EXPECT_EQ(readout.rfind(HistoryAxis::relative(-300 * (1 - chart->scrub()->fraction)), 0), 0u) << readout;
    EXPECT_NE(readout.find(MetricFormatter().percent(0.3)), std::string::npos) << readout;
    EXPECT_EQ(tiers.front().rfind(readout + "  ·  min ", 0), 0u) << tiers.front();

    QImage image = render(*chart, "chart-hover");
    // The crosshair stands on the column, from the top of the plot.
    EXPECT_TRUE(darker(at(image, x, 10), 90)) << at(image, x, 10).name().toStdString();
    EXPECT_TRUE(nearColour(at(image, x + 4, 10), kWidgetPaper, 6));

    // Off the plot (over the axis) or leaving the chart clears the scrub.
    hover(chart.get(), QPoint(150, static_cast<int>(kHeight) + 5));
    EXPECT_FALSE(chart->scrub());
    hover(chart.get(), QPoint(40, 40));
    ASSERT_TRUE(chart->scrub());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart.get(), &leave);
    EXPECT_FALSE(chart->scrub());
    image = render(*chart, "chart-after-leave");
    EXPECT_TRUE(nearColour(at(image, x, 10), kWidgetPaper, 6));
    EXPECT_EQ(chart->statisticsTiers().size(), 3u);
}

TEST_P(ChartWidgetFixture, PickerStoresTheChosenRange) {
    const MinuteHistory day = dayOf(90, [](int, MinuteHistory& d) { d.record(SeriesKey::cpuTotal, 0.4); });
    auto chart = chartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, {0.3, 0.4, 0.5}}}), day);
    render(*chart, "chart-picker");
    // Without a choice, an hour of minutes shows the day, and the picker says so.
    EXPECT_FALSE(chart->chosenRange());
    EXPECT_EQ(chart->picker()->model().selected, HistoryRange::day);
    QSignalSpy spy(chart.get(), &HistoryChart::rangeChosen);
    const auto segments = chart->picker()->segments();
    QTest::mouseClick(chart->picker(), Qt::LeftButton, {}, segments[0].rect.center().toPoint());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<HistoryRange>(), HistoryRange::recent);
    EXPECT_EQ(chart->chosenRange(), HistoryRange::recent);
    EXPECT_EQ(chart->model().window().range, HistoryRange::recent);
    EXPECT_EQ(chart->picker()->model().selected, HistoryRange::recent);
    QTest::mouseClick(chart->picker(), Qt::LeftButton, {}, segments[1].rect.center().toPoint());
    EXPECT_EQ(chart->chosenRange(), HistoryRange::day);
    // A click between the capsules picks nothing.
    QTest::mouseClick(chart->picker(), Qt::LeftButton, {},
                      QPointF(segments[0].rect.right() + 1, segments[0].rect.center().y()).toPoint());
    EXPECT_EQ(spy.count(), 2);
}

TEST_P(ChartWidgetFixture, ChartThatAppearsDuringADisclosureFadesInAfterIt) {
    ViewContext context;
    context.isDisclosureInProgress = true;
    context.reduceMotion = true;
    auto chart = chartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, steps(150, 0.5, 0.5)}}), kNoMinutes,
                         ChartStyle::filledLine, std::nullopt, context);
    QImage image = render(*chart, "chart-disclosing");
    EXPECT_EQ(chart->plotOpacity(), 0);
    EXPECT_TRUE(nearColour(at(image, 60, 70), kWidgetPaper, 2));
    context.isDisclosureInProgress = false;
    chart->setContext(context);  // reduce motion: at once
    EXPECT_EQ(chart->plotOpacity(), 1);
    image = render(*chart, "chart-disclosed");
    EXPECT_TRUE(nearColour(at(image, 60, 70), kWidgetBand));
    // A later disclosure hides it again while it runs.
    context.isDisclosureInProgress = true;
    chart->setContext(context);
    EXPECT_EQ(chart->plotOpacity(), 0);

    // A chart already showing when a disclosure starts stays visible.
    ViewContext calm;
    calm.reduceMotion = true;
    auto shown = chartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, {0.5, 0.5, 0.5}}}), kNoMinutes,
                         ChartStyle::filledLine, std::nullopt, calm);
    render(*shown, "chart-calm");
    calm.isDisclosureInProgress = true;
    shown->setContext(calm);
    EXPECT_EQ(shown->plotOpacity(), 1);
}

TEST_P(ChartWidgetFixture, FadeInRunsTheChartRevealAnimation) {
    ViewContext context;
    context.isDisclosureInProgress = true;
    auto chart = chartOf(PanelModule::cpu, recentOf({{SeriesKey::cpuTotal, {0.5, 0.5, 0.5}}}), kNoMinutes,
                         ChartStyle::filledLine, std::nullopt, context);
    render(*chart, "chart-fade-start");
    ASSERT_EQ(chart->plotOpacity(), 0);
    context.isDisclosureInProgress = false;
    chart->setContext(context);
    QVariantAnimation* fade = chart->fadeAnimation();
    ASSERT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade->duration(), 120);
    EXPECT_EQ(fade->easingCurve(), Design::Motion::easeOut());
    EXPECT_EQ(chart->plotOpacity(), 0);  // nothing jumps before the clock moves
    // The animation's own clock, moved by hand: halfway, then the end.
    fade->pause();
    fade->setCurrentTime(60);
    EXPECT_GT(chart->plotOpacity(), 0.5);  // ease-out is past half at half time
    EXPECT_LT(chart->plotOpacity(), 1);
    fade->setCurrentTime(120);
    EXPECT_EQ(chart->plotOpacity(), 1);
    fade->stop();
}

// The silhouette, the composition bar and the core grid

TEST_P(ChartWidgetFixture, SilhouetteDrawsTheDay) {
    std::vector<double> values;
    for (int i = 0; i < 1440; ++i) values.push_back(0.25 + 0.5 * (i >= 720));
    const MinuteHistory day = dayOf({{SeriesKey::memoryUsed, values}});
    HistorySilhouette silhouette(*historySeries(PanelModule::memory), day, kWidgetBand, ChartStyle::filledLine, 40);
    silhouette.resize(240, 40);
    const QImage image = render(silhouette, "silhouette");
    const QRectF rect = HistorySilhouetteModel::plotRect(QSizeF(240, 40));
    const double yLow = rect.bottom() - rect.height() * 0.25;
    const double yHigh = rect.bottom() - rect.height() * 0.75;
    // The band is the tint at 0.24 over white; the line is the tint.
    const QColor band = at(image, 60, (yLow + rect.bottom()) / 2);
    EXPECT_TRUE(nearColour(band, QColor(199, 209, 246), 10)) << band.name().toStdString();
    EXPECT_TRUE(nearColour(at(image, 180, yHigh), kWidgetBand, 40));
    EXPECT_TRUE(nearColour(at(image, 60, yHigh), kWidgetPaper, 3));
    EXPECT_EQ(silhouette.accessibleName(), "Memory Used, last 24 hours");
    EXPECT_TRUE(silhouette.accessibleDescription().startsWith("average "));

    HistorySilhouette empty(*historySeries(PanelModule::memory), kNoMinutes, kWidgetBand, ChartStyle::filledLine, 40);
    empty.resize(240, 40);
    const QImage blank = render(empty, "silhouette-empty");
    EXPECT_TRUE(darker(at(blank, rect.left() + 1, rect.bottom() - 1), 60));
    EXPECT_TRUE(nearColour(at(blank, 120, 20), kWidgetPaper, 1));
    EXPECT_EQ(empty.accessibleDescription(), "No history yet.");
}

TEST_P(ChartWidgetFixture, CompositionBarFillsAtComputedPixels) {
    const QColor a(220, 20, 20), b(20, 60, 220);
    std::vector<CompositionSegment> segments{
        CompositionSegment("app", "App", std::nullopt, 4, a, false),
        CompositionSegment("wired", "Wired", std::nullopt, 4, b, false),
        CompositionSegment("free", "Free", std::nullopt, 8, QColor(), true),
    };
    StackedCompositionBar bar(segments, ChartValueFormat::decimal(0), "Memory", 10, true);
    bar.resize(240, bar.heightForWidth(240));
    const QImage image = render(bar, "composition");
    // App 0...60, Wired 60...120 (dividers at 59 and 119), then the track.
    EXPECT_TRUE(nearColour(at(image, 30, 5), a));
    EXPECT_TRUE(nearColour(at(image, 90, 5), b));
    EXPECT_TRUE(darker(at(image, 59.5, 5), 100));
    const QColor trackOverWhite = at(image, 180, 5);
    EXPECT_TRUE(nearColour(trackOverWhite, QColor(191, 191, 191), 6)) << trackOverWhite.name().toStdString();
    EXPECT_EQ(bar.accessibleName(), "Memory");
    EXPECT_EQ(bar.accessibleDescription(), "Total 16. App 4, 25%. Wired 4, 25%. Free 8, 50%");
    // The legend, inline at this width, puts its first chip under the bar.
    EXPECT_EQ(bar.legendForm(), CompositionBarModel::LegendForm::inlineFull);
    EXPECT_GT(bar.height(), 10 + 6);

    // Memory segments in the memory shades.
    MemorySnapshot memory;
    memory.appBytes = 4ull << 30;
    memory.wiredBytes = 2ull << 30;
    memory.compressedBytes = 1ull << 30;
    memory.cachedBytes = 3ull << 30;
    memory.freeBytes = 6ull << 30;
    StackedCompositionBar memoryBar(memorySegments(memory, Appearance::light), ChartValueFormat::Kind::memoryBytes,
                                    "Memory", 10, true);
    memoryBar.resize(200, memoryBar.heightForWidth(200));
    render(memoryBar, "composition-memory");
    EXPECT_EQ(memoryBar.height(), memoryBar.heightForWidth(200));
}

TEST_P(ChartWidgetFixture, CoreGridBarsAndCaptions) {
    std::vector<CPULoad> cores;
    std::vector<CoreKind> kinds;
    for (int i = 0; i < 4; ++i) {
        cores.push_back(CPULoad{0.2 * (i + 1), 0, 0, 0});
        kinds.push_back(CoreKind::performance);
    }
    for (int i = 0; i < 6; ++i) {
        cores.push_back(CPULoad{0.1, 0, 0.9, 0});
        kinds.push_back(CoreKind::efficiency);
    }
    CoreGrid grid(cores, kinds, kWidgetLine, 40, true);
    grid.resize(212, grid.height());
    const QImage image = render(grid, "core-grid");
    const auto tracks = grid.model().paths(QSizeF(212, 40)).tracks.toSubpathPolygons();
    ASSERT_EQ(tracks.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const QRectF track = tracks[i].boundingRect();
        const double load = CoreGridModel::load(cores[i]);
        const double fillTop = 40 - 40 * load;
        EXPECT_TRUE(nearColour(at(image, track.center().x(), (fillTop + 40) / 2), kWidgetLine));
        if (fillTop > 4) {
            // The track over white: black at 0.25.
            EXPECT_TRUE(nearColour(at(image, track.center().x(), fillTop / 2), QColor(191, 191, 191), 6));
        }
    }
    EXPECT_TRUE(grid.showsCaptions());
    EXPECT_GT(grid.height(), 40 + 4);
    bool ink = false;
    for (double x = 0; x < 60; x += 0.5) ink = ink || darker(at(image, x, 44 + 5), 150);
    EXPECT_TRUE(ink);
    EXPECT_EQ(grid.accessibleName(), "Per-core CPU utilisation");

    CoreGrid none(std::vector<CPULoad>{}, {}, kWidgetLine, 20, true);
    EXPECT_FALSE(none.showsCaptions());
    EXPECT_EQ(none.height(), 20);
    EXPECT_EQ(none.accessibleDescription(), "No per-core data");
}

INSTANTIATE_TEST_SUITE_P(Scales, ChartWidgetFixture, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace corvane
