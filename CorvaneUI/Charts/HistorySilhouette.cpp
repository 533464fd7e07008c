/*
 * Shows a fixed-height silhouette drawn from HistorySilhouetteModel, rebuilding the model when new
 * minutes arrive and refreshing its accessibility text whenever the model or the context changes.
 */
#include "CorvaneUI/Charts/HistorySilhouette.h"

#include <cmath>

#include <QPainter>

namespace corvane {

HistorySilhouette::HistorySilhouette(ModuleHistory module, const MinuteHistory& day, QColor tint, ChartStyle style,
                                     qreal height, ViewContext context, QWidget* parent)
    : QWidget(parent), model_(std::move(module), day, tint, style), height_(height), context_(std::move(context)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is rounded up so a fractional height is never cut off; the width follows the
    // layout.
    setFixedHeight(static_cast<int>(std::ceil(height_)));
    updateAccessibility();
}

void HistorySilhouette::setDay(const MinuteHistory& day) {
    // Only the minutes change; module, tint and style are carried over from the old model.
    model_ = HistorySilhouetteModel(model_.module, day, model_.tint, model_.style);
    updateAccessibility();
    update();
}

void HistorySilhouette::setContext(const ViewContext& context) {
    context_ = context;
    // The context carries the formatter, so the spoken value must be rebuilt too.
    updateAccessibility();
    update();
}

// 200 is only a preferred width; the Expanding policy lets the layout stretch or shrink it.
QSize HistorySilhouette::sizeHint() const { return QSize(200, static_cast<int>(std::ceil(height_))); }

void HistorySilhouette::updateAccessibility() {
    setAccessibleName(QString::fromStdString(model_.accessibilityLabel()));
    setAccessibleDescription(QString::fromStdString(model_.accessibilityValue(context_.metricFormatter)));
}

void HistorySilhouette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painting uses height_ rather than the widget's rounded height, so the plot keeps its exact
    // size.
    for (const PlotShape& shape : model_.shapes(QSizeF(width(), height_), context_.appearance)) shape.paint(painter);
}

}  // namespace corvane
