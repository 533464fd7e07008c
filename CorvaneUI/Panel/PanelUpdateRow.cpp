/*
 * Draws a clickable row that announces a pending update. setUpdate rebuilds the texts through
 * PanelUpdateRowModel, giving the headline to the button text and accessible name and the hint to
 * the accessible description. sizeHint and paintEvent share one left-to-right arrangement:
 * padding, a symbol as wide as the label font size, spacing, the headline, spacing plus 8,
 * spacing, the trailing word in the caption font, then padding. The hover fade animates a level
 * that paint reads, and each tick of the fade calls update().
 */
#include "CorvaneUI/Panel/PanelUpdateRow.h"

#include <cmath>

#include <QPainter>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/Design/TextMeasure.h"
#include "CorvaneUI/Panel/PanelHoverFade.h"
#include "CorvaneUI/Design/LabelText.h"

namespace corvane {

PanelUpdateRow::PanelUpdateRow(PanelPendingUpdate pending, std::function<void()> install, QWidget* parent)
    : QAbstractButton(parent), hover_(new PanelHoverFade([this] { update(); }, this)) {
    // The row never takes keyboard focus when clicked.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setUpdate(pending);
    // The install function is moved into the click handler; if it is empty, clicks are not
    // connected and do nothing.
    if (install) connect(this, &QAbstractButton::clicked, this, [install = std::move(install)] { install(); });
}

qreal PanelUpdateRow::hoverLevel() const { return hover_->level(); }

void PanelUpdateRow::setUpdate(const PanelPendingUpdate& update) {
    model_ = PanelUpdateRowModel::make(update);
    setText(LabelText::of(model_.headline));
    setAccessibleName(model_.headline);
    setAccessibleDescription(model_.hint);
    // Geometry is requested again because the headline's width feeds sizeHint.
    updateGeometry();
    // Written as this->update because the parameter named update hides the member function.
    this->update();
}

QSize PanelUpdateRow::sizeHint() const {
    const FontTextMeasure label(Design::Text::label());
    const FontTextMeasure caption(Design::Text::caption());
    // Must stay in step with the gaps in paintEvent, including the fixed 8. For example, with a
    // label size of 13, a headline 150 wide and a trailing word 40 wide: 14+13+6+150+6+8+6+40+14 =
    // 257.
    const qreal w = horizontalPadding + Design::Text::labelStyle.size + spacing + label.width(model_.headline) +
                    spacing + 8 + spacing + caption.width(model_.trailing) + horizontalPadding;
    // Height comes from the taller of the two fonts, so both texts fit when centred.
    const qreal h = verticalPadding + std::max(label.lineHeight(), caption.lineHeight()) + verticalPadding;
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void PanelUpdateRow::paintEvent(QPaintEvent*) {
    const Appearance appearance = appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fills the whole row with radius 0, at the current hover level.
    PanelHoverFade::paint(painter, QRectF(rect()), 0, hover_->level(), appearance);
    const QColor accent = Design::Palette::accent(appearance);
    const qreal side = Design::Text::labelStyle.size;
    const QRectF inner = QRectF(rect()).adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    SymbolProvider::paint(painter, QStringLiteral("arrow.down.circle.fill"),
                          QRectF(inner.left(), inner.center().y() - side / 2, side, side), accent);
    const FontTextMeasure caption(Design::Text::caption());
    // The trailing word is laid out first, anchored to the right at its rounded-up width, so the
    // headline gets whatever room is left.
    const qreal trailingWidth = std::ceil(caption.width(model_.trailing));
    painter.setFont(Design::Text::caption());
    painter.setPen(accent);
    painter.drawText(QRectF(inner.right() - trailingWidth, inner.top(), trailingWidth, inner.height()),
                     Qt::AlignRight | Qt::AlignVCenter, model_.trailing);
    const qreal headlineLeft = inner.left() + side + spacing;
    // Mirrors the gaps used in sizeHint. When the row is narrower than its hint, the headline
    // rectangle's width is clamped to 0.
    const qreal headlineRight = inner.right() - trailingWidth - spacing - 8;
    const FontTextMeasure label(Design::Text::label());
    painter.setFont(Design::Text::label());
    painter.setPen(Design::Palette::primaryText(appearance));
    painter.drawText(QRectF(headlineLeft, inner.top(), std::max<qreal>(0, headlineRight - headlineLeft), inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label.elided(model_.headline, headlineRight - headlineLeft));
}

void PanelUpdateRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // The base handler runs first, then the fade starts moving toward the hovered level.
    hover_->setHovering(true);
}

void PanelUpdateRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    // The fade moves back toward the resting level after the base handler.
    hover_->setHovering(false);
}

}  // namespace corvane
