/*
 * Wraps a MetricGaugeModel in a fixed-size, translucent widget. The constructor builds the model
 * and sizes the widget to the diameter, rounded up. Each setter changes the model or the context
 * and then calls refresh, which republishes the accessible name and description and schedules a
 * repaint. paintEvent asks the model for its track and fill shapes under the current appearance.
 * When a caption exists, it then fits the caption to the model's caption area and draws it
 * centred.
 */
#include "CorvaneUI/Charts/MetricGauge.h"

#include <cmath>

#include <QPainter>

#include "CorvaneUI/Charts/ChartTextFit.h"

namespace corvane {

namespace {

QFont captionFont() {
    return Design::Text::font(Design::Text::Style{Design::Text::captionStyle.size, Design::Text::Weight::regular, true});
}

}  // namespace

MetricGauge::MetricGauge(double fraction, QColor tint, std::string label, std::optional<std::string> caption,
                         Style style, qreal diameter, qreal lineWidth, ViewContext context, QWidget* parent)
    : QWidget(parent),
      model_(fraction, tint, std::move(label), std::move(caption), style, diameter, lineWidth),
      context_(std::move(context)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A diameter of 43.2 gives a 44 x 44 widget, and a negative diameter gives 0 x 0.
    const int side = static_cast<int>(std::ceil(std::max<qreal>(diameter, 0)));
    setFixedSize(side, side);
    refresh();
}

void MetricGauge::setFraction(double fraction) {
    // Clamps with the same rule as the constructor, so a NaN fraction becomes 0 and 1.4 becomes 1.
    model_.fraction = MetricGaugeModel::clampedFraction(fraction);
    refresh();
}

void MetricGauge::setCaption(std::optional<std::string> caption) {
    model_.caption = std::move(caption);
    refresh();
}

void MetricGauge::setContext(const ViewContext& context) {
    context_ = context;
    refresh();
}

void MetricGauge::refresh() {
    setAccessibleName(QString::fromStdString(model_.label));
    setAccessibleDescription(QString::fromStdString(model_.accessibilityValue(context_.metricFormatter)));
    update();
}

// The size is fixed in the constructor, so the current size is the only hint.
QSize MetricGauge::sizeHint() const { return size(); }

void MetricGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PlotShape& shape : model_.shapes(context_.appearance)) shape.paint(painter);
    if (!model_.caption) return;
    const QRectF area = model_.captionArea();
    // The fit is measured with the unscaled caption font, and its scale is then applied to that
    // font's pixel size. For example, a scale of 0.7 on a 10-pixel font gives 7 pixels, and the
    // result never drops below 1.
    const FontTextMeasure measure(captionFont());
    const ChartTextFit fit = ChartTextFit::make(QString::fromStdString(*model_.caption), area.width(), measure,
                                                MetricGaugeModel::minimumCaptionScale);
    QFont font = captionFont();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * fit.scale))));
    painter.setFont(font);
    painter.setPen(Design::Palette::primaryText(context_.appearance));
    painter.drawText(area, Qt::AlignCenter, fit.text);
}

}  // namespace corvane
