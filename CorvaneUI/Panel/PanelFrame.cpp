#include "CorvaneUI/Panel/PanelFrame.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace PanelFrame {

// Note on y-up rectangles held in QRectF: x() and y() are the origin (left and
// bottom edges), so "minY" is y() and "maxY" is y() + height(). QRectF's own
// top()/bottom() name the y-down edges and are not used for y-up geometry here.
namespace {
qreal minY(const QRectF& r) { return r.y(); }
qreal maxY(const QRectF& r) { return r.y() + r.height(); }
qreal minX(const QRectF& r) { return r.x(); }
qreal maxX(const QRectF& r) { return r.x() + r.width(); }
}  // namespace

std::optional<PanelScreen> screenContaining(const QRectF& rect, const std::vector<PanelScreen>& screens) {
    for (const auto& s : screens) {
        if (s.frame.intersects(rect)) return s;
    }
    return std::nullopt;
}

std::optional<PanelScreen> chooseScreen(const std::optional<PanelScreen>& given, const std::optional<QRectF>& anchor,
                                        const std::vector<PanelScreen>& screens) {
    if (given) return given;
    if (anchor) {
        if (auto s = screenContaining(*anchor, screens)) return s;
    }
    if (!screens.empty()) return screens.front();
    return std::nullopt;
}

QRectF target(QSizeF fitting, const std::optional<QRectF>& anchor, const QRectF& v) {
    const qreal w = fitting.width();
    const qreal h = fitting.height();
    const qreal available =
        anchor ? (minY(*anchor) - anchorGap) - (minY(v) + screenMargin) : v.height() - 2 * screenMargin;
    qreal height = available <= minimumRoom ? std::min(h, minimumRoom) : std::min(h, available);
    height = std::ceil(height);
    qreal x = 0;
    qreal top = 0;
    if (anchor) {
        x = anchor->center().x() - w / 2;
        top = minY(*anchor);
    } else {
        x = maxX(v) - w - screenMargin;
        top = maxY(v);
    }
    // The gap under the anchor is 6 pixels; the clamps below keep 8 to the edges.
    qreal y = top - height - anchorGap;
    x = std::max(x, minX(v) + screenMargin);
    x = std::min(x, std::max(maxX(v) - w - screenMargin, minX(v) + screenMargin));
    y = std::max(y, minY(v) + screenMargin);
    y = std::min(y, std::max(maxY(v) - height - screenMargin, minY(v) + screenMargin));
    return QRectF(std::round(x), std::round(y), w, height);
}

QRectF target(QSizeF fitting, const std::optional<QRectF>& anchor, const std::optional<PanelScreen>& given,
              const std::vector<PanelScreen>& screens, const QRectF& current) {
    const auto screen = chooseScreen(given, anchor, screens);
    if (!screen) return current;
    return target(fitting, anchor, screen->visibleFrame);
}

}  // namespace PanelFrame

}  // namespace corvane
