#include "CorvaneUI/Design/TextMeasure.h"

#include <mutex>

#include <QFontMetricsF>
#include <QHash>

namespace corvane {

namespace {

// Widths of texts already measured, by font: the views measure the same labels
// at every paint, and shaping a text costs far more than looking it up. Bounded:
// when full it starts again.
class WidthCache {
public:
    qreal width(const QFont& font, const QString& text) {
        const Key key{font, text};
        {
            std::lock_guard lock(mutex_);
            if (const auto it = widths_.constFind(key); it != widths_.constEnd()) return *it;
        }
        const qreal measured = QFontMetricsF(font).horizontalAdvance(text);
        std::lock_guard lock(mutex_);
        if (widths_.size() >= capacity) widths_.clear();
        widths_.insert(key, measured);
        return measured;
    }

private:
    // The font itself, not its key(): the key is a string built at every call.
    using Key = std::pair<QFont, QString>;
    static constexpr qsizetype capacity = 4096;
    std::mutex mutex_;
    QHash<Key, qreal> widths_;
};

WidthCache& widthCache() {
    static WidthCache cache;
    return cache;
}

}  // namespace

QString TextMeasure::elided(const QString& text, qreal available) const {
    if (width(text) <= available) return text;
    const QString ellipsis = QStringLiteral("…");
    for (qsizetype n = text.size() - 1; n >= 0; --n) {
        const QString candidate = text.left(n) + ellipsis;
        if (width(candidate) <= available) return candidate;
    }
    return {};
}

qreal FontTextMeasure::width(const QString& text) const { return widthCache().width(font_, text); }

qreal FontTextMeasure::lineHeight() const { return QFontMetricsF(font_).height(); }

QString FontTextMeasure::elided(const QString& text, qreal available) const {
    if (width(text) <= available) return text;  // the usual case, without shaping it again
    return QFontMetricsF(font_).elidedText(text, Qt::ElideRight, available);
}

}  // namespace corvane
