#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QString>

#include "CorvaneUI/Charts/BandPlot.h"
#include "CorvaneUI/Charts/ChartCanvas.h"
#include "CorvaneUI/Charts/ChartPlot.h"
#include "CorvaneUI/Charts/EmptyBaseline.h"
#include "CorvaneUI/Charts/GridLayer.h"
#include "CorvaneUI/Charts/HistoryAxis.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

const QColor kTint(30, 110, 220);
const QColor kCanvasLine(200, 30, 30);
const QColor kCanvasPaper(Qt::white);

// Renders a canvas of the given logical size at `scale` over white, as the screen would.
class ChartCanvasFixture : public ::testing::Test {
protected:
    void SetUp() override { qtTestApplication(); }

    QImage render(const std::vector<PlotShape>& shapes, QSize size, qreal scale, const char* name) {
        ChartCanvas canvas;
        canvas.setAttribute(Qt::WA_DontShowOnScreen);
        canvas.resize(size);
        canvas.setShapes(shapes);
        canvas.show();
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(kCanvasPaper);
        canvas.render(&image);
        // Set CORVANE_CHART_PICTURES to a folder to look at what the test drew.
        if (const char* folder = std::getenv("CORVANE_CHART_PICTURES"))
            image.save(QString::fromUtf8(folder) + "/" + name + ".png");
        return image;
    }

    // The device pixel under a logical point.
    static QColor pixel(const QImage& image, double x, double y, qreal scale) {
        return image.pixelColor(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
    }
};

// Within a few levels of each channel: anti-aliasing never touches these probes, but
// blending may round.
bool canvasNear(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

TEST_F(ChartCanvasFixture, BandPlotAtScaleTwo) {
    // 50 samples: the first half at 0.25, the second at 0.75, on 0...1 in a 200 x 100 plot.
    SampleRing ring(50);
    for (int i = 0; i < 50; ++i) ring.append(i < 25 ? 0.25 : 0.75);
    const QRectF rect(0, 0, 200, 100);
    const BandPlot plot(rect, ChartScale(0, 1, false, false, 0.75), ring);
    ASSERT_EQ(plot.columns.size(), 50u);
    const std::vector<PlotShape> shapes{
        PlotShape{plot.filledBandPath(), QBrush(kTint), Qt::NoPen},
        PlotShape{plot.linePath(), Qt::NoBrush, PlotShape::pen(QBrush(kCanvasLine), 2, Qt::RoundCap, Qt::RoundJoin)},
    };
    const qreal scale = 2;
    const QImage image = render(shapes, QSize(200, 100), scale, "band-plot");
    ASSERT_EQ(image.size(), QSize(400, 200));

    struct Probe {
        int column;
        double dy;  // from the column's line, downwards
        QColor expected;
    };
    const Probe probes[] = {
        {10, 10, kTint}, {10, -10, kCanvasPaper}, {10, 0, kCanvasLine},  // low half: line at y 75
        {40, 10, kTint}, {40, -10, kCanvasPaper}, {40, 0, kCanvasLine},  // high half: line at y 25
        {3, 20, kTint},  {46, -20, kCanvasPaper},
    };
    for (const Probe& p : probes) {
        const double x = plot.x(p.column);
        const double y = plot.y(plot.columns[static_cast<std::size_t>(p.column)]->mean) + p.dy;
        const QColor got = pixel(image, x, y, scale);
        EXPECT_TRUE(canvasNear(got, p.expected)) << "column " << p.column << " dy " << p.dy << ": " << got.name().toStdString();
    }
}

TEST_F(ChartCanvasFixture, BarPlotAtScaleTwo) {
    // Ten columns of 20 logical pixels: bars 18.5 wide, gaps 1.5 wide (3 device pixels).
    SampleRing ring(10);
    for (int i = 0; i < 10; ++i) ring.append(0.1 * (i + 1));
    const QRectF rect(0, 0, 200, 100);
    const BandPlot plot(rect, ChartScale(0, 1, false, false, 1), ring);
    ASSERT_EQ(plot.columns.size(), 10u);
    const std::vector<PlotShape> shapes{PlotShape{plot.barPath(), QBrush(kTint), Qt::NoPen}};
    const qreal scale = 2;
    const QImage image = render(shapes, QSize(200, 100), scale, "bar-plot");

    for (int i = 0; i < 10; ++i) {
        const double left = 20.0 * i;
        const double top = plot.y(plot.columns[static_cast<std::size_t>(i)]->high);
        EXPECT_NEAR(top, 100 - 10 * (i + 1), 1e-4);  // samples are single precision
        EXPECT_TRUE(canvasNear(pixel(image, left + 9.25, top + 2, scale), kTint)) << "inside bar " << i;
        if (top >= 2) {
            EXPECT_TRUE(canvasNear(pixel(image, left + 9.25, top - 2, scale), kCanvasPaper)) << "above bar " << i;
        }
        // The middle device pixel of the gap after the bar.
        const QColor gap = image.pixelColor(static_cast<int>(2 * (left + 18.5)) + 1, 199);
        EXPECT_TRUE(canvasNear(gap, kCanvasPaper)) << "gap after bar " << i << ": " << gap.name().toStdString();
    }
}

TEST_F(ChartCanvasFixture, FullChartPicture) {
    // A day of minutes with a quiet night, a busy afternoon and an hour without samples,
    // drawn with every layer, for the eye; the probe checks the hole stays empty.
    std::vector<float> minima, averages, maxima;
    std::vector<uint16_t> counts;
    for (int m = 0; m < 1440; ++m) {
        const double base = 0.3 + 0.25 * std::sin(m / 1440.0 * 6.283) + 0.1 * std::sin(m / 37.0);
        const bool hole = m >= 600 && m < 660;
        minima.push_back(static_cast<float>(std::max(0.0, base - 0.08)));
        averages.push_back(static_cast<float>(base));
        maxima.push_back(static_cast<float>(std::min(1.0, base + 0.12)));
        counts.push_back(hole ? 0 : 30);
    }
    const MinuteSeries series(SeriesKey::cpuTotal, minima, averages, maxima, counts, {}, Date{});
    const QRectF rect(4, 4, 380, 110);
    const BandPlot plot(rect, ChartScale(0, 1, false, false, 1), series);
    ASSERT_EQ(plot.columns.size(), 380u);
    std::vector<PlotShape> shapes = GridLayer{rect, 4, false}.shapes(Appearance::light);
    shapes.push_back(PlotShape{BandPlot::timeGridPath(rect, HistoryAxis::marks), Qt::NoBrush,
                               PlotShape::pen(QBrush(withOpacity(Qt::black, 0.08)), 1, Qt::FlatCap, Qt::MiterJoin)});
    shapes.push_back(PlotShape{plot.bandPath(), QBrush(withOpacity(kTint, 0.24)), Qt::NoPen});
    shapes.push_back(PlotShape{plot.strokeMarksPath(1.5, plot.newestSampled()), Qt::NoBrush,
                               PlotShape::pen(QBrush(kTint), 1.5, Qt::RoundCap, Qt::RoundJoin)});
    const QImage image = render(shapes, QSize(388, 118), 2, "day-band");
    // The hour without samples (columns over minutes 600..659) holds no band.
    const int64_t holeColumn = plot.column(rect.left() + rect.width() * 630.0 / 1440.0);
    ASSERT_FALSE(plot.columns[static_cast<std::size_t>(holeColumn)].has_value());
    for (double y = rect.top() + 2; y < rect.bottom() - 2; y += 3) {
        const QColor got = pixel(image, plot.x(holeColumn) + 0.25, y, 2);
        EXPECT_TRUE(got.red() > 200 && got.green() > 200) << y << " " << got.name().toStdString();
    }
}

}  // namespace
}  // namespace corvane
