#pragma once

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QString>

class QPainter;

namespace corvane {

// Short texts in one font, shaped once and drawn many times: QPainter::drawText
// lays a text out again at every call, which was most of a rolling value's frame.
// Drawn at a baseline, as drawText(QPointF, QString) draws them, pixel for pixel.
// Bounded: when full it starts again.
class ShapedTextCache {
public:
    explicit ShapedTextCache(QFont font) : font_(std::move(font)) {}

    const QFont& font() const { return font_; }
    // `text` in this cache's font (the painter's font is set to it) with its
    // baseline's left end at `baseline`.
    void draw(QPainter& painter, const QPointF& baseline, const QString& text);
    // As draw, with the painter's font already set to this cache's: a frame of a
    // roll draws many characters, and setting a painter's font is not free.
    void drawInFont(QPainter& painter, const QPointF& baseline, const QString& text);
    // `text` at the left of `rect`, centred on its height, as
    // drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text) draws it.
    void drawLeft(QPainter& painter, const QRectF& rect, const QString& text);
    // Where drawLeft's ink may fall: the line in `rect`, and a little around it.
    QRectF leftInk(const QRectF& rect) const;

    static constexpr qsizetype capacity = 64;
    qsizetype size() const { return texts_.size(); }

private:
    void measure() const;

    QFont font_;
    mutable qreal ascent_ = -1;  // measured at the first use
    mutable qreal height_ = 0;
    QHash<QString, QStaticText> texts_;
};

}  // namespace corvane
