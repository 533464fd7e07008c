/*
 * Clears the mask when the compositor blends translucency; otherwise masks the window to a rounded
 * rectangle of its own size.
 */
#include "CorvaneUI/Design/WindowShape.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace corvane::WindowShape {

void apply(QWidget& window, double cornerRadius, bool compositorBlends) {
    if (compositorBlends) {
        window.clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(window.rect()), cornerRadius, cornerRadius);
    // The curved outline becomes a polygon rounded to whole pixels.
    window.setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

}  // namespace corvane::WindowShape
