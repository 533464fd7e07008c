/*
 * Computes the gauge's geometry and text without a widget. The constructor clamps the fraction,
 * and startAngle and sweepAngle pick the arc for the style. dialPath turns those angles into a
 * circular arc inside a rectangle, and shapes builds the full-length track and then the partial
 * fill from it within the bounds square. captionArea gives the caption's room, and
 * accessibilityValue gives the spoken value.
 */
#include "CorvaneUI/Charts/MetricGaugeModel.h"

#include <algorithm>
#include <cmath>

namespace corvane {

MetricGaugeModel::MetricGaugeModel(double fraction_, QColor tint_, std::string label_,
                                   std::optional<std::string> caption_, Style style_, qreal diameter_,
                                   qreal lineWidth_)
    : fraction(clampedFraction(fraction_)),
      tint(tint_),
      style(style_),
      lineWidth(lineWidth_),
      diameter(diameter_),
      label(std::move(label_)),
      caption(std::move(caption_)) {}

double MetricGaugeModel::clampedFraction(double value) {
    // The finiteness test comes before clamping because std::clamp returns a NaN unchanged, since
    // every comparison with it is false.
    if (!std::isfinite(value)) return 0;
    return std::clamp(value, 0.0, 1.0);
}

// The ring starts at the top and goes all the way round. The arc starts at 135, lower left, and
// sweeps 270 to 405, lower right, which leaves the bottom quarter open.
double MetricGaugeModel::startAngle(Style style) { return style == Style::ring ? -90 : 135; }
double MetricGaugeModel::sweepAngle(Style style) { return style == Style::ring ? 360 : 270; }

QPainterPath MetricGaugeModel::dialPath(const QRectF& rect, double start, double sweep, double fraction,
                                        qreal lineWidth) {
    QPainterPath path;
    // With a diameter of 44 and a lineWidth of 4 the radius is 20, so the outer edge of the stroke
    // touches the edge of the square.
    const qreal radius = std::min(rect.width(), rect.height()) / 2 - lineWidth / 2;
    // The negated test also rejects a NaN radius.
    if (!(radius > 0) || !std::isfinite(sweep * fraction)) return path;
    const QRectF circle(rect.center().x() - radius, rect.center().y() - radius, 2 * radius, 2 * radius);
    // Qt counts angles counter-clockwise on screen: negate ours.
    path.arcMoveTo(circle, -start);
    path.arcTo(circle, -start, -sweep * fraction);
    return path;
}

std::vector<PlotShape> MetricGaugeModel::shapes(Appearance appearance) const {
    std::vector<PlotShape> result;
    const double start = startAngle(style);
    const double sweep = sweepAngle(style);
    auto stroke = [&](const QColor& color) {
        return PlotShape::pen(QBrush(color), lineWidth, Qt::RoundCap, Qt::MiterJoin);
    };
    // The full-length track decides whether anything draws: if the line is too wide for the
    // square, neither the track nor the fill appears.
    const QPainterPath track = dialPath(bounds(), start, sweep, 1, lineWidth);
    if (track.isEmpty()) return result;
    result.push_back(PlotShape{track, Qt::NoBrush, stroke(Design::Palette::track(appearance))});
    // A fraction of exactly 0 gives no fill shape, only the track.
    if (fraction > 0)
        result.push_back(PlotShape{dialPath(bounds(), start, sweep, fraction, lineWidth), Qt::NoBrush, stroke(tint)});
    return result;
}

QRectF MetricGaugeModel::captionArea() const {
    // With a lineWidth of 4 and a diameter of 44, the area runs from x 6 to 38, 32 wide, at the
    // full height.
    const qreal inset = lineWidth + 2;
    return QRectF(inset, 0, std::max<qreal>(diameter - 2 * inset, 0), diameter);
}

std::string MetricGaugeModel::accessibilityValue(const MetricFormatter& formatter) const {
    if (caption) return *caption;
    // The fraction goes to the formatter with 0 decimal places.
    return formatter.percent(fraction, 0);
}

}  // namespace corvane
