/*
 * Paints a module's header row from its model: the symbol, the elided title, and either a rolling
 * headline value or a failure's short label. setModel works out whether only the value changed so
 * a rolling value can repaint just its own pixels, and keeps the tooltip and accessible name and
 * value in step. The layout is cached per width and rebuilt through the model's layout function
 * with fonts from the design tokens.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetHeaderRow.h"

#include <cmath>

#include <QPaintEvent>
#include <QPainter>

#include "CorvaneUI/DesktopWidget/DesktopWidgetAccessibility.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetDetailLayout.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolProvider.h"

namespace corvane {

namespace {

// Measures are built from the design fonts on each call; the model does the arithmetic.
DesktopWidgetHeaderRowModel::Layout layoutFor(const DesktopWidgetHeaderRowModel& model, qreal width) {
    const FontTextMeasure title(Design::Text::sectionHeader());
    const FontTextMeasure value(Design::Text::desktopWidgetValue());
    const FontTextMeasure caption(Design::Text::caption());
    return model.layout(width, {title, value, caption});
}

}  // namespace

DesktopWidgetHeaderRow::DesktopWidgetHeaderRow(QWidget* parent)
    : QWidget(parent), value_(Design::Text::desktopWidgetValue(), this), titleGlyphs_(Design::Text::sectionHeader()) {
    DesktopWidgetAccessibility::install();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DesktopWidgetHeaderRow::setModel(const DesktopWidgetHeaderRowModel& model, bool reduceMotion) {
    if (model == model_) return;
    const bool wasValue = model_.trailing == DesktopWidgetHeaderRowModel::Trailing::value;
    // The new model with the old value texts: equal to the old model exactly when only the value
    // texts changed.
    DesktopWidgetHeaderRowModel rest = model;
    rest.trailingText = model_.trailingText;
    rest.accessibilityValue = model_.accessibilityValue;
    // The trailing kind is part of that comparison, so a switch between value and failure label is
    // never value-only.
    const bool valueOnly = wasValue && rest == model_;
    const DesktopWidgetHeaderRowModel::Layout before = currentLayout();
    model_ = model;
    layout_.reset();
    if (model_.trailing == DesktopWidgetHeaderRowModel::Trailing::value) {
        // Digits roll from one value to the next, never in from a failure label.
        value_.setText(model_.trailingText, reduceMotion || !wasValue);
    } else {
        // Without a value the rolling text is cleared at once, so no stale digits are kept.
        value_.setText(QString(), true);
    }
    // Tooltip and accessible name are set only when they differ.
    if (toolTip() != model_.toolTip) setToolTip(model_.toolTip);
    if (accessibleName() != model_.accessibilityLabel) setAccessibleName(model_.accessibilityLabel);
    DesktopWidgetAccessibility::setValue(this, model_.accessibilityValue);
    // A new value that leaves everything else in place repaints only its own
    // line, frame by frame, as it rolls.
    if (valueOnly && value_.isRolling() && currentLayout() == before) return;
    // Anything else repaints the whole row.
    update();
}

const DesktopWidgetHeaderRowModel::Layout& DesktopWidgetHeaderRow::currentLayout() const {
    // Rebuilt when there is no layout yet or the width differs from the one it was measured at.
    if (!layout_ || layoutWidth_ != width()) {
        layout_ = layoutFor(model_, width());
        layoutWidth_ = width();
    }
    return *layout_;
}

QSize DesktopWidgetHeaderRow::sizeHint() const {
    // The width is the card's; the height is the strut's line whatever is shown.
    const auto l = layoutFor(model_, 0);
    return QSize(0, static_cast<int>(std::ceil(l.height)));
}

QSize DesktopWidgetHeaderRow::minimumSizeHint() const { return sizeHint(); }

void DesktopWidgetHeaderRow::paintEvent(QPaintEvent* event) {
    const Appearance appearance = appearanceOf(palette());
    const DesktopWidgetHeaderRowModel::Layout& l = currentLayout();
    // Centres the line vertically in the row.
    const qreal top = (height() - l.height) / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, top);
    // A rolling value repaints its own columns many times a second: the symbol
    // and the title are drawn only where the repaint reaches them.
    const QRegion& dirty = event->region();
    // The dirty region stays in widget coordinates for the tests below; the rolling value gets it
    // shifted into the line's coordinates.
    const QRegion repainted = repaintedInLine(dirty, top);
    // The symbol's square is grown by one pixel each side so its antialiased edges count as hit.
    if (dirty.intersects(l.symbol.adjusted(-1, -1, 1, 1).translated(0, top).toAlignedRect()))
        SymbolProvider::paint(painter, model_.symbol, l.symbol, Design::Palette::secondaryText(appearance));
    if (dirty.intersects(titleGlyphs_.leftInk(l.title).translated(0, top).toAlignedRect())) {
        painter.setPen(Design::Palette::secondaryText(appearance));
        titleGlyphs_.drawLeft(painter, l.title, l.titleText);
    }
    switch (model_.trailing) {
    case DesktopWidgetHeaderRowModel::Trailing::none: break;
    case DesktopWidgetHeaderRowModel::Trailing::value:
        painter.setPen(Design::Palette::primaryText(appearance));
        value_.paint(painter, l.trailing, Qt::AlignRight, &repainted);
        break;
    // A failure label is drawn as plain caption text in the tertiary colour, right-aligned and
    // vertically centred, without rolling.
    case DesktopWidgetHeaderRowModel::Trailing::failureLabel:
        painter.setFont(Design::Text::caption());
        painter.setPen(Design::Palette::tertiaryText(appearance));
        painter.drawText(l.trailing, Qt::AlignRight | Qt::AlignVCenter, model_.trailingText);
        break;
    }
}

}  // namespace corvane
