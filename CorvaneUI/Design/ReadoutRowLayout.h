#pragma once

#include <QRectF>
#include <QString>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// One label/value line: the label on the left, elided at its end when space runs
// short, the value whole on the right. Between them the row's spacing (12) on both
// sides of a spacer of at least 8.
struct ReadoutRowLayout {
    static constexpr qreal spacing = 12;
    static constexpr qreal minimumSpacer = 8;
    static constexpr qreal minimumGap = spacing + minimumSpacer + spacing;
    static constexpr double dimmedOpacity = 0.5;

    QRectF labelRect;
    QRectF valueRect;
    QString labelText;  // elided to fit
    qreal height = 0;

    static ReadoutRowLayout make(const QString& label, const QString& value, qreal width,
                                 const TextMeasure& labelMeasure, const TextMeasure& valueMeasure);
    // The natural width: both texts whole with the smallest gap.
    static qreal idealWidth(const QString& label, const QString& value, const TextMeasure& labelMeasure,
                            const TextMeasure& valueMeasure);
};

}  // namespace corvane
