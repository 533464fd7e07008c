#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QPainterPath>
#include <QRectF>

#include "CorvaneKit/History/MinuteSeries.h"
#include "CorvaneKit/History/SampleRing.h"
#include "CorvaneUI/Charts/BandColumn.h"
#include "CorvaneUI/Charts/ChartScale.h"

namespace corvane {

// A history series reduced to at most one column per pixel of plot width, with the
// paths drawn from those columns: the low-to-high band, the mean line, marks, bars,
// a filled area, a level line and shaded spans. View coordinates, y downwards.
//
// Minutes whose minimum, average or maximum is not a finite number are treated as
// minutes without samples, so no such number reaches a path. A rectangle that is
// not finite gives empty paths.
struct BandPlot {
    // A half-open range of column indices.
    struct Run {
        int64_t start = 0;
        int64_t end = 0;
        int64_t length() const { return end - start; }
        bool operator==(const Run&) const = default;
    };

    QRectF rect;
    ChartScale scale;  // only the bounds are read
    std::vector<std::optional<BandColumn>> columns;  // oldest first; absent: no samples
    int64_t sourceCount = 0;

    // Every column present; no columns for an empty ring.
    BandPlot(const QRectF& rect, const ChartScale& scale, const SampleRing& samples);
    // At least two columns, absent where none of the column's minutes has samples.
    BandPlot(const QRectF& rect, const ChartScale& scale, const MinuteSeries& minutes);

    // 2 below a (rounded up) width of 2, else min(max(items, 2), width).
    static int64_t columnCount(int64_t items, double width);

    bool isEmpty() const { return sampledCount() == 0; }
    int64_t sampledCount() const;
    std::optional<int64_t> newestSampled() const;
    // The column nearest a horizontal position, clamped to the plot.
    int64_t column(double x) const;
    // The maximal runs of consecutive present columns.
    std::vector<Run> runs() const;
    // Whether two neighbouring present columns' means lie on either side of the value.
    bool straddles(double value) const;

    QPainterPath bandPath() const;
    QPainterPath linePath() const;
    QPainterPath strokeMarksPath(qreal lineWidth, std::optional<int64_t> newest) const;
    QPainterPath barPath() const;
    QPainterPath barPath(std::optional<int64_t> newest) const;
    QPainterPath filledBandPath() const;
    QPainterPath levelPath() const;
    QPainterPath spanPath(const std::function<bool(const BandColumn&)>& where) const;
    // Vertical lines at the width fractions strictly between 0 and 1.
    static QPainterPath timeGridPath(const QRectF& rect, std::span<const double> marks);

    double x(int64_t column) const;
    double y(double value) const;

    bool operator==(const BandPlot&) const = default;

private:
    bool present(int64_t i) const { return i >= 0 && i < count() && columns[static_cast<std::size_t>(i)]; }
    const BandColumn& at(int64_t i) const { return *columns[static_cast<std::size_t>(i)]; }
    int64_t count() const { return static_cast<int64_t>(columns.size()); }
};

}  // namespace corvane
