/*
 * Paints a one-pixel separator line. The orientation fixes one dimension at 1 and lets the other
 * expand to whatever the layout gives. The colour is worked out from the palette on each paint,
 * and a palette change triggers a repaint.
 */
#include "CorvaneUI/SettingsWindow/SettingsRule.h"

#include <QEvent>
#include <QPainter>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/SettingsAccessibility.h"

namespace corvane {

SettingsRule::SettingsRule(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    SettingsAccessibility::install();
    // Never takes clicks or focus, so input goes to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void SettingsRule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The appearance is read from the palette at each paint, so no colour is cached.
    painter.fillRect(rect(), Design::Palette::separator(appearanceOf(palette())));
}

void SettingsRule::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Repaints so a switch of appearance recolours the line at once.
    if (event->type() == QEvent::PaletteChange) update();
}

}  // namespace corvane
