#include "CorvaneUI/Desktop/ScreenFrames.h"

#include <algorithm>
#include <cmath>

namespace corvane::ScreenFrames {

namespace {

QRectF usableArea(const QRectF& screenGeometry, const std::optional<QRectF>& workArea) {
    if (!workArea) return screenGeometry;
    const QRectF inside = screenGeometry.intersected(*workArea);
    // A work area that misses this screen says nothing about it.
    return inside.isEmpty() ? screenGeometry : inside;
}

bool near(qreal a, qreal b) { return std::abs(a - b) < 0.5; }

}  // namespace

QRectF visibleFrame(const QRectF& screenGeometry, const std::optional<QRectF>& workArea,
                    const std::optional<QRectF>& strip) {
    QRectF frame = usableArea(screenGeometry, workArea);
    if (strip && !strip->isEmpty() && strip->intersects(frame) && strip->top() <= frame.top() &&
        strip->bottom() > frame.top()) {
        // The strip holds the whole band it reserves, not only its own width.
        frame.setTop(std::min(strip->bottom(), frame.bottom()));
    }
    return frame;
}

QRectF stripFrame(const QRectF& primaryGeometry, const std::optional<QRectF>& workArea,
                  const std::optional<QRectF>& reserved, std::optional<qreal> othersTop, const QSizeF& size) {
    const QRectF area = usableArea(primaryGeometry, workArea);
    qreal top = area.top();
    if (othersTop) {
        const qreal lowest = std::max(primaryGeometry.top(), primaryGeometry.bottom() - size.height());
        top = std::clamp(*othersTop, primaryGeometry.top(), lowest);
    } else if (reserved && near(area.top(), reserved->bottom()) && reserved->top() >= primaryGeometry.top()) {
        top = reserved->top();
    }
    return QRectF(area.right() - size.width(), top, size.width(), size.height());
}

QRectF toBottomUp(const QRectF& rect, const QRectF& primaryGeometry) {
    return QRectF(rect.x(), primaryGeometry.top() + primaryGeometry.height() - (rect.y() + rect.height()),
                  rect.width(), rect.height());
}

QRectF fromBottomUp(const QRectF& rect, const QRectF& primaryGeometry) {
    // The same reflection: applying it twice gives the rectangle back.
    return toBottomUp(rect, primaryGeometry);
}

}  // namespace corvane::ScreenFrames
