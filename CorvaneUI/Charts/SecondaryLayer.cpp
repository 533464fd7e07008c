/*
 * Builds the second series' single stroked shape from its band plot, using a fixed width and a
 * faded tint.
 */
#include "CorvaneUI/Charts/SecondaryLayer.h"

namespace corvane {

std::vector<PlotShape> SecondaryLayer::shapes() const {
    if (plot.isEmpty()) return {};
    // The tint's own alpha is multiplied by 0.55, so an opaque tint paints at 55 percent.
    return {PlotShape{plot.strokeMarksPath(lineWidth, std::nullopt), Qt::NoBrush,
                      PlotShape::pen(QBrush(withOpacity(tint, opacity)), lineWidth, Qt::RoundCap, Qt::RoundJoin)}};
}

}  // namespace corvane
