#include "CorvaneUI/Design/TextMeasure.h"

#include <QFontMetricsF>

namespace corvane {

QString TextMeasure::elided(const QString& text, qreal available) const {
    if (width(text) <= available) return text;
    const QString ellipsis = QStringLiteral("…");
    for (qsizetype n = text.size() - 1; n >= 0; --n) {
        const QString candidate = text.left(n) + ellipsis;
        if (width(candidate) <= available) return candidate;
    }
    return {};
}

qreal FontTextMeasure::width(const QString& text) const { return QFontMetricsF(font_).horizontalAdvance(text); }

qreal FontTextMeasure::lineHeight() const { return QFontMetricsF(font_).height(); }

QString FontTextMeasure::elided(const QString& text, qreal available) const {
    return QFontMetricsF(font_).elidedText(text, Qt::ElideRight, available);
}

}  // namespace corvane
