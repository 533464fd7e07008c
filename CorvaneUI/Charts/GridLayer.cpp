/*
 * Turns the grid path for the layer's rectangle and divisions into one unfilled shape stroked with
 * a one-pixel flat-capped pen, so all lines share one shape.
 */
#include "CorvaneUI/Charts/GridLayer.h"

#include "CorvaneUI/Charts/ChartPlot.h"

namespace corvane {

std::vector<PlotShape> GridLayer::shapes(Appearance appearance) const {
    const QColor color = withOpacity(Design::Palette::primaryText(appearance), Design::Chart::gridOpacity);
    return {PlotShape{ChartPlot::gridPath(rect, divisions, interiorOnly), Qt::NoBrush,
                      PlotShape::pen(QBrush(color), 1, Qt::FlatCap, Qt::MiterJoin)}};
}

}  // namespace corvane
