#pragma once

#include <QString>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// Small texts in compact charts that first shrink and only then get cut short:
// the scale a text is drawn at in the width it has, and what is left of it there.
struct ChartTextFit {
    qreal scale = 1;  // of the font size, between minimumScale and 1
    QString text;     // the text, elided when even the smallest size is too wide

    // `measure` measures at the full size. A width that is not positive leaves
    // nothing to draw.
    static ChartTextFit make(const QString& text, qreal available, const TextMeasure& measure,
                             qreal minimumScale = 0.7);

    bool operator==(const ChartTextFit&) const = default;
};

}  // namespace corvane
