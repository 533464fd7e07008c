/*
 * Paints one label/value row and keeps its size hints and accessible text in step with the value.
 * Measures and the ReadoutRowLayout are rebuilt on every call from the current texts and width.
 * The value is drawn through the RollingText, which may be mid-roll.
 */
#include "CorvaneUI/Design/ReadoutRow.h"

#include <cmath>

#include <QAccessible>
#include <QPainter>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/ReadoutRowLayout.h"

namespace corvane {

// value_ is declared before valueText_, so it already holds the moved-in value when the rolling
// text is built from it; reordering those members would hand it an emptied string.
ReadoutRow::ReadoutRow(QString label, QString value, bool isDimmed, QWidget* parent)
    : QWidget(parent),
      label_(std::move(label)),
      value_(std::move(value)),
      isDimmed_(isDimmed),
      valueText_(Design::Text::value(), this, value_) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    updateAccessibility();
}

void ReadoutRow::setValue(QString value) {
    // An equal value returns early, so it starts no roll, accessibility event or relayout.
    if (value == value_) return;
    value_ = std::move(value);
    valueText_.setText(value_);
    updateAccessibility();
    // The size hints depend on the value's width, so the layout must ask for them again.
    updateGeometry();
    update();
}

void ReadoutRow::setDimmed(bool dimmed) {
    if (dimmed == isDimmed_) return;
    isDimmed_ = dimmed;
    update();
}

void ReadoutRow::updateAccessibility() {
    setAccessibleName(label_);
    setAccessibleDescription(value_);
    // The value-change event is sent only while an assistive client listens.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value_);
        QAccessible::updateAccessibility(&event);
    }
}

QSize ReadoutRow::sizeHint() const {
    const FontTextMeasure labelMeasure(Design::Text::label());
    const FontTextMeasure valueMeasure(Design::Text::value());
    const qreal w = ReadoutRowLayout::idealWidth(label_, value_, labelMeasure, valueMeasure);
    const qreal h = std::max(labelMeasure.lineHeight(), valueMeasure.lineHeight());
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

QSize ReadoutRow::minimumSizeHint() const {
    const FontTextMeasure valueMeasure(Design::Text::value());
    const QSize hint = sizeHint();
    // Only the value plus the smallest gap is required: the label may elide away entirely, but the
    // value never shrinks.
    return QSize(static_cast<int>(std::ceil(valueMeasure.width(value_) + ReadoutRowLayout::minimumGap)), hint.height());
}

void ReadoutRow::paintEvent(QPaintEvent*) {
    const FontTextMeasure labelMeasure(Design::Text::label());
    const FontTextMeasure valueMeasure(Design::Text::value());
    const auto layout = ReadoutRowLayout::make(label_, value_, width(), labelMeasure, valueMeasure);
    const Appearance appearance = appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(isDimmed_ ? ReadoutRowLayout::dimmedOpacity : 1.0);
    const qreal top = (height() - layout.height) / 2;
    painter.setFont(Design::Text::label());
    painter.setPen(Design::Palette::secondaryText(appearance));
    painter.drawText(layout.labelRect.translated(0, top), Qt::AlignLeft | Qt::AlignVCenter, layout.labelText);
    painter.setPen(Design::Palette::primaryText(appearance));
    valueText_.paint(painter, layout.valueRect.translated(0, top), Qt::AlignRight);
}

}  // namespace corvane
