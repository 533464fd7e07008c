#include "CorvaneUI/Design/AdvanceTextMeasure.h"

#include <QFontMetricsF>

namespace corvane {

const QString& AdvanceTextMeasure::alphabet() {
    // Digits, the formatter's separators (a no-break and a narrow no-break space
    // group thousands in some languages) and the letters of its units.
    static const QString characters = QStringLiteral(
        "0123456789 .,:/%°+-−\u00a0\u202f"
        "BCEFGHKMPRTWbdfhkmosz");
    return characters;
}

qreal AdvanceTextMeasure::measured(const QString& text) const {
    return QFontMetricsF(font_).horizontalAdvance(text);
}

qreal AdvanceTextMeasure::width(const QString& text) const {
    // A short table: a value's font sees a few dozen characters and their pairs.
    constexpr qsizetype capacity = 1024;
    if (advances_.size() + pairs_.size() > capacity) {
        advances_.clear();
        pairs_.clear();
    }
    qreal sum = 0;
    char16_t previous = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (!alphabet().contains(c)) return whole_.width(text);
        auto advance = advances_.constFind(unit);
        if (advance == advances_.constEnd()) advance = advances_.insert(unit, measured(QString(c)));
        sum += *advance;
        if (previous) {
            const char32_t key = (char32_t(previous) << 16) | unit;
            auto pair = pairs_.constFind(key);
            if (pair == pairs_.constEnd()) {
                const QChar both[] = {QChar(previous), c};
                pair = pairs_.insert(key, measured(QString(both, 2)) - advances_.value(previous) - *advance);
            }
            sum += *pair;
        }
        previous = unit;
    }
    return sum;
}

}  // namespace corvane
