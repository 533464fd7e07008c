#pragma once

#include <QPainterPath>
#include <QRectF>

namespace corvane {

// The geometry of a capacity bar: a capsule track across the whole rectangle and
// a capsule fill from the leading edge. A non-zero fraction never draws narrower
// than the bar is high (a round dot); zero draws no fill.
namespace CapacityBarLayout {

// Below 0 becomes 0, above 1 becomes 1; a value that is not a number becomes 0.
double clampedFraction(double fraction);
// max(fraction × width, height) for a fraction above 0, else 0, never beyond the track.
qreal fillWidth(double fraction, qreal width, qreal height);
QRectF trackRect(const QRectF& bounds);
// Empty (zero width) when nothing is filled.
QRectF fillRect(double fraction, const QRectF& bounds);
// A rectangle with fully rounded ends (radius half its height).
QPainterPath capsule(const QRectF& rect);
// Where the bar's pixels may differ between its fills at fractions `from` and
// `to`: the band the fill's rounded end sweeps, from the start of the narrower
// fill's end cap to the wider fill's end, a pixel wider on each side for the
// smoothed edge; the whole fill when either is a dot or empty (its caps differ
// at the start too). Empty when both fills are the same.
QRectF sweptBand(double from, double to, const QRectF& bounds);

}  // namespace CapacityBarLayout

}  // namespace corvane
