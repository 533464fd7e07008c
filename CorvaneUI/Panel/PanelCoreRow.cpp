/*
 * Shows one row of core load: a caption, a core grid sized at slotWidth per core, an expanding
 * spacer and the busy value, with one accessibility name and value. The row keeps a ViewContext of
 * appearance and formatter and hands it to the grid when either changes: setLoads does so for a
 * new formatter, and changeEvent does so for a palette change through followAppearance.
 */
#include "CorvaneUI/Panel/PanelCoreRow.h"

#include <cmath>

#include <QEvent>
#include <QHBoxLayout>

#include "CorvaneUI/Charts/CoreGrid.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Panel/PanelAccessibility.h"
#include "CorvaneUI/Panel/PanelTextItem.h"

namespace corvane {

PanelCoreRow::PanelCoreRow(QString label, std::vector<CPULoad> loads, std::optional<double> busy, QColor tint,
                           qreal slotWidth, qreal labelWidth, const MetricFormatter& formatter, QWidget* parent)
    : QWidget(parent) {
    PanelAccessibility::install();
    context_.appearance = appearanceOf(palette());
    context_.metricFormatter = formatter;
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const size_t count = loads.size();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new PanelTextItem(label, Design::Text::label(), Design::Palette::secondaryText, labelWidth), 0,
                   Qt::AlignVCenter);
    // The row is usually built before it joins its panel, so the appearance is
    // read again whenever its palette changes (see changeEvent).
    strip_ = new CoreGrid(std::move(loads), {}, tint, stripHeight, false, context_);
    // The width is count × slot, rounded up. For example, 6 cores at 28 give 168, and 7 cores at
    // 31.4 give 219.8, so 220. The height is fixed at 20.
    strip_->setFixedSize(static_cast<int>(std::ceil(stripWidth(count, slotWidth))), static_cast<int>(stripHeight));
    row->addWidget(strip_, 0, Qt::AlignVCenter);
    // The spacer pushes the value to the right edge and keeps at least 8 px before it.
    row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    value_ = new PanelTextItem(valueText(busy, formatter), Design::Text::value(), Design::Palette::primaryText);
    row->addWidget(value_, 0, Qt::AlignVCenter);
    setAccessibleName(accessibilityLabel(label, count));
    PanelAccessibility::setValue(this, accessibilityValue(busy, formatter));
}

void PanelCoreRow::setLoads(std::vector<CPULoad> loads, std::optional<double> busy, const MetricFormatter& formatter) {
    // The grid's context is replaced only when the formatter differs. The loads, the value text
    // and the accessibility value are updated on every call.
    if (!(formatter == context_.metricFormatter)) {
        context_.metricFormatter = formatter;
        strip_->setContext(context_);
    }
    strip_->setCores(std::move(loads), {});
    value_->setText(valueText(busy, formatter));
    PanelAccessibility::setValue(this, accessibilityValue(busy, formatter));
}

void PanelCoreRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) followAppearance();
}

void PanelCoreRow::followAppearance() {
    const Appearance appearance = appearanceOf(palette());
    // An unchanged appearance leaves the grid alone, since a palette change need not change the
    // resolved appearance.
    if (appearance == context_.appearance) return;
    context_.appearance = appearance;
    strip_->setContext(context_);
}

QString PanelCoreRow::valueText(std::optional<double> busy, const MetricFormatter& formatter) {
    // Without a busy share, the formatter's unavailable text is shown.
    if (!busy) return QString::fromUtf8(MetricFormatter::unavailable.data(), MetricFormatter::unavailable.size());
    return QString::fromStdString(formatter.percent(*busy, 0));
}

QString PanelCoreRow::accessibilityLabel(const QString& label, size_t coreCount) {
    // The count goes before the label, separated by one space.
    return QString::number(coreCount) + QLatin1Char(' ') + label;
}

QString PanelCoreRow::accessibilityValue(std::optional<double> busy, const MetricFormatter& formatter) {
    // Without a busy share the accessibility value is empty, while valueText shows the unavailable
    // text.
    if (!busy) return QString();
    return QString::fromStdString(formatter.percent(*busy, 0));
}

}  // namespace corvane
