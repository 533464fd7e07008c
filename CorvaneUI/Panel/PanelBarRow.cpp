/*
 * Builds a three-column row of caption, stretching bar and value, and keeps the accessible value
 * in step with the shown text.
 */
#include "CorvaneUI/Panel/PanelBarRow.h"

#include <QHBoxLayout>

#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Panel/PanelAccessibility.h"
#include "CorvaneUI/Panel/PanelTextItem.h"

namespace corvane {

PanelBarRow::PanelBarRow(QString label, QString value, double fraction, QColor tint, qreal labelWidth, QWidget* parent)
    : QWidget(parent) {
    // Every row registers the factory itself, and install() does the work only once.
    PanelAccessibility::install();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    label_ = new PanelTextItem(label, Design::Text::label(), Design::Palette::secondaryText, labelWidth);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    // The bar clamps the fraction itself.
    bar_ = new CapacityBar(fraction, tint, barHeight);
    // Stretch 1 gives the bar all the width the caption and value leave.
    row->addWidget(bar_, 1, Qt::AlignVCenter);
    value_ = new PanelTextItem(value, Design::Text::value(), Design::Palette::primaryText);
    row->addWidget(value_, 0, Qt::AlignVCenter);
    setAccessibleName(label);
    PanelAccessibility::setValue(this, value);
}

void PanelBarRow::setValue(const QString& value, double fraction) {
    value_->setText(value);
    bar_->setFraction(fraction);
    // The accessible value follows the text, so a reader hears the new reading.
    PanelAccessibility::setValue(this, value);
}

}  // namespace corvane
