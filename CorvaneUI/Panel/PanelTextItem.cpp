/*
 * Draws one line of text in a fixed-size widget. sizeHint reports one line height and either the
 * fixed width or the text's measured width. Painting elides the text to the widget's actual width
 * and colours it through the colour function for the palette's appearance, or black when no
 * function was given. setText requests new geometry so that a layout can resize the item.
 */
#include "CorvaneUI/Panel/PanelTextItem.h"

#include <cmath>

#include <QPainter>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

PanelTextItem::PanelTextItem(QString text, QFont font, Colour colour, std::optional<qreal> fixedWidth, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(std::move(font)), colour_(std::move(colour)), fixedWidth_(fixedWidth) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (fixedWidth_) {
        // Rounded up so that a fractional width never clips the text; for example, 120.3 becomes
        // 121.
        setFixedWidth(static_cast<int>(std::ceil(*fixedWidth_)));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}

void PanelTextItem::setText(QString text) {
    // Equal text skips both the geometry request and the repaint.
    if (text == text_) return;
    text_ = std::move(text);
    updateGeometry();
    update();
}

// Elided against the current width rather than the ideal one, so this can differ from text() when
// the layout gives the item less room.
QString PanelTextItem::shownText() const { return FontTextMeasure(font_).elided(text_, width()); }

QSize PanelTextItem::sizeHint() const {
    const FontTextMeasure measure(font_);
    const qreal w = fixedWidth_ ? *fixedWidth_ : measure.width(text_);
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(measure.lineHeight())));
}

// The minimum equals the hint, so a layout cannot squeeze the item below its measured text.
QSize PanelTextItem::minimumSizeHint() const { return sizeHint(); }

void PanelTextItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(colour_ ? colour_(appearanceOf(palette())) : QColor(Qt::black));
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

}  // namespace corvane
