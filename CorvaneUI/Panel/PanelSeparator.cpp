/*
 * Paints a 1-pixel line inset from both sides, or nothing, while always keeping its 1-pixel
 * height.
 */
#include "CorvaneUI/Panel/PanelSeparator.h"

#include <algorithm>

#include <QPainter>

#include "CorvaneUI/Panel/PanelAccessibility.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// A fixed one-pixel height with expanding width, and a translucent background so a hidden line
// leaves the panel showing through.
PanelSeparator::PanelSeparator(bool isVisible, QWidget* parent) : QWidget(parent), lineVisible_(isVisible) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
    setAttribute(Qt::WA_TranslucentBackground);
    PanelAccessibility::install();
}

void PanelSeparator::setLineVisible(bool visible) {
    // Repaints only when the visibility actually changes.
    if (visible == lineVisible_) return;
    lineVisible_ = visible;
    update();
}

QRectF PanelSeparator::lineRect(qreal width) {
    // At width 380 this gives x 14 and width 352; below width 28 the width is 0.
    return QRectF(inset, 0, std::max<qreal>(0, width - 2 * inset), 1);
}

QSize PanelSeparator::sizeHint() const { return QSize(2 * static_cast<int>(inset), 1); }

void PanelSeparator::paintEvent(QPaintEvent*) {
    if (!lineVisible_) return;
    QPainter painter(this);
    painter.fillRect(lineRect(width()), Design::Palette::separator(appearanceOf(palette())));
}

}  // namespace corvane
