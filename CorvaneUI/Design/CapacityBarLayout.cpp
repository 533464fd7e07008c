#include "CorvaneUI/Design/CapacityBarLayout.h"

#include <algorithm>
#include <cmath>

namespace corvane::CapacityBarLayout {

double clampedFraction(double fraction) {
    if (std::isnan(fraction)) return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

qreal fillWidth(double fraction, qreal width, qreal height) {
    const double f = clampedFraction(fraction);
    if (width <= 0) return 0;
    const qreal minimum = f > 0 ? height : 0;
    // A track narrower than the bar is high still holds the dot inside itself.
    return std::min(std::max(qreal(f) * width, minimum), width);
}

QRectF trackRect(const QRectF& bounds) { return bounds; }

QRectF fillRect(double fraction, const QRectF& bounds) {
    return QRectF(bounds.left(), bounds.top(), fillWidth(fraction, bounds.width(), bounds.height()),
                  bounds.height());
}

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    if (rect.width() <= 0 || rect.height() <= 0) return path;
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace corvane::CapacityBarLayout
