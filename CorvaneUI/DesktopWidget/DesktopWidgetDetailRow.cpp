/*
 * Paints one detail line as a widget: a layout cached per width places the label and the value,
 * the label is drawn from shaped glyphs, and the value goes through a rolling text that animates
 * its digits. setDetail decides whether the new value rolls and whether the whole row or only the
 * rolling value needs repainting, and keeps the accessible name and value in step.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetDetailRow.h"

#include <cmath>

#include <QPaintEvent>
#include <QPainter>

#include "CorvaneUI/DesktopWidget/DesktopWidgetAccessibility.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetDetailLayout.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

DesktopWidgetDetailRow::DesktopWidgetDetailRow(DesktopWidgetDetail detail, QWidget* parent)
    : QWidget(parent),
      detail_(std::move(detail)),
      valueText_(Design::Text::desktopWidgetDetailValue(), this, text(detail_.value)),
      labelGlyphs_(Design::Text::caption()) {
    DesktopWidgetAccessibility::install();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The initial detail's label and value become the accessible name and value straight away.
    updateAccessibility();
}

void DesktopWidgetDetailRow::setDetail(const DesktopWidgetDetail& detail, bool reduceMotion) {
    // An identical detail changes nothing, so a rolling value is not restarted and nothing is
    // repainted.
    if (detail == detail_) return;
    // A different id means another line took this row: its value is set at once rather than rolled
    // from the old line's digits.
    const bool sameLine = detail.id == detail_.id;
    const bool valueOnly = sameLine && detail.label == detail_.label;
    // Taken before the detail changes, so the later comparison can tell whether the label or the
    // value rect moved.
    const DesktopWidgetDetailLayout before = currentLayout();
    detail_ = detail;
    // Dropped so the next currentLayout measures the new texts.
    layout_.reset();
    valueText_.setText(text(detail_.value), reduceMotion || !sameLine);
    updateAccessibility();
    // A new value that leaves the label where it was repaints only its own
    // line, frame by frame, as it rolls.
    if (valueOnly && valueText_.isRolling() && currentLayout() == before) return;
    // Anything else (label, id or value width changed, or no roll) repaints the whole row.
    update();
}

const DesktopWidgetDetailLayout& DesktopWidgetDetailRow::currentLayout() const {
    // Rebuilt when there is no layout yet or the row's width differs from the one it was measured
    // at.
    if (!layout_ || layoutWidth_ != width()) {
        const FontTextMeasure labelMeasure(Design::Text::caption());
        const FontTextMeasure valueMeasure(Design::Text::desktopWidgetDetailValue());
        layout_ = DesktopWidgetDetailLayout::make(text(detail_.label), text(detail_.value), width(), labelMeasure,
                                                  valueMeasure);
        layoutWidth_ = width();
    }
    return *layout_;
}

void DesktopWidgetDetailRow::updateAccessibility() {
    if (const QString name = text(detail_.label); accessibleName() != name) setAccessibleName(name);
    DesktopWidgetAccessibility::setValue(this, text(detail_.value));
}

QSize DesktopWidgetDetailRow::sizeHint() const {
    const FontTextMeasure label(Design::Text::caption());
    const FontTextMeasure value(Design::Text::desktopWidgetDetailValue());
    return QSize(0, static_cast<int>(std::ceil(DesktopWidgetDetailLayout::lineHeight(label, value))));
}

QSize DesktopWidgetDetailRow::minimumSizeHint() const { return sizeHint(); }

void DesktopWidgetDetailRow::paintEvent(QPaintEvent* event) {
    const DesktopWidgetDetailLayout& l = currentLayout();
    const Appearance appearance = appearanceOf(palette());
    const qreal top = (height() - l.height) / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, top);
    // A rolling value repaints its own columns many times a second: the label
    // is drawn only where the repaint reaches it.
    if (event->region().intersects(labelGlyphs_.leftInk(l.labelRect).translated(0, top).toAlignedRect())) {
        painter.setPen(Design::Palette::tertiaryText(appearance));
        labelGlyphs_.drawLeft(painter, l.labelRect, l.labelText);
    }
    painter.setPen(Design::Palette::secondaryText(appearance));
    // The painter is already shifted by top, so the region the rolling value clips to must be
    // shifted the same way.
    const QRegion repainted = repaintedInLine(event->region(), top);
    valueText_.paint(painter, l.valueRect, Qt::AlignRight, &repainted);
}

}  // namespace corvane
