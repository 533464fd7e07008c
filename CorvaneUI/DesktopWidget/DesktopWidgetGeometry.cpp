/*
 * Implements the widget's geometry rules as pure functions of frames, pointer positions and
 * settings, plus the plan that says which setting groups a new settings value touches. The
 * controller calls these and applies their answers; nothing here holds state. Frames are y-up, so
 * a frame's top edge is y plus height.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetGeometry.h"

#include <algorithm>
#include <cmath>

#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

namespace DesktopWidgetGeometry {

namespace {

double clampWidth(double width) {
    return std::clamp(width, DesktopWidgetSettings::minimumWidth, DesktopWidgetSettings::maximumWidth);
}

// The level the platform gives its desktop window, kept so log lines keep their
// numbers; the wallpaper depth sits one above it.
constexpr int desktopWindowLevel = -2147483627;

}  // namespace

// Within 6 of either edge starts a resize; on a window 200 wide, x 196 is the trailing edge. The
// leading edge is tested first, so it wins where the two zones overlap.
std::optional<ResizeEdge> resizeEdge(double windowX, double width) {
    if (windowX <= resizeEdgeZone) return ResizeEdge::leading;
    if (windowX >= width - resizeEdgeZone) return ResizeEdge::trailing;
    return std::nullopt;
}

double resizedWidth(ResizeEdge edge, double startWidth, double dx) {
    // Dragging the trailing edge right grows the width; dragging the leading edge left (negative
    // dx) grows it too.
    return clampWidth(edge == ResizeEdge::trailing ? startWidth + dx : startWidth - dx);
}

QRectF resizedFrame(ResizeEdge edge, const QRectF& startFrame, double dx, double height) {
    const double width = resizedWidth(edge, startFrame.width(), dx);
    // A leading resize keeps the right edge: start x 100, width 200, dx -30 gives width 230 and x
    // 70.
    const double x = edge == ResizeEdge::trailing ? startFrame.x() : startFrame.x() + startFrame.width() - width;
    // Only x and width are rounded; y stays as it started and the height comes from the caller.
    return QRectF(std::round(x), startFrame.y(), std::round(width), height);
}

// Origin (100, 50), pointer from (10, 10) to (25.4, 4) gives (115, 44).
QPointF movedOrigin(QPointF windowOrigin, QPointF pointerOrigin, QPointF pointer) {
    return QPointF(std::round(windowOrigin.x() + pointer.x() - pointerOrigin.x()),
                   std::round(windowOrigin.y() + pointer.y() - pointerOrigin.y()));
}

QRectF grownFrame(const QRectF& frame, const QSizeF& size, std::optional<QPointF> anchorEdges,
                  DesktopWidgetCorner corner, const std::vector<DisplayGeometry>& displays) {
    double x = frame.x();
    double y = frame.y();
    const double w = size.width();
    const double h = size.height();
    // Without anchors the origin is kept, so the frame grows right and up.
    if (anchorEdges) {
        const double maxX = anchorEdges->x();
        const double maxY = anchorEdges->y();
        bool keepsRight = false;
        bool keepsTop = false;
        switch (corner) {
        // In y-up coordinates keeping the top means y = maxY - h; the bottom-left corner keeps x
        // and y as they are.
        case DesktopWidgetCorner::topLeft: keepsTop = true; break;
        case DesktopWidgetCorner::topRight: keepsRight = keepsTop = true; break;
        case DesktopWidgetCorner::bottomLeft: break;
        case DesktopWidgetCorner::bottomRight: keepsRight = true; break;
        case DesktopWidgetCorner::free: {
            const auto display = DesktopWidgetPlacement::displayContaining(frame, displays);
            if (display) {
                const QRectF& visible = display->visibleFrame;
                // A free widget keeps the edges nearest its display's visible frame: right of
                // centre keeps the right edge, above centre keeps the top.
                keepsRight = frame.center().x() > visible.center().x();
                keepsTop = frame.center().y() > visible.center().y();
            } else {
                // Off every display, only the top edge is held.
                keepsTop = true;
            }
            break;
        }
        }
        if (keepsRight) x = maxX - w;
        if (keepsTop) y = maxY - h;
    }
    return QRectF(x, y, w, h);
}

bool isEscapeHatchChord(uint64_t flags) {
    // Device-dependent bits are masked off, then the match must be exact, so Alt and Super plus
    // Shift do not count.
    return (flags & ModifierFlag::deviceIndependentMask) == (ModifierFlag::option | ModifierFlag::command);
}

double targetAlpha(const DesktopWidgetSettings& settings, bool isPointerNear, bool isTemporarilyInteractive) {
    // Full opacity whenever dimming is off, the pointer is near, or the widget is temporarily
    // interactive; otherwise the inactive opacity.
    if (!settings.dimsWhenInactive || isPointerNear || isTemporarilyInteractive) return settings.opacity;
    return settings.inactiveOpacity;
}

bool isNear(const QRectF& frame, QPointF pointer) {
    // The frame grows 8 on every side before the test, so a pointer just outside still counts as
    // near.
    return frame.adjusted(-proximityMargin, -proximityMargin, proximityMargin, proximityMargin).contains(pointer);
}

int windowLevel(DesktopWidgetDepth depth) {
    switch (depth) {
    case DesktopWidgetDepth::aboveEverything: return 1000;
    case DesktopWidgetDepth::withWindows: return 3;
    case DesktopWidgetDepth::wallpaper: return desktopWindowLevel + 1;
    }
    // Reached only for a value outside the three named depths.
    return 3;
}

std::string rectText(const QRectF& r) {
    return "(" + WindowLog::number(r.x()) + ", " + WindowLog::number(r.y()) + ", " + WindowLog::number(r.width()) +
           ", " + WindowLog::number(r.height()) + ")";
}

std::string pointText(QPointF p) { return "(" + WindowLog::number(p.x()) + ", " + WindowLog::number(p.y()) + ")"; }

}  // namespace DesktopWidgetGeometry

DesktopWidgetApplyPlan DesktopWidgetApplyPlan::make(const std::optional<DesktopWidgetSettings>& previous,
                                                    const DesktopWidgetSettings& next, bool isInteracting) {
    DesktopWidgetApplyPlan plan;
    const bool first = !previous.has_value();
    // Compares one member through a pointer to member; with no previous settings every group
    // counts as changed.
    const auto changed = [&](auto member) { return first || (*previous).*member != next.*member; };
    plan.depth = changed(&DesktopWidgetSettings::depth);
    plan.spaces = changed(&DesktopWidgetSettings::showsOnAllSpaces);
    // Width and position are held back while the user drags, so the settings do not fight the
    // pointer.
    plan.width = changed(&DesktopWidgetSettings::width) && !isInteracting;
    plan.clickThrough = changed(&DesktopWidgetSettings::isClickThrough) ||
                        changed(&DesktopWidgetSettings::dimsWhenInactive);
    plan.opacity = changed(&DesktopWidgetSettings::opacity) || changed(&DesktopWidgetSettings::inactiveOpacity) ||
                   changed(&DesktopWidgetSettings::dimsWhenInactive);
    // Position depends on width too, since corner placement uses the frame's size.
    plan.position = (changed(&DesktopWidgetSettings::corner) || changed(&DesktopWidgetSettings::originX) ||
                     changed(&DesktopWidgetSettings::originY) || changed(&DesktopWidgetSettings::width)) &&
                    !isInteracting;
    // A first application, a new depth or a new spaces behaviour raises the window again.
    plan.ordersFront = first || plan.depth || plan.spaces;
    return plan;
}

}  // namespace corvane
