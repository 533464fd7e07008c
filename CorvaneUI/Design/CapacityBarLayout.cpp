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

QRectF sweptBand(double from, double to, const QRectF& bounds) {
    const qreal a = fillWidth(from, bounds.width(), bounds.height());
    const qreal b = fillWidth(to, bounds.width(), bounds.height());
    if (a == b) return {};
    const qreal narrower = std::min(a, b);
    // A fill narrower than the bar is high has smaller caps at both ends; one at
    // least as wide has the same left cap and body as any wider one.
    const qreal left = narrower < bounds.height() ? 0 : narrower - bounds.height() / 2;
    const qreal right = std::max(a, b);
    return QRectF(bounds.left() + left - 1, bounds.top(), right - left + 2, bounds.height());
}

}  // namespace corvane::CapacityBarLayout
