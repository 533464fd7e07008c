/*
 * Draws a footer button from a title and a symbol name and runs an action when clicked. layout
 * computes the symbol and title rectangles and the overall size from measured title metrics.
 * currentLayout feeds it the label font's measurements, and both sizeHint and paintEvent use that
 * result, so the painted content matches the hinted size. A PanelHoverFade, driven by the enter
 * and leave events, tracks the hover level.
 */
#include "CorvaneUI/Panel/PanelFooterButton.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/LabelText.h"
#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/Design/TextMeasure.h"
#include "CorvaneUI/Panel/PanelHoverFade.h"

namespace corvane {

PanelFooterButton::PanelFooterButton(QString title, QString symbol, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), title_(std::move(title)), symbol_(std::move(symbol)), hover_(new PanelHoverFade([this] { update(); }, this)) {
    setText(LabelText::of(title_));
    setAccessibleName(title_);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A null action leaves clicked unconnected.
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

qreal PanelFooterButton::hoverLevel() const { return hover_->level(); }

PanelFooterButton::Layout PanelFooterButton::layout(qreal titleWidth, qreal titleHeight, qreal symbolSide) {
    Layout l;
    const qreal content = std::max(titleHeight, symbolSide);
    // Width is padding, symbol, spacing, title and padding, rounded up: a 40-wide title with a 12
    // symbol gives 8+12+6+40+8 = 74. Height uses the taller of title and symbol, and each is
    // centred vertically within it.
    l.size = QSizeF(std::ceil(horizontalPadding + symbolSide + spacing + titleWidth + horizontalPadding),
                    std::ceil(verticalPadding + content + verticalPadding));
    l.symbol = QRectF(horizontalPadding, (l.size.height() - symbolSide) / 2, symbolSide, symbolSide);
    l.title = QRectF(horizontalPadding + symbolSide + spacing, (l.size.height() - titleHeight) / 2, titleWidth,
                     titleHeight);
    return l;
}

PanelFooterButton::Layout PanelFooterButton::currentLayout() const {
    const FontTextMeasure measure(Design::Text::label());
    // Title width and line height are rounded up first, so the title rectangle is at least as
    // large as the measured text.
    return layout(std::ceil(measure.width(title_)), std::ceil(measure.lineHeight()), Design::Text::captionSize);
}

QSize PanelFooterButton::sizeHint() const { return currentLayout().size.toSize(); }

void PanelFooterButton::paintEvent(QPaintEvent*) {
    const Appearance appearance = appearanceOf(palette());
    const Layout l = currentLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The highlight fills the widget's actual rect rather than the layout size, so it follows
    // whatever size the parent layout gives the button.
    PanelHoverFade::paint(painter, QRectF(rect()), cornerRadius, hover_->level(), appearance);
    SymbolProvider::paint(painter, symbol_, l.symbol, Design::Palette::secondaryText(appearance));
    painter.setFont(Design::Text::label());
    painter.setPen(Design::Palette::primaryText(appearance));
    painter.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter, title_);
}

void PanelFooterButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hover_->setHovering(true);
}

void PanelFooterButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hover_->setHovering(false);
}

bool PanelFooterButton::hitButton(const QPoint& pos) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The half-pixel offset tests the centre of the pixel, so presses in the corners outside the
    // rounded curve do not count as hits.
    return shape.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

}  // namespace corvane
