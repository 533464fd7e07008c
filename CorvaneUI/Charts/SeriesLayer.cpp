/*
 * Turns a ChartPlot into the shapes of one series. It counts the finite points and falls back to a
 * dashed level line and a newest-value dot when there are too few. Otherwise it builds the line
 * once and reuses it for the line and filled-line styles, while bars come from the plot's bar
 * path.
 */
#include "CorvaneUI/Charts/SeriesLayer.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

std::vector<PlotShape> SeriesLayer::shapes() const {
    const auto finiteCount = std::count_if(plot.points.begin(), plot.points.end(),
                                           [](double v) { return std::isfinite(v); });
    // No finite point, or a non-finite plot rectangle, gives no shapes at all.
    if (finiteCount == 0 || !isFiniteRect(plot.rect)) return {};

    if (finiteCount < Design::Chart::minimumPoints) {
        // Keeps the last finite value in order, so with the points 3, NaN, 5, NaN the dot sits at
        // 5's height.
        double newest = 0;
        for (double v : plot.points)
            if (std::isfinite(v)) newest = v;
        const double dotY = plot.y(newest);
        QPainterPath dot;
        // The dot is 4 across, centred on the right edge at the newest value's height.
        dot.addEllipse(QRectF(plot.rect.right() - 2, dotY - 2, 4, 4));
        return {
            PlotShape{plot.levelPath(), Qt::NoBrush,
                      PlotShape::dashedPen(withOpacity(tint, 0.45), lineWidth, 2, 3, Qt::FlatCap, Qt::MiterJoin)},
            PlotShape{dot, QBrush(tint), Qt::NoPen},
        };
    }

    const PlotShape line{plot.linePath(smoothed), Qt::NoBrush,
                         PlotShape::pen(QBrush(tint), lineWidth, Qt::RoundCap, Qt::RoundJoin)};
    switch (style) {
        case ChartStyle::line: return {line};
        case ChartStyle::filledLine: {
            std::vector<PlotShape> result;
            if (!line.built.isEmpty()) {
                // The area copies the line and closes along the bottom of the plot from right to
                // left, so the fill sits under the line.
                QPainterPath area = line.built;
                area.lineTo(plot.rect.right(), plot.rect.bottom());
                area.lineTo(plot.rect.left(), plot.rect.bottom());
                area.closeSubpath();
                // Unit coordinates of the layer, so the fade spans exactly the plot.
                const double h = std::max(size.height(), 1.0);
                QLinearGradient fade(0.5 * size.width(), plot.rect.top() / h * size.height(), 0.5 * size.width(),
                                     plot.rect.bottom() / h * size.height());
                fade.setColorAt(0, withOpacity(tint, 0.32));
                fade.setColorAt(1, withOpacity(tint, 0));
                result.push_back(PlotShape{area, QBrush(fade), Qt::NoPen});
            }
            // The line is pushed after the area so it paints on top of the fill.
            result.push_back(line);
            return result;
        }
        case ChartStyle::bars: return {PlotShape{plot.barPath(), QBrush(tint), Qt::NoPen}};
    }
    // Reached only for a style outside the listed enumerators.
    return {};
}

}  // namespace corvane
