#include "CorvaneUI/Design/ShapedTextCache.h"

#include <QFontMetricsF>
#include <QPainter>

namespace corvane {

void ShapedTextCache::draw(QPainter& painter, const QPointF& baseline, const QString& text) {
    if (ascent_ < 0) ascent_ = QFontMetricsF(font_).ascent();
    auto it = texts_.find(text);
    if (it == texts_.end()) {
        if (texts_.size() >= capacity) texts_.clear();
        QStaticText shaped(text);
        shaped.setTextFormat(Qt::PlainText);
        it = texts_.insert(text, shaped);
    }
    painter.setFont(font_);
    // A static text is placed by the top of its line, one ascent above the baseline.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - ascent_), *it);
}

}  // namespace corvane
