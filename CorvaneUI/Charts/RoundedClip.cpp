/*
 * Clips a rectangle to a rounded rectangle. It returns a plain rectangle path when no corner is
 * involved and uses Qt path intersection otherwise.
 */
#include "CorvaneUI/Charts/RoundedClip.h"

#include <algorithm>

namespace corvane {

QPainterPath clipToRoundedRect(const QRectF& rect, const QRectF& rounded, qreal radius) {
    QPainterPath result;
    const QRectF inside = rect.normalized().intersected(rounded);
    if (inside.isEmpty()) return result;
    // The radius is limited to half the shorter side, so a 10-high rounded rectangle with radius 8
    // uses 5.
    const qreal r = std::clamp(radius, 0.0, std::min(rounded.width(), rounded.height()) / 2);
    // A rectangle lying wholly between the corner columns, or wholly between the corner rows, can
    // never reach a rounded corner.
    const bool clearOfCorners = r <= 0 ||
                                (inside.left() >= rounded.left() + r && inside.right() <= rounded.right() - r) ||
                                (inside.top() >= rounded.top() + r && inside.bottom() <= rounded.bottom() - r);
    if (clearOfCorners) {
        result.addRect(inside);
        return result;
    }
    // Every edge that lies on the rounded outline moves outward, so no edge of the
    // two paths coincides.
    QRectF widened = inside;
    // Each side pushed past the outline stays cut by the outline itself, so the result is
    // unchanged while no edges coincide.
    if (inside.left() <= rounded.left()) widened.setLeft(rounded.left() - 1);
    if (inside.right() >= rounded.right()) widened.setRight(rounded.right() + 1);
    if (inside.top() <= rounded.top()) widened.setTop(rounded.top() - 1);
    if (inside.bottom() >= rounded.bottom()) widened.setBottom(rounded.bottom() + 1);
    QPainterPath outline;
    outline.addRoundedRect(rounded, r, r);
    QPainterPath cut;
    cut.addRect(widened);
    return outline.intersected(cut);
}

}  // namespace corvane
