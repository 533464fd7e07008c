/*
 * Spreads one colour into evenly faded shades, one per composition segment.
 */
#include "CorvaneUI/Charts/ChartPalette.h"

namespace corvane::ChartPalette {

std::vector<QColor> composition(const QColor& color, int count) {
    if (count <= 0) return {};
    if (count == 1) return {color};
    std::vector<QColor> shades;
    shades.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The opacity factor falls linearly from 1 to 0.28 and scales the colour's own alpha. For
        // a count of 3 the factors are 1, 0.64 and 0.28.
        const double opacity = 1 + (i * -0.72) / (count - 1);
        QColor shade = color;
        shade.setAlphaF(static_cast<float>(color.alphaF() * opacity));
        shades.push_back(shade);
    }
    return shades;
}

}  // namespace corvane::ChartPalette
