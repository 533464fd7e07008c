/*
 * Reduces a sample ring or a per-minute series to columns of low, mean and high values and draws
 * QPainterPath geometry from them. Both constructors spread n items over c columns with itemRange,
 * and columnCount caps c at the rounded-up width, so dense histories merge items while sparse ones
 * get one column each. Columns without usable data stay absent, and runs splits the present ones
 * into maximal stretches that the band, line, filled and mark paths draw separately. x spreads
 * column indices evenly across rect; y maps values through the scale upwards from the bottom edge.
 */
#include "CorvaneUI/Charts/BandPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CorvaneUI/Charts/ChartPlot.h"

namespace corvane {

namespace {

// Column i of c over n items covers start..<end; with n >= 1 never an empty range.
struct ItemRange {
    int64_t start;
    int64_t end;
};

// Integer division spreads the items: with n 5 and c 2, column 0 covers 0..<2 and column 1 covers
// 2..<5. The end is kept at least start + 1 and at most n.
ItemRange itemRange(int64_t i, int64_t n, int64_t c) {
    const int64_t start = i * n / c;
    return {start, std::min(n, std::max((i + 1) * n / c, start + 1))};
}

}  // namespace

int64_t BandPlot::columnCount(int64_t items, double width) {
    const double rounded = std::ceil(width);
    if (!(rounded >= 2)) return 2;  // also a width that is not a number
    const int64_t wanted = std::max<int64_t>(items, 2);
    // Example: 300 items in a rect 120.4 wide give 121 columns, 50 items in the same rect keep 50
    // columns, and 1 item gets 2.
    return static_cast<double>(wanted) <= rounded ? wanted : static_cast<int64_t>(rounded);
}

BandPlot::BandPlot(const QRectF& rect_, const ChartScale& scale_, const SampleRing& samples)
    : rect(rect_), scale(scale_), sourceCount(samples.count()) {
    const int64_t n = sourceCount;
    // An empty ring leaves columns empty, so isEmpty holds and the layer draws nothing.
    if (n == 0) return;
    const int64_t c = columnCount(n, rect.width());
    columns.reserve(static_cast<std::size_t>(c));
    samples.withUnsafeRuns([&](std::span<const float> older, std::span<const float> newer) {
        const auto split = static_cast<int64_t>(older.size());
        for (int64_t i = 0; i < c; ++i) {
            const ItemRange range = itemRange(i, n, c);
            // Starting low at the largest float and high at its negative lets the first sample set
            // both.
            float low = std::numeric_limits<float>::max();
            float high = -std::numeric_limits<float>::max();
            double sum = 0;
            for (int64_t k = range.start; k < range.end; ++k) {
                // The ring arrives as two spans, older then newer; an index below the older span's
                // size reads from it, and the rest read from newer at k minus that size.
                const float v = k < split ? older[static_cast<std::size_t>(k)]
                                          : newer[static_cast<std::size_t>(k - split)];
                low = std::min(low, v);
                high = std::max(high, v);
                sum += static_cast<double>(v);
            }
            columns.push_back(BandColumn{low, sum / static_cast<double>(range.end - range.start), high, std::nullopt});
        }
    });
}

BandPlot::BandPlot(const QRectF& rect_, const ChartScale& scale_, const MinuteSeries& minutes)
    : rect(rect_), scale(scale_), sourceCount(minutes.count()) {
    const int64_t n = sourceCount;
    const int64_t c = columnCount(n, rect.width());
    // Every column starts absent and is filled only from a minute that has samples and finite
    // values, so gaps in the minute data stay gaps in the plot.
    columns.assign(static_cast<std::size_t>(c), std::nullopt);
    const auto& counts = minutes.counts();
    const auto& minima = minutes.minima();
    const auto& averages = minutes.averages();
    const auto& maxima = minutes.maxima();
    // The arrays come with equal lengths; reading stops at the shortest all the same.
    const auto usable = static_cast<int64_t>(std::min({counts.size(), minima.size(), averages.size(), maxima.size()}));
    // An empty series still keeps its absent columns, two for zero items.
    if (n == 0) return;
    for (int64_t i = 0; i < c; ++i) {
        const ItemRange range = itemRange(i, n, c);
        double low = 0;
        double high = 0;
        double weight = 0;
        double weightedSum = 0;
        std::optional<int64_t> peakMinute;
        // Minutes beyond the shortest array are never read.
        for (int64_t m = range.start; m < std::min(range.end, usable); ++m) {
            const auto k = static_cast<std::size_t>(m);
            if (counts[k] == 0) continue;
            const double lo = minima[k];
            const double avg = averages[k];
            const double hi = maxima[k];
            if (!std::isfinite(lo) || !std::isfinite(avg) || !std::isfinite(hi)) continue;
            // The first usable minute seeds low, high and the peak; later ones widen low and move
            // the peak only on a strictly higher maximum, so a tie keeps the earlier minute.
            if (!peakMinute) {
                low = lo;
                high = hi;
                peakMinute = m;
            } else {
                low = std::min(low, lo);
                if (hi > high) {
                    high = hi;
                    peakMinute = m;
                }
            }
            // The mean is weighted by sample counts: 10 samples averaging 20 and 30 averaging 40
            // give (200 + 1200) / 40 = 35.
            weight += counts[k];
            weightedSum += static_cast<double>(counts[k]) * avg;
        }
        // A column none of whose minutes was usable stays absent.
        if (!peakMinute) continue;
        std::optional<std::string> note;
        // The note is the one recorded at the peak minute, when there is one.
        if (const auto found = minutes.notes().find(*peakMinute); found != minutes.notes().end()) note = found->second;
        columns[static_cast<std::size_t>(i)] = BandColumn{low, weightedSum / weight, high, std::move(note)};
    }
}

int64_t BandPlot::sampledCount() const {
    return std::count_if(columns.begin(), columns.end(), [](const auto& c) { return c.has_value(); });
}

std::optional<int64_t> BandPlot::newestSampled() const {
    for (int64_t i = count() - 1; i >= 0; --i)
        if (present(i)) return i;
    return std::nullopt;
}

double BandPlot::x(int64_t column) const {
    // With fewer than two columns the point sits at the horizontal centre; otherwise the first
    // column is at the left edge and the last at the right, so column 2 of 5 in a rect from 0 to
    // 100 lands at 50.
    if (count() < 2) return rect.center().x();
    return rect.left() + rect.width() * static_cast<double>(column) / static_cast<double>(count() - 1);
}

double BandPlot::y(double value) const { return rect.bottom() - rect.height() * scale.position(value); }

int64_t BandPlot::column(double xPosition) const {
    // Inverts x: the fraction of the width, clamped to 0..1, times count - 1, rounded; in a rect
    // from 0 to 100 with 5 columns, x 60 gives round(2.4) = 2.
    if (count() < 2 || !(rect.width() > 0)) return 0;
    double f = (xPosition - rect.left()) / rect.width();
    if (!(f > 0)) f = 0;  // also not a number
    if (f > 1) f = 1;
    return static_cast<int64_t>(std::round(f * static_cast<double>(count() - 1)));
}

std::vector<BandPlot::Run> BandPlot::runs() const {
    std::vector<Run> result;
    int64_t i = 0;
    while (i < count()) {
        if (!present(i)) {
            ++i;
            continue;
        }
        const int64_t start = i;
        while (present(i)) ++i;
        result.push_back(Run{start, i});
    }
    return result;
}

bool BandPlot::straddles(double value) const {
    std::optional<double> previous;
    for (const auto& column : columns) {
        if (!column) continue;
        const double mean = column->mean;
        // A crossing is one mean at or above the value and the next present mean below it, or the
        // reverse; absent columns are skipped, so means 10 and 30 on either side of a gap straddle
        // 20.
        if (previous && ((*previous >= value && mean < value) || (*previous < value && mean >= value))) return true;
        previous = mean;
    }
    return false;
}

QPainterPath BandPlot::bandPath() const {
    QPainterPath path;
    if (!isFiniteRect(rect)) return path;
    for (const Run& run : runs()) {
        // A single column forms no area; strokeMarksPath gives such columns a dot instead.
        if (run.length() < 2) continue;
        // The outline goes along the highs from left to right and back along the lows, closing one
        // polygon per run.
        path.moveTo(x(run.start), y(at(run.start).high));
        for (int64_t i = run.start + 1; i < run.end; ++i) path.lineTo(x(i), y(at(i).high));
        for (int64_t i = run.end - 1; i >= run.start; --i) path.lineTo(x(i), y(at(i).low));
        path.closeSubpath();
    }
    return path;
}

QPainterPath BandPlot::linePath() const {
    QPainterPath path;
    if (!isFiniteRect(rect)) return path;
    for (const Run& run : runs()) {
        if (run.length() < 2) continue;
        path.moveTo(x(run.start), y(at(run.start).mean));
        for (int64_t i = run.start + 1; i < run.end; ++i) path.lineTo(x(i), y(at(i).mean));
    }
    return path;
}

QPainterPath BandPlot::strokeMarksPath(qreal lineWidth, std::optional<int64_t> newest) const {
    QPainterPath path = linePath();
    if (!isFiniteRect(rect)) return path;
    for (const Run& run : runs()) {
        if (run.length() != 1) continue;
        path.addEllipse(QPointF(x(run.start), y(at(run.start).mean)), lineWidth / 2, lineWidth / 2);
    }
    // The emphasised column gets a dot of radius 0.75 × lineWidth, larger than the lineWidth / 2
    // dots of lone columns.
    if (newest && present(*newest))
        path.addEllipse(QPointF(x(*newest), y(at(*newest).mean)), 0.75 * lineWidth, 0.75 * lineWidth);
    return path;
}

QPainterPath BandPlot::barPath() const {
    QPainterPath path;
    if (columns.empty() || !isFiniteRect(rect)) return path;
    // Each column owns an equal slot of the width, with its bar at the slot's left; the gap is a
    // quarter slot clamped to 0.4..1.5 and the bar is at least 0.6 wide, so width 100 over 50
    // columns gives slot 2, gap 0.5 and bar 1.5.
    const double slot = rect.width() / static_cast<double>(count());
    const double gap = std::clamp(slot * 0.25, 0.4, 1.5);
    const double barWidth = std::max(slot - gap, 0.6);
    for (int64_t i = 0; i < count(); ++i) {
        if (!present(i)) continue;
        const double high = at(i).high;
        // A positive high gets at least one unit of height so small values stay visible; a bar
        // with no height above the bottom is skipped.
        const double minimumHeight = high > 0 ? 1.0 : 0.0;
        const double height = std::max(rect.bottom() - y(high), minimumHeight);
        if (!(height > 0)) continue;
        path.addRect(QRectF(rect.left() + slot * static_cast<double>(i), rect.bottom() - height, barWidth, height));
    }
    return path;
}

QPainterPath BandPlot::barPath(std::optional<int64_t> newest) const {
    QPainterPath path = barPath();
    // The dot sits at the emphasised column's x and the height of its high.
    if (newest && present(*newest) && isFiniteRect(rect))
        path.addEllipse(QPointF(x(*newest), y(at(*newest).high)), 2, 2);
    return path;
}

QPainterPath BandPlot::filledBandPath() const {
    QPainterPath path;
    if (!isFiniteRect(rect)) return path;
    for (const Run& run : runs()) {
        if (run.length() < 2) continue;
        // Each run's area rises from the bottom edge, follows the highs and drops back to the
        // bottom, so the fill covers everything below the high.
        path.moveTo(x(run.start), rect.bottom());
        for (int64_t i = run.start; i < run.end; ++i) path.lineTo(x(i), y(at(i).high));
        path.lineTo(x(run.end - 1), rect.bottom());
        path.closeSubpath();
    }
    return path;
}

QPainterPath BandPlot::levelPath() const {
    QPainterPath path;
    if (!isFiniteRect(rect)) return path;
    const auto newest = newestSampled();
    // The level is the newest present mean; with nothing sampled it lies on the bottom edge.
    const double level = newest ? y(at(*newest).mean) : rect.bottom();
    path.moveTo(rect.left(), level);
    path.lineTo(rect.right(), level);
    return path;
}

QPainterPath BandPlot::spanPath(const std::function<bool(const BandColumn&)>& where) const {
    QPainterPath path;
    if (!isFiniteRect(rect)) return path;
    const int64_t c = count();
    // A span reaches halfway to the neighbouring column on each side, or to the rect's edge at the
    // first and last columns, so its border falls midway between a matching and a non-matching
    // column.
    auto close = [&](int64_t s, int64_t e) {
        const double left = s == 0 ? rect.left() : (x(s - 1) + x(s)) / 2;
        const double right = e == c ? rect.right() : (x(e - 1) + x(e)) / 2;
        path.addRect(QRectF(QPointF(left, rect.top()), QPointF(right, rect.bottom())));
    };
    std::optional<int64_t> open;
    // open holds the start of the current stretch of matching columns; an absent column also ends
    // a stretch.
    for (int64_t i = 0; i < c; ++i) {
        const bool inside = present(i) && where(at(i));
        if (inside && !open) open = i;
        if (!inside && open) {
            close(*open, i);
            open.reset();
        }
    }
    // A stretch still open after the last column closes at the right edge.
    if (open) close(*open, c);
    return path;
}

QPainterPath BandPlot::timeGridPath(const QRectF& rect, std::span<const double> marks) {
    QPainterPath path;
    if (!isFiniteRect(rect)) return path;
    for (const double f : marks) {
        // The negated test also drops a mark that is not a number.
        if (!(f > 0 && f < 1)) continue;
        const double lineX = rect.left() + f * rect.width();
        path.moveTo(lineX, rect.top());
        path.lineTo(lineX, rect.bottom());
    }
    return path;
}

}  // namespace corvane
