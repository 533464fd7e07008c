#include "CorvaneUI/Charts/PlotShape.h"

#include <QPainter>

namespace corvane {

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

void PlotShape::paint(QPainter& painter) const {
    if (built.isEmpty()) return;
    if (fill.style() != Qt::NoBrush) painter.fillPath(built, fill);
    if (stroke.style() != Qt::NoPen) painter.strokePath(built, stroke);
}

QPen PlotShape::pen(const QBrush& brush, qreal width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    QPen result(brush, width, Qt::SolidLine, cap, join);
    // Qt measures the miter from the join point in pen widths, half of the full
    // miter length, so a limit of ten widths overall is 5 here.
    result.setMiterLimit(5);
    return result;
}

QPen PlotShape::dashedPen(const QColor& color, qreal width, qreal on, qreal off, Qt::PenCapStyle cap,
                          Qt::PenJoinStyle join) {
    QPen result = pen(QBrush(color), width, cap, join);
    if (width > 0) {
        result.setDashPattern({on / width, off / width});
        result.setDashOffset(0);
    }
    return result;
}

}  // namespace corvane
