#pragma once

#include <vector>

#include <QColor>

namespace corvane {

// The shades of a composition chart.
namespace ChartPalette {

// `count` shades of one colour, from fully opaque down to 0.28 of its opacity,
// evenly spaced; one shade is the colour itself, none for a count below 1.
std::vector<QColor> composition(const QColor& color, int count);

}  // namespace ChartPalette

}  // namespace corvane
