/*
 * Turns a series of values into painter paths. reduce shrinks a ring to one peak per column before
 * plotting. y maps a value through the scale into the rectangle, and x spreads indices evenly
 * across its width. linePath splits the points into runs of finite values and smooths runs of
 * three or more with a monotone cubic. barPath and levelPath reuse the same y mapping, and
 * gridPath depends only on the rectangle it is given.
 */
#include "CorvaneUI/Charts/ChartPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

// Right and bottom are checked too, because x + width can overflow to infinity even when both are
// finite.
bool isFiniteRect(const QRectF& rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height()) && std::isfinite(rect.right()) && std::isfinite(rect.bottom());
}

std::vector<double> ChartPlot::reduce(const SampleRing& ring, int64_t columns) {
    const int64_t n = ring.count();
    std::vector<double> result;
    if (n < 1) return result;
    // With no more samples than columns, every sample is kept unchanged.
    if (columns >= n) {
        result.reserve(static_cast<std::size_t>(n));
        for (int64_t i = 0; i < n; ++i) result.push_back(ring[i]);
        return result;
    }
    if (columns <= 0) return result;  // a negative count is treated as none
    result.reserve(static_cast<std::size_t>(columns));
    for (int64_t c = 0; c < columns; ++c) {
        // Integer bounds split n samples as evenly as possible. For n = 10 and 4 columns the
        // shares are 0–1, 2–4, 5–6 and 7–9.
        const int64_t start = c * n / columns;
        const int64_t end = std::min(std::max((c + 1) * n / columns, start + 1), n);
        // Starting at the lowest finite double lets any sample in the share replace it.
        double peak = -std::numeric_limits<double>::max();
        for (int64_t i = start; i < end; ++i) {
            const double sample = ring[i];
            if (peak <= sample) peak = sample;
        }
        result.push_back(peak);
    }
    return result;
}

// position is clamped to 0...1, so every y lies between the rectangle's bottom and top.
double ChartPlot::y(double value) const { return rect.bottom() - rect.height() * scale.position(value); }

double ChartPlot::x(std::size_t i) const {
    return rect.left() + rect.width() * static_cast<double>(i) / static_cast<double>(points.size() - 1);
}

std::size_t ChartPlot::newestFinite() const {
    // Scans backwards from the newest point, because the level line shows the latest reading.
    for (std::size_t i = points.size(); i > 0; --i)
        if (std::isfinite(points[i - 1])) return i - 1;
    return points.size();
}

QPainterPath ChartPlot::linePath(bool smoothed) const {
    QPainterPath path;
    const std::size_t n = points.size();
    if (n == 0 || !isFiniteRect(rect)) return path;
    // A single point has no width to span, so it is drawn as a flat line across the whole
    // rectangle.
    if (n == 1) {
        if (!std::isfinite(points[0])) return path;
        const double level = y(points[0]);
        path.moveTo(rect.left(), level);
        path.lineTo(rect.right(), level);
        return path;
    }
    // Each run of consecutive finite points is drawn on its own; a lone point
    // between missing ones has no segment to draw.
    std::size_t i = 0;
    while (i < n) {
        if (!std::isfinite(points[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && std::isfinite(points[end])) ++end;
        const std::size_t length = end - i;
        // Runs of two points, and any run when smoothing is off, become a polyline; runs of a
        // single point draw nothing.
        if (length >= 3 && smoothed) {
            appendMonotoneCurve(path, i, end - 1);
        } else if (length >= 2) {
            path.moveTo(x(i), y(points[i]));
            for (std::size_t k = i + 1; k < end; ++k) path.lineTo(x(k), y(points[k]));
        }
        i = end;
    }
    return path;
}

void ChartPlot::appendMonotoneCurve(QPainterPath& path, std::size_t first, std::size_t last) const {
    const std::size_t count = last - first + 1;
    // d holds the secant slope of each segment and m the tangent at each point, both in view
    // coordinates.
    std::vector<double> xs(count), ys(count), d(count - 1), m(count);
    for (std::size_t k = 0; k < count; ++k) {
        xs[k] = x(first + k);
        ys[k] = y(points[first + k]);
    }
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const double dx = xs[k + 1] - xs[k];
        d[k] = dx > 0 ? (ys[k + 1] - ys[k]) / dx : 0;
    }
    m[0] = d[0];
    m[count - 1] = d[count - 2];
    // An interior tangent is the mean of its two neighbouring slopes when they share a sign. At a
    // local peak or dip it is 0, so the curve turns flat there.
    for (std::size_t k = 1; k + 1 < count; ++k) m[k] = d[k - 1] * d[k] > 0 ? (d[k - 1] + d[k]) / 2 : 0;
    for (std::size_t k = 0; k + 1 < count; ++k) {
        // A flat segment forces both of its end tangents to 0, so the curve cannot bulge above or
        // below it.
        if (d[k] == 0) {
            m[k] = 0;
            m[k + 1] = 0;
        }
    }
    // Limiting the tangents to the circle of radius 3 keeps each piece monotone.
    // A tangent limited by one segment is the input of the next.
    for (std::size_t k = 0; k + 1 < count; ++k) {
        if (d[k] == 0) continue;
        const double a = m[k] / d[k];
        const double b = m[k + 1] / d[k];
        const double h = a * a + b * b;
        if (h > 9) {
            const double s = 3 / std::sqrt(h);
            m[k] = s * a * d[k];
            m[k + 1] = s * b * d[k];
        }
    }
    path.moveTo(xs[0], ys[0]);
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const double h = (xs[k + 1] - xs[k]) / 3;
        // The Hermite tangents become Bézier control points one third of the segment width along
        // each tangent.
        path.cubicTo(xs[k] + h, ys[k] + h * m[k], xs[k + 1] - h, ys[k + 1] - h * m[k + 1], xs[k + 1], ys[k + 1]);
    }
}

QPainterPath ChartPlot::barPath() const {
    QPainterPath path;
    const std::size_t n = points.size();
    if (n == 0 || !isFiniteRect(rect)) return path;
    const double slot = rect.width() / static_cast<double>(n);
    // For a width of 100 and 50 bars, slot is 2, gap is 0.5 and each bar is 1.5 wide. For 400 bars
    // the slot is 0.25, the gap is clamped to 0.4 and the bar is widened to 0.6, overlapping the
    // next slot.
    const double gap = std::clamp(slot * 0.25, 0.4, 1.5);
    const double barWidth = std::max(slot - gap, 0.6);
    for (std::size_t i = 0; i < n; ++i) {
        const double value = points[i];
        if (!std::isfinite(value)) continue;
        double height = rect.bottom() - y(value);
        // A tiny positive value still shows at least one point of height, so it stays visible.
        if (value > 0) height = std::max(height, 1.0);
        if (height > 0)
            path.addRect(QRectF(rect.left() + slot * static_cast<double>(i), rect.bottom() - height, barWidth, height));
    }
    return path;
}

QPainterPath ChartPlot::levelPath() const {
    QPainterPath path;
    if (!isFiniteRect(rect)) return path;
    const std::size_t newest = newestFinite();
    // With no finite point, the line lies on the bottom edge.
    const double level = newest < points.size() ? y(points[newest]) : rect.bottom();
    path.moveTo(rect.left(), level);
    path.lineTo(rect.right(), level);
    return path;
}

QPainterPath ChartPlot::gridPath(const QRectF& rect, int divisions, bool interiorOnly) {
    QPainterPath path;
    if (divisions < 1 || !isFiniteRect(rect)) return path;
    const int first = interiorOnly ? 1 : 0;
    const int last = interiorOnly ? divisions - 1 : divisions;
    for (int i = first; i <= last; ++i) {
        // For 4 divisions the lines sit at 0, 0.25, 0.5, 0.75 and 1 of the height above the
        // bottom; interiorOnly drops the bottom and top lines.
        const double lineY = rect.bottom() - rect.height() * i / divisions;
        path.moveTo(rect.left(), lineY);
        path.lineTo(rect.right(), lineY);
    }
    return path;
}

}  // namespace corvane
