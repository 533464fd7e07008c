#pragma once

#include <optional>

#include <QRectF>
#include <QSizeF>

namespace corvane {

// Screen geometry the desktop seam computes itself, because Qt's answers do not
// hold on X11: a screen's visible frame, where the status strip goes, and the
// conversion between Qt's top-left coordinates and the bottom-up screen
// coordinates that panel and widget placement keep (origin at the bottom left of
// the primary screen, y growing up). Pure functions over QRectF.
namespace ScreenFrames {

// The screen's geometry intersected with the desktop's work area (the whole
// geometry when there is none, or when the two do not meet), without a strip
// that reaches down from the top edge: the frame then starts under the strip.
QRectF visibleFrame(const QRectF& screenGeometry, const std::optional<QRectF>& workArea,
                    const std::optional<QRectF>& strip);

// Where a strip of `size` goes: the top right of the primary screen's visible
// frame as it would be without the strip itself. The work area gives the right
// edge; the strip's own reservation is in its top, so the top comes from
// `othersTop`, the lowest edge other windows reserve from the top, when the
// desktop lists its windows: the strip goes right under it. Without that list,
// `reserved` (the band the strip holds now) tells its own reservation apart: a
// work area that begins exactly under that band was pushed there by the strip.
QRectF stripFrame(const QRectF& primaryGeometry, const std::optional<QRectF>& workArea,
                  const std::optional<QRectF>& reserved, std::optional<qreal> othersTop, const QSizeF& size);

// Qt's global rectangle in bottom-up coordinates, and back.
QRectF toBottomUp(const QRectF& rect, const QRectF& primaryGeometry);
QRectF fromBottomUp(const QRectF& rect, const QRectF& primaryGeometry);

}  // namespace ScreenFrames

}  // namespace corvane
