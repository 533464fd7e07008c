#pragma once

#include <cstdint>
#include <vector>

#include <QPainterPath>
#include <QRectF>

#include "CorvaneKit/History/SampleRing.h"
#include "CorvaneUI/Charts/ChartScale.h"

namespace corvane {

// The geometry of one plotted series: values (oldest first) under a scale inside a
// rectangle, as a polyline, a monotone smoothed curve, bars or a level line. View
// coordinates, y growing downwards: the scale's lower bound lies on the bottom edge.
//
// A value that is not finite is a missing sample: it draws no point, segment or
// bar, and the line breaks around it. Rings never hold such values; a plot built
// from other numbers may. A rectangle that is not finite gives empty paths.
struct ChartPlot {
    QRectF rect;
    ChartScale scale;
    std::vector<double> points;

    // One value per column, each the largest sample of its share of the ring, so
    // peaks survive; every sample when there are no more samples than columns.
    // Fewer than one column gives nothing.
    static std::vector<double> reduce(const SampleRing& ring, int64_t columns);

    // Below three points, or unsmoothed, a polyline; one point a horizontal line
    // across the rectangle. The smoothed curve passes through every point and never
    // overshoots between two of them.
    QPainterPath linePath(bool smoothed) const;
    // Bars standing on the bottom edge; a value above 0 shows at least one point.
    QPainterPath barPath() const;
    // A horizontal line at the newest value (the bottom edge without one).
    QPainterPath levelPath() const;
    // Horizontal lines at maxY - height * i / divisions, for i in 0...divisions, or
    // only the inner ones; nothing for fewer than one division.
    static QPainterPath gridPath(const QRectF& rect, int divisions, bool interiorOnly);

    // The y of a value: pinned to the rectangle's edges outside the scale.
    double y(double value) const;
    // The x of point i of n (n at least 2).
    double x(std::size_t i) const;

private:
    // Appends the monotone cubic through points first..last (all finite, at least 3).
    void appendMonotoneCurve(QPainterPath& path, std::size_t first, std::size_t last) const;
    // The index of the newest finite point, or points.size() when there is none.
    std::size_t newestFinite() const;
};

// Whether every coordinate of the rectangle is a finite number.
bool isFiniteRect(const QRectF& rect);

}  // namespace corvane
