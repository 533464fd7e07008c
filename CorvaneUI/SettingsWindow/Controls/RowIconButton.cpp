/*
 * A small icon button for list rows whose colours blend between a rest look and a hover look from
 * the settings controls model. A HoverFade, fed by enter and leave events, moves a level between 0
 * and 1 and asks for a repaint. currentLook mixes the two looks at that level, and paintEvent
 * draws the highlight, the centred symbol and, with focus, the ring.
 */
#include "CorvaneUI/SettingsWindow/Controls/RowIconButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/Design/HoverFade.h"
#include "CorvaneUI/SettingsWindow/Controls/FocusRing.h"

namespace corvane {

namespace M = SettingsControlsModel;

namespace {

// Blends each channel linearly, alpha included: going from alpha 0 to 0.2 at t = 0.25 gives 0.05.
QColor mix(const QColor& from, const QColor& to, qreal t) {
    const auto lerp = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

}  // namespace

RowIconButton::RowIconButton(QString systemName, QString help, QString label, std::function<void()> action,
                             QWidget* parent)
    : QAbstractButton(parent), systemName_(std::move(systemName)),
      hover_(new HoverFade([this] { update(); }, this)) {
    setToolTip(help);
    setAccessibleName(label);
    // Tab focus only, so a click does not move the keyboard focus here.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(static_cast<int>(M::iconButtonSide), static_cast<int>(M::iconButtonSide));
    // With no action no slot is connected; the clicked signal still fires.
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

bool RowIconButton::isHovering() const { return hover_->isHovering(); }

qreal RowIconButton::hoverLevel() const { return hover_->level(); }

M::ControlLook RowIconButton::currentLook() const {
    const Appearance appearance = appearanceOf(palette());
    // A disabled button ignores the hover level.
    if (!isEnabled()) return M::iconButtonLook(false, false, appearance);
    const M::ControlLook rest = M::iconButtonLook(true, false, appearance);
    const M::ControlLook hovered = M::iconButtonLook(true, true, appearance);
    const qreal level = hover_->level();
    if (level <= 0) return rest;
    if (level >= 1) return hovered;
    // Between the ends, at level 0.5 for example, each colour sits halfway between rest and
    // hovered.
    return {mix(rest.foreground, hovered.foreground, level), mix(rest.background, hovered.background, level)};
}

QSize RowIconButton::sizeHint() const { return size(); }

void RowIconButton::paintEvent(QPaintEvent*) {
    const M::ControlLook look = currentLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    if (look.background.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(face, M::controlRadius, M::controlRadius);
        painter.fillPath(shape, look.background);
    }
    const qreal side = M::iconButtonSymbolSide;
    const QRectF symbol(face.center().x() - side / 2, face.center().y() - side / 2, side, side);
    SymbolProvider::paint(painter, systemName_, symbol, look.foreground);
    if (hasFocus()) FocusRing::paint(painter, face, M::controlRadius, appearanceOf(palette()));
}

void RowIconButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hover_->setHovering(true);
}

void RowIconButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hover_->setHovering(false);
}

void RowIconButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The look depends on the enabled state and on the palette, so a change to either repaints.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) update();
}

void RowIconButton::keyPressEvent(QKeyEvent* event) {
    // Space presses it as on any button; Return and Enter run it too, as they do
    // the buttons of this desktop's dialogs.
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is ignored so the keypad's Enter counts, and any other modifier passes
    // the key on. A held key clicks once, and click() does nothing on a disabled button.
    if (activates && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat()) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

bool RowIconButton::hitButton(const QPoint& pos) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), M::controlRadius, M::controlRadius);
    // Only points inside the rounded face press it; the half-pixel shift tests each pixel's
    // centre.
    return shape.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

}  // namespace corvane
