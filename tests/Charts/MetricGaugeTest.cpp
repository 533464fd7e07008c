/*
 * Checks the gauge model's dial geometry, fraction clamping, stroke shapes and spoken value, then
 * renders the widget and samples pixels on the dial. Every model is built through `gauge`, which
 * fixes the tint and label so that only fraction, style, caption and size vary. Expected dial
 * points come from `onDial`, which uses the same clockwise, y-down angle convention as the model.
 * `close` compares them to within 1e-6 on each axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "CorvaneUI/Charts/MetricGauge.h"
#include "CorvaneUI/Charts/MetricGaugeModel.h"
#include "tests/Charts/ChartWidgetTestSupport.h"
#include "tests/Support/FloatValues.h"

namespace corvane {
namespace {

using testing::kInf;
using testing::kNaN;

using Style = MetricGaugeModel::Style;
// One tint shared by every model and widget here, so fill strokes and rendered pixels can be
// compared against it.
const QColor kTint(200, 60, 20);

// Defaults to a 44-wide ring with a 4-wide line, giving a stroke-centre radius of 20 (44 / 2 - 4 /
// 2).
MetricGaugeModel gauge(double fraction, Style style = Style::ring, std::optional<std::string> caption = {},
                       qreal diameter = 44, qreal lineWidth = 4) {
    return MetricGaugeModel(fraction, kTint, "CPU usage", std::move(caption), style, diameter, lineWidth);
}

// A point on the dial: `degrees` clockwise from the positive x axis (y down).
QPointF onDial(QPointF centre, qreal radius, double degrees) {
    // Degrees become radians. With y pointing down, growing angles turn clockwise on screen, so
    // -90 is the top and 90 the bottom.
    const double a = degrees * std::numbers::pi / 180;
    return QPointF(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
}

// Tight per-axis tolerance for exact end points. Midpoints further down allow 0.5 instead, because
// arcs are drawn as Bézier curves.
bool close(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6; }

// The ring starts at the top and goes all the way round. The arc starts at lower left (135) and
// sweeps 270, ending at 405, which is 45 (lower right), so its bottom stays open.
TEST(MetricGaugeModel, StylesStartAndSweep) {
    EXPECT_EQ(MetricGaugeModel::startAngle(Style::ring), -90);
    EXPECT_EQ(MetricGaugeModel::sweepAngle(Style::ring), 360);
    EXPECT_EQ(MetricGaugeModel::startAngle(Style::arc), 135);
    EXPECT_EQ(MetricGaugeModel::sweepAngle(Style::arc), 270);
}

TEST(MetricGaugeModel, FractionIsClampedAndNonFiniteBecomesZero) {
    struct Case {
        double given;
        double stored;
    };
    // Non-finite input, +inf included, is stored as 0 rather than clamped to 1. EXPECT_EQ is
    // exact, so in-range values such as 0.426 must pass through unchanged.
    const Case cases[] = {{0.426, 0.426}, {0, 0}, {1, 1}, {1.5, 1}, {-0.2, 0}, {kNaN, 0}, {kInf, 0}, {-kInf, 0}};
    for (const Case& c : cases) EXPECT_EQ(gauge(c.given).fraction, c.stored) << c.given;
}

TEST(MetricGaugeModel, DialRunsClockwiseFromItsStart) {
    const QRectF rect(0, 0, 44, 44);
    const QPointF centre(22, 22);
    // 44 / 2 - 4 / 2 = 20, the centre line of the 4-wide stroke.
    const qreal radius = 22 - 2;  // half the side less half the line
    struct Case {
        const char* name;
        Style style;
        double fraction;
        double endDegrees;
    };
    // End angle is start + sweep × fraction. For the ring quarter, -90 + 90 = 0 (right). For the
    // arc half, 135 + 135 = 270 (top). For the full arc, 135 + 270 = 405, which is 45.
    const Case cases[] = {
        {"ring quarter ends at the right", Style::ring, 0.25, 0},
        {"ring half ends at the bottom", Style::ring, 0.5, 90},
        {"arc half ends at the top", Style::arc, 0.5, 270},
        {"arc full ends lower right", Style::arc, 1, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = MetricGaugeModel::dialPath(rect, MetricGaugeModel::startAngle(c.style),
                                                             MetricGaugeModel::sweepAngle(c.style), c.fraction, 4);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(close(path.pointAtPercent(0), onDial(centre, radius, MetricGaugeModel::startAngle(c.style))));
        // currentPosition is where the last path element ends, so this checks the end of the drawn
        // arc.
        EXPECT_TRUE(close(path.currentPosition(), onDial(centre, radius, c.endDegrees)));
        // Halfway along, the path is halfway round: clockwise, not the short way back.
        const double middle = MetricGaugeModel::startAngle(c.style) + MetricGaugeModel::sweepAngle(c.style) * c.fraction / 2;
        EXPECT_LT(QLineF(path.pointAtPercent(0.5), onDial(centre, radius, middle)).length(), 0.5);
    }
    // A full ring closes on itself.
    const QPainterPath ring = MetricGaugeModel::dialPath(rect, -90, 360, 1, 4);
    EXPECT_LT(QLineF(ring.currentPosition(), onDial(centre, radius, -90)).length(), 1e-6);
    // 2π × 20 ≈ 125.66. The looser 0.5 bound absorbs the curve approximation, while the end point
    // must still return to -90 within 1e-6.
    EXPECT_NEAR(ring.length(), 2 * std::numbers::pi * radius, 0.5);  // Bézier segments run a little long
}

TEST(MetricGaugeModel, NoRadiusNoPath) {
    struct Case {
        qreal diameter;
        qreal lineWidth;
        bool empty;
    };
    // A diameter equal to or below the line width leaves no positive radius, so nothing is drawn
    // (4/4, 3/4, 0/4, -10/2). At 5/4 the radius is 0.5 and a path exists.
    const Case cases[] = {{44, 4, false}, {4, 4, true}, {3, 4, true}, {0, 4, true}, {-10, 2, true}, {5, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.diameter << " / " << c.lineWidth);
        const auto model = gauge(0.5, Style::ring, std::nullopt, c.diameter, c.lineWidth);
        EXPECT_EQ(MetricGaugeModel::dialPath(model.bounds(), -90, 360, 0.5, c.lineWidth).isEmpty(), c.empty);
        // With no radius the model returns no shapes at all, not even the track.
        EXPECT_EQ(model.shapes(Appearance::light).empty(), c.empty);
    }
    // A fraction that is not a number never reaches the arc.
    EXPECT_TRUE(MetricGaugeModel::dialPath(QRectF(0, 0, 44, 44), -90, 360, kNaN, 4).isEmpty());
}

TEST(MetricGaugeModel, TrackAlwaysFillOnlyAboveZero) {
    struct Case {
        double fraction;
        std::size_t shapes;
    };
    // NaN is stored as 0, so it gets only the track. 1.5 is clamped to 1 and gets a fill. 0.01 is
    // enough for a fill.
    const Case cases[] = {{0, 1}, {kNaN, 1}, {0.01, 2}, {1.5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        const auto shapes = gauge(c.fraction).shapes(Appearance::dark);
        ASSERT_EQ(shapes.size(), c.shapes);
        // The track always comes first, so the fill paints over it.
        EXPECT_EQ(shapes[0].stroke.color(), Design::Palette::track(Appearance::dark));
        for (const PlotShape& s : shapes) {
            EXPECT_EQ(s.stroke.capStyle(), Qt::RoundCap);
            EXPECT_EQ(s.stroke.joinStyle(), Qt::MiterJoin);
            // Ten widths overall, as every chart stroke (Qt counts half of it).
            EXPECT_EQ(s.stroke.miterLimit(), PlotShape::pen(QBrush(kTint), 4, Qt::RoundCap, Qt::MiterJoin).miterLimit());
            EXPECT_EQ(s.stroke.widthF(), 4);
            EXPECT_EQ(s.stroke.style(), Qt::SolidLine);
        }
        if (c.shapes == 2) {
            EXPECT_EQ(shapes[1].stroke.color(), kTint);
        }
    }
}

TEST(MetricGaugeModel, SpokenValue) {
    MetricFormatter withSign;
    MetricFormatter withoutSign;
    withoutSign.showsPercentSign = false;
    // 0.426 rounds to 43. The formatter decides whether the percent sign is added.
    EXPECT_EQ(gauge(0.426).accessibilityValue(withSign), "43%");
    EXPECT_EQ(gauge(0.426).accessibilityValue(withoutSign), "43");
    EXPECT_EQ(gauge(kNaN).accessibilityValue(withSign), "0%");
    // When a caption is given, it is spoken instead of the percentage.
    EXPECT_EQ(gauge(0.4, Style::ring, "4 of 10").accessibilityValue(withSign), "4 of 10");
    // For the default 44 square with a 4-wide line, the caption box spans the full height and is
    // inset 6 on the left and right.
    EXPECT_EQ(gauge(0.4).captionArea(), QRectF(6, 0, 32, 44));
}

TEST(MetricGaugeWidget, PaintsTheFilledShareOnly) {
    // Creates the Qt application object the widgets need before any widget is built.
    qtTestApplication();
    // Rendering at both device scales checks that pixel probes in logical coordinates land on the
    // same marks.
    for (const qreal scale : {1.0, 2.0}) {
        MetricGauge ring(0.25, kTint, "CPU usage", std::string("25%"), Style::ring, 44, 4);
        const QImage image = ChartWidgetTest::render(ring, scale, Qt::white, "gauge-ring-" + std::to_string(int(scale)));
        const QPointF centre(22, 22);
        // 45 degrees into the fill (upper right) is tinted; the bottom is the track.
        EXPECT_TRUE(ChartWidgetTest::near(ChartWidgetTest::pixel(image, onDial(centre, 20, -45).x(),
                                                                 onDial(centre, 20, -45).y()), kTint, 30));
        // (22, 42) is the bottom of the ring, at centre 22 plus radius 20. It must show the track:
        // neither the tint nor the white background.
        const QColor bottom = ChartWidgetTest::pixel(image, 22, 42);
        EXPECT_FALSE(ChartWidgetTest::near(bottom, kTint, 60));
        EXPECT_FALSE(ChartWidgetTest::near(bottom, Qt::white, 10));
        EXPECT_EQ(ring.accessibleName(), "CPU usage");
        EXPECT_EQ(ring.accessibleDescription(), "25%");
    }
    // The arc leaves its bottom open.
    MetricGauge arc(1, kTint, "Memory pressure", std::nullopt, Style::arc, 44, 4);
    const QImage image = ChartWidgetTest::render(arc, 1, Qt::white, "gauge-arc");
    // The full arc skips the angles 45 to 135 around the bottom, so (22, 42) stays white. The top,
    // at 270, lies inside the sweep and is tinted.
    EXPECT_TRUE(ChartWidgetTest::near(ChartWidgetTest::pixel(image, 22, 42), Qt::white, 3));
    EXPECT_TRUE(ChartWidgetTest::near(ChartWidgetTest::pixel(image, 22, 2), kTint, 30));
    // The widget's size equals its diameter on both axes.
    EXPECT_EQ(arc.size(), QSize(44, 44));
    // Too small for a radius: nothing painted, the frame kept.
    MetricGauge tiny(0.5, kTint, "Tiny", std::nullopt, Style::ring, 4, 4);
    const QImage blank = ChartWidgetTest::render(tiny, 2, Qt::white, "gauge-tiny");
    EXPECT_EQ(tiny.size(), QSize(4, 4));
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x) ASSERT_EQ(blank.pixelColor(x, y), QColor(Qt::white));
}

}  // namespace
}  // namespace corvane
