#pragma once

#include <optional>

#include <QRectF>
#include <QSizeF>

namespace corvane {

// The top-down reveal of a section's details: the content keeps its natural
// layout, pinned at the top; the section reports `fraction` of the content's
// natural height to its parent and shows only that top part. The fraction is not
// clamped (an ease-out keeps it within 0...1).
namespace DisclosureReveal {

// The size the section asks for: the proposed width when there is one, else the
// content's own width; `fraction` of the content's natural height. No content:
// zero size.
QSizeF sizeThatFits(std::optional<qreal> proposedWidth, std::optional<QSizeF> content, qreal fraction);

// The visible part of a rectangle (y grows downwards): its top `fraction`.
QRectF topFraction(const QRectF& rect, qreal fraction);

}  // namespace DisclosureReveal

}  // namespace corvane
