#include "CorvaneUI/DesktopWidget/DesktopWidgetPlacement.h"

#include <algorithm>
#include <cmath>

namespace corvane::DesktopWidgetPlacement {

namespace {

// The rectangles here are y-up: x(), y() is the bottom-left corner, and the
// far edges are written out as x + width and y + height so that none of Qt's
// top/bottom names (which assume y down) can mislead.
double maxX(const QRectF& r) { return r.x() + r.width(); }
double maxY(const QRectF& r) { return r.y() + r.height(); }

// One axis of clamp(): as far towards `start` as the frame allows, never past
// the area's far end, and never before its start (that wins when the frame is
// longer than the area). std::round takes halves away from zero.
double clampAxis(double start, double length, double areaStart, double areaEnd) {
    const double farthest = std::max(areaEnd - length, areaStart);
    const double wanted = std::max(start, areaStart);
    return std::round(std::min(farthest, wanted));
}

constexpr DesktopWidgetCorner snapOrder[] = {DesktopWidgetCorner::topLeft, DesktopWidgetCorner::topRight,
                                             DesktopWidgetCorner::bottomLeft, DesktopWidgetCorner::bottomRight};

}  // namespace

std::optional<DisplayGeometry> displayContaining(const QRectF& rect, const std::vector<DisplayGeometry>& displays) {
    std::optional<DisplayGeometry> best;
    double bestArea = 0;
    for (const auto& display : displays) {
        const QRectF overlap = rect.intersected(display.frame);
        if (overlap.isEmpty()) continue;
        const double area = overlap.width() * overlap.height();
        if (!(area > 0)) continue;
        // Strictly larger only: on a tie the display listed first keeps it.
        if (!best || area > bestArea) {
            best = display;
            bestArea = area;
        }
    }
    return best;
}

QRectF clamp(const QRectF& frame, const QRectF& visible) {
    const double x = clampAxis(frame.x(), frame.width(), visible.x(), maxX(visible));
    const double y = clampAxis(frame.y(), frame.height(), visible.y(), maxY(visible));
    return QRectF(x, y, frame.width(), frame.height());
}

QRectF cornerFrame(DesktopWidgetCorner corner, const QSizeF& size, const QRectF& visible, double margin) {
    const double w = size.width();
    const double h = size.height();
    const double left = visible.x() + margin;
    const double right = maxX(visible) - w - margin;
    const double bottom = visible.y() + margin;
    const double top = maxY(visible) - h - margin;
    QPointF origin;
    switch (corner) {
    case DesktopWidgetCorner::topLeft:
        origin = QPointF(left, top);
        break;
    case DesktopWidgetCorner::bottomLeft:
        origin = QPointF(left, bottom);
        break;
    case DesktopWidgetCorner::bottomRight:
        origin = QPointF(right, bottom);
        break;
    case DesktopWidgetCorner::topRight:
    case DesktopWidgetCorner::free:
        origin = QPointF(right, top);
        break;
    }
    return clamp(QRectF(origin, size), visible);
}

DesktopWidgetCorner snapCorner(const QRectF& frame, const QRectF& visible, double margin, double snapDistance) {
    for (const DesktopWidgetCorner corner : snapOrder) {
        const QRectF target = cornerFrame(corner, frame.size(), visible, margin);
        const double distance = std::hypot(target.x() - frame.x(), target.y() - frame.y());
        if (distance <= snapDistance) return corner;
    }
    return DesktopWidgetCorner::free;
}

QRectF resolvedFrame(DesktopWidgetCorner corner, std::optional<QPointF> savedOrigin, const QSizeF& size,
                     const std::vector<DisplayGeometry>& displays, std::optional<QRectF> currentFrame,
                     double margin) {
    if (displays.empty()) return QRectF(savedOrigin.value_or(QPointF(0, 0)), size);
    const QRectF first = displays.front().visibleFrame;
    if (corner != DesktopWidgetCorner::free) {
        QRectF visible = first;
        if (currentFrame) {
            if (const auto display = displayContaining(*currentFrame, displays)) visible = display->visibleFrame;
        }
        return cornerFrame(corner, size, visible, margin);
    }
    if (savedOrigin) {
        const QRectF saved(*savedOrigin, size);
        if (const auto display = displayContaining(saved, displays)) return clamp(saved, display->visibleFrame);
    }
    // No saved place, or one on no attached display: the primary display's top right.
    return cornerFrame(DesktopWidgetCorner::topRight, size, first, margin);
}

std::optional<QPointF> savedOrigin(const DesktopWidgetSettings& settings) {
    if (!settings.originX || !settings.originY) return std::nullopt;
    if (!std::isfinite(*settings.originX) || !std::isfinite(*settings.originY)) return std::nullopt;
    return QPointF(*settings.originX, *settings.originY);
}

}  // namespace corvane::DesktopWidgetPlacement
