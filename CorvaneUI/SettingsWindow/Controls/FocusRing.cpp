/*
 * Draws a rounded keyboard-focus ring inset from a control's face.
 */
#include "CorvaneUI/SettingsWindow/Controls/FocusRing.h"

#include <algorithm>

#include <QPainter>
#include <QPen>

#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

namespace corvane::FocusRing {

namespace M = SettingsControlsModel;

// The corner shrinks by half the pen width to follow the face's curve, and never goes below 0.
// save/restore keeps the caller's pen and brush.
void paint(QPainter& painter, const QRectF& face, qreal radius, Appearance appearance) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(M::focusRingColor(appearance), M::focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = M::focusRingWidth / 2;
    const qreal corner = std::max<qreal>(radius - inset, 0);
    painter.drawRoundedRect(M::focusRingRect(face), corner, corner);
    painter.restore();
}

}  // namespace corvane::FocusRing
