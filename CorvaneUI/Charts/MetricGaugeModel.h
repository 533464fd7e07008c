#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// One fraction as a circular dial: a full ring from the top, or a 270-degree arc
// open at the bottom, filled in a tint over a neutral track, with an optional
// caption in the middle. Angles are in degrees from the positive x axis towards
// positive y, which points down on screen: growing angles run clockwise.
struct MetricGaugeModel {
    enum class Style { ring, arc };

    double fraction = 0;  // 0...1
    QColor tint;
    Style style = Style::ring;
    qreal lineWidth = 4;
    qreal diameter = 44;
    std::string label;
    std::optional<std::string> caption;

    // A finite fraction clamped to 0...1; NaN and the infinities become 0.
    MetricGaugeModel(double fraction, QColor tint, std::string label, std::optional<std::string> caption,
                     Style style, qreal diameter, qreal lineWidth);

    static double clampedFraction(double fraction);
    static double startAngle(Style style);  // ring -90, arc 135
    static double sweepAngle(Style style);  // ring 360, arc 270

    // The arc for a rectangle: around its centre with radius min(w, h) / 2 -
    // lineWidth / 2, from `start` over `sweep` x `fraction` degrees clockwise;
    // empty when the radius is 0 or less.
    static QPainterPath dialPath(const QRectF& rect, double start, double sweep, double fraction, qreal lineWidth);

    // The square the gauge occupies.
    QRectF bounds() const { return QRectF(0, 0, diameter, diameter); }
    // The track, then the fill when the fraction is above 0: round caps, miter
    // joins with limit 10.
    std::vector<PlotShape> shapes(Appearance appearance) const;
    // Where the caption may go: the square less lineWidth + 2 on each side.
    QRectF captionArea() const;

    // The spoken value: the caption, else the fraction as a whole percent.
    std::string accessibilityValue(const MetricFormatter& formatter) const;

    static constexpr qreal minimumCaptionScale = 0.7;

    bool operator==(const MetricGaugeModel&) const = default;
};

}  // namespace corvane
