/*
 * Shows a SparklineModel as a fixed-height widget that stretches horizontally. The setters replace
 * the series or the context and call refresh, which updates the accessible name and description
 * and schedules a repaint. captionArea takes one micro-font line from the top only when the model
 * gives a caption, and plotArea gives the rest. paintEvent draws the fitted caption right-aligned,
 * then the model's marks translated into the plot area.
 */
#include "CorvaneUI/Charts/Sparkline.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "CorvaneUI/Charts/ChartTextFit.h"

namespace corvane {

Sparkline::Sparkline(ChartSeries series, ChartSettings settings, qreal height, ViewContext context, QWidget* parent)
    : QWidget(parent), model_{std::move(series), settings, height}, context_(std::move(context)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::ceil(height)));
    refresh();
}

void Sparkline::setSeries(ChartSeries series) {
    model_.series = std::move(series);
    refresh();
}

void Sparkline::setContext(const ViewContext& context) {
    context_ = context;
    refresh();
}

void Sparkline::refresh() {
    setAccessibleName(QString::fromStdString(model_.accessibilityLabel()));
    setAccessibleDescription(QString::fromStdString(model_.accessibilityValue(context_.metricFormatter)));
    update();
}

QRectF Sparkline::captionArea() const {
    // Without a caption, a zero rectangle at the right edge leaves the plot the full height.
    if (!model_.caption(context_.metricFormatter)) return QRectF(width(), 0, 0, 0);
    // The line is capped at the model's height, so a sparkline shorter than one text line gives
    // its whole height to the caption and none to the plot.
    const qreal line = std::min<qreal>(QFontMetricsF(Design::Text::micro()).height(), model_.height);
    return QRectF(0, 0, width(), line);
}

QRectF Sparkline::plotArea() const {
    const qreal top = captionArea().height();
    // With a height of 30 and a 12-high caption line, the plot starts at 12 and is 18 high.
    return QRectF(0, top, width(), std::max<qreal>(model_.height - top, 0));
}

// The preferred width is 120 and the minimum is 8, and both hints take their height from the model
// rounded up.
QSize Sparkline::sizeHint() const { return QSize(120, static_cast<int>(std::ceil(model_.height))); }
QSize Sparkline::minimumSizeHint() const { return QSize(8, static_cast<int>(std::ceil(model_.height))); }

void Sparkline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (const auto caption = model_.caption(context_.metricFormatter)) {
        const QRectF area = captionArea();
        const FontTextMeasure measure(Design::Text::micro());
        // The fit is measured with the unscaled micro font, and its scale then shrinks the pixel
        // size, never below 1 pixel.
        const ChartTextFit fit = ChartTextFit::make(QString::fromStdString(*caption), area.width(), measure,
                                                    SparklineModel::minimumCaptionScale);
        QFont font = Design::Text::micro();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * fit.scale))));
        painter.setFont(font);
        painter.setPen(Design::Palette::tertiaryText(context_.appearance));
        painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, fit.text);
    }
    const QRectF plot = plotArea();
    // The marks are built in plot-local coordinates starting at 0,0, so the painter moves to the
    // plot's corner first.
    painter.translate(plot.topLeft());
    for (const PlotShape& shape : model_.marks(plot.size(), context_.appearance)) shape.paint(painter);
}

}  // namespace corvane
