/*
 * Derives the chart drawing rectangle from an area size, and draws uses that rectangle to decide
 * whether anything is painted.
 */
#include "CorvaneUI/Charts/PlotArea.h"

#include <algorithm>

namespace corvane::PlotArea {

QRectF plotRect(QSizeF size) {
    // A 100 x 30 area gives x 2 to 98 and y 2 to 30, and sizes smaller than the insets clamp to 0.
    return QRectF(2, 2, std::max<qreal>(size.width() - 4, 0), std::max<qreal>(size.height() - 2, 0));
}

bool draws(QSizeF size) {
    const QRectF rect = plotRect(size);
    return rect.width() > 1 && rect.height() > 1;
}

}  // namespace corvane::PlotArea
