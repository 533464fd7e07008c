#pragma once

#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "CorvaneKit/Settings/DesktopWidgetSettings.h"

namespace corvane {

// One display as the widget places itself on it, in y-up screen geometry (origin
// at the bottom left of the primary display, y growing up): the whole frame and
// the part not covered by the status strip, docks and panels.
struct DisplayGeometry {
    QRectF frame;
    QRectF visibleFrame;

    bool operator==(const DisplayGeometry&) const = default;
};

// The widget's placement geometry: pure functions over y-up rectangles. "Top"
// is the larger y.
namespace DesktopWidgetPlacement {

inline constexpr double margin = 16;
inline constexpr double snapDistance = 32;

// The display whose frame (not its visible frame) overlaps `rect` the most; the
// earlier display wins a tie; none when no overlap has a positive area.
std::optional<DisplayGeometry> displayContaining(const QRectF& rect, const std::vector<DisplayGeometry>& displays);

// `frame` moved (never resized) into `visible`, each coordinate rounded to whole
// points with halves away from zero; a frame larger than the area ends at its
// left (or bottom) edge.
QRectF clamp(const QRectF& frame, const QRectF& visible);

// The frame of `size` in `corner` of `visible`, inset by `margin`, clamped into
// `visible`; `free` is placed as `topRight`.
QRectF cornerFrame(DesktopWidgetCorner corner, const QSizeF& size, const QRectF& visible, double margin);

// The first of topLeft, topRight, bottomLeft, bottomRight whose corner frame's
// origin lies within `snapDistance` of `frame`'s origin; `free` when none does.
DesktopWidgetCorner snapCorner(const QRectF& frame, const QRectF& visible, double margin, double snapDistance);

// Where the widget goes for a corner or a saved free origin.
QRectF resolvedFrame(DesktopWidgetCorner corner, std::optional<QPointF> savedOrigin, const QSizeF& size,
                     const std::vector<DisplayGeometry>& displays, std::optional<QRectF> currentFrame,
                     double margin);

// The saved free origin of the settings: both coordinates present and finite.
std::optional<QPointF> savedOrigin(const DesktopWidgetSettings& settings);

}  // namespace DesktopWidgetPlacement

}  // namespace corvane
