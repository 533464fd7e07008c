#include "CorvaneUI/Design/ShapedTextCache.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

namespace corvane {

void ShapedTextCache::measure() const {
    if (ascent_ >= 0) return;
    const QFontMetricsF metrics(font_);
    ascent_ = metrics.ascent();
    height_ = metrics.height();
}

void ShapedTextCache::drawLeft(QPainter& painter, const QRectF& rect, const QString& text) {
    measure();
    draw(painter, QPointF(rect.left(), rect.top() + (rect.height() - height_) / 2 + ascent_), text);
}

QRectF ShapedTextCache::leftInk(const QRectF& rect) const {
    measure();
    // Ink may lie a little outside the line and the advances.
    const qreal reach = std::ceil(height_ / 4);
    return QRectF(rect.left() - reach, rect.top() + (rect.height() - height_) / 2 - reach, rect.width() + 2 * reach,
                  height_ + 2 * reach);
}

void ShapedTextCache::draw(QPainter& painter, const QPointF& baseline, const QString& text) {
    painter.setFont(font_);
    drawInFont(painter, baseline, text);
}

void ShapedTextCache::drawInFont(QPainter& painter, const QPointF& baseline, const QString& text) {
    measure();
    auto it = texts_.find(text);
    if (it == texts_.end()) {
        if (texts_.size() >= capacity) texts_.clear();
        QStaticText shaped(text);
        shaped.setTextFormat(Qt::PlainText);
        it = texts_.insert(text, shaped);
    }
    // A static text is placed by the top of its line, one ascent above the baseline.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - ascent_), *it);
}

}  // namespace corvane
