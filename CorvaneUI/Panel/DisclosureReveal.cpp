/*
 * Pure geometry for the top-down reveal, which the reveal view uses for its size hints.
 */
#include "CorvaneUI/Panel/DisclosureReveal.h"

namespace corvane {

namespace DisclosureReveal {

QSizeF sizeThatFits(std::optional<qreal> proposedWidth, std::optional<QSizeF> content, qreal fraction) {
    if (!content) return QSizeF(0, 0);
    const qreal width = proposedWidth ? *proposedWidth : content->width();
    // Only the height scales: content 200×80 at fraction 0.25 asks for 200×20.
    return QSizeF(width, fraction * content->height());
}

QRectF topFraction(const QRectF& rect, qreal fraction) {
    return QRectF(rect.x(), rect.y(), rect.width(), fraction * rect.height());
}

}  // namespace DisclosureReveal

}  // namespace corvane
