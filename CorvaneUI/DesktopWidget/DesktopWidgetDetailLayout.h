#pragma once

#include <QRectF>
#include <QRegion>
#include <QString>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// One detail line of a widget module: the label at the leading edge, cut with an
// ellipsis at its end when space runs short, and the value whole at the trailing
// edge; between them the row's spacing on both sides of a spacer of at least 6.
struct DesktopWidgetDetailLayout {
    static constexpr qreal spacing = 12;
    static constexpr qreal minimumSpacer = 6;
    static constexpr qreal minimumGap = spacing + minimumSpacer + spacing;

    QRectF labelRect;
    QRectF valueRect;
    QString labelText;  // elided to fit
    qreal height = 0;

    static DesktopWidgetDetailLayout make(const QString& label, const QString& value, qreal width,
                                          const TextMeasure& labelMeasure, const TextMeasure& valueMeasure);
    // One line of the taller of the two texts.
    static qreal lineHeight(const TextMeasure& labelMeasure, const TextMeasure& valueMeasure);

    bool operator==(const DesktopWidgetDetailLayout&) const = default;
};

// A row's repainted region in the coordinates of a line drawn `top` lower in
// it: whole pixels only, so it reaches the pixel both sides of a fractional move.
QRegion repaintedInLine(const QRegion& repainted, qreal top);

}  // namespace corvane
