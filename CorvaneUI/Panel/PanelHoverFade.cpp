/*
 * Paints the hover highlight as the track colour with its alpha scaled by the level. It draws a
 * plain rectangle when the radius is 0 or less and a rounded one otherwise.
 */
#include "CorvaneUI/Panel/PanelHoverFade.h"

#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

void PanelHoverFade::paint(QPainter& painter, const QRectF& area, qreal radius, qreal level, Appearance appearance) {
    if (level <= 0) return;
    QColor fill = Design::Palette::track(appearance);
    // A level of 0.5 halves the track colour's own alpha.
    fill.setAlphaF(static_cast<float>(fill.alphaF() * level));
    if (radius <= 0) {
        painter.fillRect(area, fill);
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    painter.fillPath(shape, fill);
}

}  // namespace corvane
