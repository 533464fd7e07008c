#include "CorvaneUI/Charts/ChartTextFit.h"

#include <algorithm>
#include <cmath>

namespace corvane {

ChartTextFit ChartTextFit::make(const QString& text, qreal available, const TextMeasure& measure,
                                qreal minimumScale) {
    if (!(available > 0)) return {minimumScale, QString()};
    const qreal natural = measure.width(text);
    if (natural <= available) return {1, text};
    const qreal scale = std::max(minimumScale, available / natural);
    if (natural * scale <= available + 1e-9) return {scale, text};
    // At the smallest size the text is still too wide: cut it at the width that
    // size leaves, measured at full size.
    return {minimumScale, measure.elided(text, available / minimumScale)};
}

}  // namespace corvane
