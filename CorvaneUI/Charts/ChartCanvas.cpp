/*
 * A passive widget: setShapes stores shapes built elsewhere and schedules a repaint, and
 * paintEvent draws them antialiased in vector order, so later shapes cover earlier ones.
 */
#include "CorvaneUI/Charts/ChartCanvas.h"

#include <utility>

#include <QPainter>

namespace corvane {

ChartCanvas::ChartCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void ChartCanvas::setShapes(std::vector<PlotShape> shapes) {
    shapes_ = std::move(shapes);
    update();
}

void ChartCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PlotShape& shape : shapes_) shape.paint(painter);
}

}  // namespace corvane
