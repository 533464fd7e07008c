/*
 * A widget that stands for one status item: it holds one content child that covers it, turns mouse
 * presses and releases into click signals, and paints a highlight while a press is held or its
 * menu is open. updateHighlight is the one place that works out the highlight and reports changes
 * of it.
 */
#include "CorvaneUI/Desktop/Linux/StatusStripButton.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/AccessibleFactory.h"
#include "CorvaneUI/Desktop/Linux/StatusStripButtonAccessible.h"

namespace corvane {

StatusStripButton::StatusStripButton(StatusHost::ItemID id, QWidget* parent) : QWidget(parent), id_(id) {
    installAccessibility();
}

void StatusStripButton::installAccessibility() {
    AccessibleFactory::installOnce(&StatusStripButtonAccessible::factory);
}

void StatusStripButton::setContent(QWidget* content) {
    if (content_ == content) return;
    // The button owns its content, so the old one is deleted. Passing the current pointer returns
    // early, so that pointer is not deleted.
    delete content_;
    content_ = content;
    // Null only removes the old content.
    if (!content_) return;
    content_->setParent(this);
    // Clicks on the content are the button's.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    content_->setGeometry(rect());
    content_->show();
}

void StatusStripButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the content covering the button whenever the strip gives it a new size.
    if (content_) content_->setGeometry(rect());
}

void StatusStripButton::setMenuOpen(bool open) {
    menuOpen_ = open;
    updateHighlight();
}

// Emits no highlight change, because the press is never tracked in pressed_.
void StatusStripButton::press() { emit clicked(Qt::NoButton, QGuiApplication::keyboardModifiers()); }

void StatusStripButton::mousePressEvent(QMouseEvent* event) {
    // The first button down owns the click; others pressed meanwhile are ignored.
    if (pressed_ == Qt::NoButton) pressed_ = event->button();
    updateHighlight();
    event->accept();
}

void StatusStripButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A release of another button is ignored, and the first button stays pressed.
    if (event->button() != pressed_) return;
    pressed_ = Qt::NoButton;
    updateHighlight();
    // A release outside the button drops the highlight but sends no click.
    if (rect().contains(event->position().toPoint())) emit clicked(event->button(), event->modifiers());
}

void StatusStripButton::updateHighlight() {
    const bool highlighted = pressed_ != Qt::NoButton || menuOpen_;
    // highlightChanged is sent only when the state really changes.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    QWidget::update();
    emit highlightChanged(highlighted);
}

void StatusStripButton::paintEvent(QPaintEvent*) {
    // An item without highlight paints nothing, so the strip's window colour shows through.
    if (!highlighted_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The shape is inset 1 pixel on each side and 2 pixels at top and bottom; on a 24-pixel strip
    // it is 20 pixels high.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), 4, 4);
    painter.fillPath(shape, palette().color(QPalette::Highlight));
}

}  // namespace corvane
