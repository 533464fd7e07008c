/*
 * Draws a usage row whose first line is painted by hand from a Layout. The capacity bar below it
 * is a real child widget, placed by a vertical layout whose top margin reserves that line.
 * layout() is static and receives the text measures as parameters, so the arrangement can be
 * computed without a widget. currentLayout feeds it the widget's width and fonts, and paintEvent
 * draws exactly the rectangles it returns. setValue forwards every fraction to the bar, but
 * updates the text and repaints only when the value string changed.
 */
#include "CorvaneUI/Panel/PanelUsageRow.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QVBoxLayout>

#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolProvider.h"

namespace corvane {

namespace {

// The caption-size font used for the value both when measuring and when painting, so the two
// agree.
QFont captionDigits() {
    return Design::Text::font(Design::Text::Style{Design::Text::captionStyle.size, Design::Text::Weight::regular, true});
}

}  // namespace

PanelUsageRow::Layout PanelUsageRow::layout(const QString& name, bool ejectable, const QString& value, qreal width,
                                            const TextMeasure& label, const TextMeasure& caption) {
    Layout l;
    // Each text is centred vertically in this shared height through (lineHeight − its own height)
    // / 2.
    l.lineHeight = std::max(label.lineHeight(), caption.lineHeight());
    const qreal valueWidth = caption.width(value);
    l.value = QRectF(width - valueWidth, (l.lineHeight - caption.lineHeight()) / 2, valueWidth, caption.lineHeight());
    // For example, a row 300 wide with a value 80 wide reserves 80+4+8+4 = 96, or 109 when
    // ejectable, so the name may take up to 204 or 191.
    qreal reserved = valueWidth + spacing + spacerMinimum + spacing;
    if (ejectable) reserved += symbolSide + spacing;
    // The name is never wider than its ideal width and never negative; when the width is smaller
    // than the reserve, it gets 0.
    const qreal nameWidth = std::min(label.width(name), std::max<qreal>(0, width - reserved));
    l.name = QRectF(0, (l.lineHeight - label.lineHeight()) / 2, nameWidth, label.lineHeight());
    l.nameText = label.elided(name, nameWidth);
    // The symbol follows the name's actual width, possibly shortened, so it sits next to the text
    // rather than against the value.
    if (ejectable) l.symbol = QRectF(nameWidth + spacing, (l.lineHeight - symbolSide) / 2, symbolSide, symbolSide);
    return l;
}

PanelUsageRow::PanelUsageRow(QString name, bool ejectable, QString value, double fraction, QColor tint,
                             QWidget* parent)
    : QWidget(parent), name_(std::move(name)), ejectable_(ejectable), value_(std::move(value)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The same two fonts that currentLayout measures with, so the reserved line matches the
    // painted one.
    const qreal line = std::max(FontTextMeasure(Design::Text::label()).lineHeight(),
                                FontTextMeasure(captionDigits()).lineHeight());
    auto* stack = new QVBoxLayout(this);
    // The top margin reserves the first line, rounded up, and the spacing inserted next puts the
    // bar 4 below it.
    stack->setContentsMargins(0, static_cast<int>(std::ceil(line)), 0, 0);
    stack->setSpacing(0);
    stack->insertSpacing(0, static_cast<int>(spacing));
    // Created without a parent; adding it to the layout makes it a child of this row.
    bar_ = new CapacityBar(fraction, tint, barHeight);
    stack->addWidget(bar_);
    setAccessibleName(name_);
    setAccessibleDescription(value_);
}

void PanelUsageRow::setValue(QString value, double fraction) {
    // The bar receives the fraction even when the text is unchanged.
    bar_->setFraction(fraction);
    if (value == value_) return;
    value_ = std::move(value);
    setAccessibleDescription(value_);
    update();
}

PanelUsageRow::Layout PanelUsageRow::currentLayout() const {
    return layout(name_, ejectable_, value_, width(), FontTextMeasure(Design::Text::label()),
                  FontTextMeasure(captionDigits()));
}

void PanelUsageRow::paintEvent(QPaintEvent*) {
    const Appearance appearance = appearanceOf(palette());
    const Layout l = currentLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Design::Text::label());
    painter.setPen(Design::Palette::primaryText(appearance));
    painter.drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter, l.nameText);
    if (l.symbol)
        SymbolProvider::paint(painter, QString::fromLatin1(ejectSymbol), *l.symbol,
                              Design::Palette::tertiaryText(appearance));
    painter.setFont(captionDigits());
    painter.setPen(Design::Palette::secondaryText(appearance));
    painter.drawText(l.value, Qt::AlignRight | Qt::AlignVCenter, value_);
}

}  // namespace corvane
