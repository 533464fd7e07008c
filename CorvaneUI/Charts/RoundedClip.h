#pragma once

#include <QPainterPath>
#include <QRectF>

namespace corvane {

// A rectangle clipped to a rounded rectangle, as a path: the part of `rect` inside
// `rounded` (corner radius `radius`). Qt's path intersection goes wrong where the
// two outlines share an edge (it may return the whole rounded rectangle), so the
// shared edges are moved outward before intersecting, and a rectangle clear of
// the corners is returned as it is.
QPainterPath clipToRoundedRect(const QRectF& rect, const QRectF& rounded, qreal radius);

}  // namespace corvane
