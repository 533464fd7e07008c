#pragma once

#include <QRectF>
#include <QSizeF>

namespace corvane {

// The plot area every chart draws its marks in: the drawing rectangle inside an
// area of a given size, 2 clear on the left, right and top and none at the
// bottom, so the baseline sits on the lower edge.
namespace PlotArea {

QRectF plotRect(QSizeF size);
// Whether an area of this size draws at all: its rectangle is wider and taller than 1.
bool draws(QSizeF size);

}  // namespace PlotArea

}  // namespace corvane
