/*
 * Shades the columns of a band plot whose mean reaches the threshold, as one unstroked path in a
 * faint primary-text colour.
 */
#include "CorvaneUI/Charts/ShadeLayer.h"

namespace corvane {

std::vector<PlotShape> ShadeLayer::shapes(Appearance appearance) const {
    // A column whose mean is exactly 0.5 is shaded.
    QPainterPath spans = plot.spanPath([](const BandColumn& column) { return column.mean >= threshold; });
    if (spans.isEmpty()) return {};
    return {PlotShape{std::move(spans), QBrush(withOpacity(Design::Palette::primaryText(appearance), opacity)),
                      Qt::NoPen}};
}

}  // namespace corvane
