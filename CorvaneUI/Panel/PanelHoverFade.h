#pragma once

#include <QRectF>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/HoverFade.h"

class QPainter;

namespace corvane {

// The hover highlight of a panel control: the hover level, painted as the track
// fill at that level.
class PanelHoverFade : public HoverFade {
    Q_OBJECT
public:
    using HoverFade::HoverFade;

    // Fills `area` (rounded by `radius` when above 0) with the track fill at
    // `level`; nothing at level 0.
    static void paint(QPainter& painter, const QRectF& area, qreal radius, qreal level, Appearance appearance);
};

}  // namespace corvane
