/*
 * A fixed-size, transparent widget that paints one SymbolProvider symbol in its tint and repaints
 * when the tint changes.
 */
#include "CorvaneUI/Design/SymbolView.h"

#include <cmath>

#include <QPainter>

#include "CorvaneUI/Design/SymbolProvider.h"

namespace corvane {

SymbolView::SymbolView(QString name, qreal side, QColor tint, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), side_(side), tint_(tint) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (SymbolProvider::contains(name_)) {
        // A side of 10.5 gives an 11 × 11 widget; an unknown name gives 0 × 0, so a layout leaves
        // no space.
        const int s = static_cast<int>(std::ceil(side_));
        setFixedSize(s, s);
    } else {
        setFixedSize(0, 0);
    }
}

void SymbolView::setTint(QColor tint) {
    tint_ = tint;
    update();
}

QSize SymbolView::sizeHint() const { return size(); }

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The symbol is drawn in its exact side, not the rounded-up widget size.
    SymbolProvider::paint(painter, name_, QRectF(0, 0, side_, side_), tint_);
}

}  // namespace corvane
