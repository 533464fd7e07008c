/*
 * Builds the single dashed shape a chart without data shows, or no shape when the rectangle is not
 * finite.
 */
#include "CorvaneUI/Charts/EmptyBaseline.h"

#include "CorvaneUI/Charts/ChartPlot.h"

namespace corvane {

std::vector<PlotShape> EmptyBaseline::shapes(Appearance appearance) const {
    if (!isFiniteRect(rect)) return {};
    QPainterPath line;
    // A 1.5-wide stroke centred one pixel up spans from 1.75 to 0.25 above the bottom edge, so it
    // stays inside the rectangle.
    line.moveTo(rect.left(), rect.bottom() - 1);
    line.lineTo(rect.right(), rect.bottom() - 1);
    return {PlotShape{line, Qt::NoBrush,
                      PlotShape::dashedPen(Design::Palette::track(appearance), 1.5, 2, 4, Qt::RoundCap,
                                           Qt::MiterJoin)}};
}

}  // namespace corvane
