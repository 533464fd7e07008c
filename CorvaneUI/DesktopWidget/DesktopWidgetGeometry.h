#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetPlacement.h"

namespace corvane {

// The rules of the widget's pointer handling, dimming and content growth, as pure
// functions over y-up geometry, so the controller only applies their answers.
namespace DesktopWidgetGeometry {

inline constexpr double resizeEdgeZone = 6;
inline constexpr double proximityMargin = 8;
inline constexpr double alphaThreshold = 0.001;

enum class ResizeEdge { leading, trailing };

// What a left press at `windowX` (from the window's left edge) on a window `width`
// wide starts: a resize at an edge, else (none) a move.
std::optional<ResizeEdge> resizeEdge(double windowX, double width);

// The frame while an edge is dragged `dx` points from where the press was: the
// width clamped to the widget's limits, the other edge fixed, x and width rounded.
QRectF resizedFrame(ResizeEdge edge, const QRectF& startFrame, double dx, double height);
// The unrounded width of that step, which the card follows live.
double resizedWidth(ResizeEdge edge, double startWidth, double dx);

// The window origin while it is moved: where it was plus the pointer's travel,
// rounded to whole points.
QPointF movedOrigin(QPointF windowOrigin, QPointF pointerOrigin, QPointF pointer);

// The frame after the content's natural size became `size`: the edges named by the
// corner (for a free widget, those nearest the display's edges) stay where
// `anchorEdges` (the frame's right and top edges) say; without them the origin
// stays.
QRectF grownFrame(const QRectF& frame, const QSizeF& size, std::optional<QPointF> anchorEdges,
                  DesktopWidgetCorner corner, const std::vector<DisplayGeometry>& displays);

// Whether the held modifiers are exactly Alt and Super (the escape hatch).
bool isEscapeHatchChord(uint64_t flags);

// The alpha the widget should have now.
double targetAlpha(const DesktopWidgetSettings& settings, bool isPointerNear, bool isTemporarilyInteractive);

// The frame grown by the proximity margin on every side contains the pointer.
bool isNear(const QRectF& frame, QPointF pointer);

// The window level number of a depth, as the log lines give it.
int windowLevel(DesktopWidgetDepth depth);

// Log texts: a rectangle "(x, y, w, h)" and a point "(x, y)".
std::string rectText(const QRectF& rect);
std::string pointText(QPointF point);

}  // namespace DesktopWidgetGeometry

// What a new settings value changes on the widget's window, group by group, in
// the order they are applied. `previous` none = everything (a first application).
struct DesktopWidgetApplyPlan {
    bool depth = false;
    bool spaces = false;
    bool width = false;
    bool clickThrough = false;
    bool opacity = false;
    bool position = false;
    bool ordersFront = false;  // a new level or desktop behaviour needs the window raised again

    static DesktopWidgetApplyPlan make(const std::optional<DesktopWidgetSettings>& previous,
                                       const DesktopWidgetSettings& next, bool isInteracting);
    bool operator==(const DesktopWidgetApplyPlan&) const = default;
};

}  // namespace corvane
