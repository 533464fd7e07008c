#pragma once

#include <QRectF>

#include "CorvaneUI/Design/DesignTokens.h"

class QPainter;

namespace corvane {

// The ring the settings list's own controls draw while they have the keyboard
// focus (SettingsControlsModel::focusRingColor and focusRingRect).
namespace FocusRing {

// Draws the ring just inside `face`, rounded by `radius` as the face is.
void paint(QPainter& painter, const QRectF& face, qreal radius, Appearance appearance);

}  // namespace FocusRing

}  // namespace corvane
