#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

class QPainter;

namespace corvane {

// A prebuilt path with how it is painted: filled with `fill`, then stroked with
// `stroke` (either may be absent: Qt::NoBrush, Qt::NoPen). The layers of every
// chart are lists of these, so tests read the paths and paint without a window.
struct PlotShape {
    QPainterPath built;
    QBrush fill = Qt::NoBrush;
    QPen stroke = Qt::NoPen;

    // The path for any rectangle is the prebuilt one, unchanged.
    const QPainterPath& path(const QRectF&) const { return built; }
    void paint(QPainter& painter) const;

    // A pen of `width` logical pixels with a dash pattern given in logical pixels
    // (Qt measures dashes in pen widths).
    static QPen dashedPen(const QColor& color, qreal width, qreal on, qreal off, Qt::PenCapStyle cap,
                          Qt::PenJoinStyle join);
    // A pen with the chart strokes' miter limit: a miter at most ten line widths long.
    static QPen pen(const QBrush& brush, qreal width, Qt::PenCapStyle cap, Qt::PenJoinStyle join);

    bool operator==(const PlotShape&) const = default;
};

// A colour with its opacity multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);

}  // namespace corvane
