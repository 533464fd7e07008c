/*
 * Computes every text, rectangle and shape of the detail chart from its series, without a widget.
 * callouts feeds both headerWidth, which decides whether series names fit, and header, which
 * places the pieces from the trailing edge. marks and endDots reduce each series to one value per
 * pixel column on one scale shared by all series. The footer picks the longest statistics tier
 * that fits beside the window caption. Font measures and metrics come from the caller, so every
 * result depends only on the arguments and the model's fields.
 */
#include "CorvaneUI/Charts/DetailChartModel.h"

#include <algorithm>
#include <cmath>

#include "CorvaneUI/Charts/ChartCaption.h"
#include "CorvaneUI/Charts/ChartPlot.h"
#include "CorvaneUI/Charts/EmptyBaseline.h"
#include "CorvaneUI/Charts/GridLayer.h"
#include "CorvaneUI/Charts/PlotArea.h"
#include "CorvaneUI/Charts/SeriesLayer.h"

#include "CorvaneUI/Design/StdText.h"

namespace corvane {

namespace {

// The width of one callout: its dot, its name in the variant with names, its value.
qreal calloutWidth(const DetailChartModel::Callout& callout, bool withNames,
                   const DetailChartModel::Measures& measures) {
    qreal width = 0;
    // Counting the pieces puts calloutSpacing only between them. For example, dot, name and value
    // give 5 + name + value + 2 × 4.
    int pieces = 0;
    if (callout.showsDot) {
        width += DetailChartModel::calloutDot;
        ++pieces;
        // A name is counted only together with a dot, matching how header places it.
        if (withNames) {
            width += measures.micro.width(qs(callout.name));
            ++pieces;
        }
    }
    width += measures.value.width(qs(callout.value));
    ++pieces;
    return width + DetailChartModel::calloutSpacing * (pieces - 1);
}

}  // namespace

bool DetailChartModel::hasSamples() const {
    // True when any series has a sample count above zero.
    return std::any_of(series.begin(), series.end(), [](const ChartSeries& s) { return s.stats.count > 0; });
}

// A single scale is resolved over all series together, so every series is plotted on the same
// range.
ChartScale DetailChartModel::scale() const { return ChartScale::resolve(series, true); }

std::string DetailChartModel::accessibilityLabel() const {
    if (title) return *title;
    if (!series.empty()) return series.front().label;
    return "Chart";
}

std::string DetailChartModel::accessibilityValue(const MetricFormatter& formatter) const {
    return ChartCaption::accessibilitySummary(series, scale(), formatter);
}

std::vector<DetailChartModel::Callout> DetailChartModel::callouts(const MetricFormatter& formatter) const {
    std::vector<Callout> result;
    // Without samples the header shows no callouts. Dots, and therefore names, appear only with
    // two series or more, and a series with no latest value shows the unavailable text.
    if (!hasSamples()) return result;
    const bool dots = series.size() >= 2;
    for (const ChartSeries& s : series) {
        Callout callout;
        callout.tint = s.tint;
        callout.showsDot = dots;
        callout.name = s.label;
        callout.value = s.stats.last ? s.string(*s.stats.last, formatter) : std::string(MetricFormatter::unavailable);
        result.push_back(std::move(callout));
    }
    return result;
}

qreal DetailChartModel::headerWidth(bool withNames, Measures measures, const MetricFormatter& formatter) const {
    qreal width = spacerMinimum;
    // The spacer counts as one item. For example, a title plus two callouts make 4 items and 3
    // header spacings, which is 24.
    int items = 1;
    if (title) {
        width += measures.title.width(qs(*title));
        ++items;
    }
    for (const Callout& callout : callouts(formatter)) {
        width += calloutWidth(callout, withNames, measures);
        ++items;
    }
    return width + headerSpacing * (items - 1);
}

bool DetailChartModel::headerShowsNames(qreal width, Measures measures, const MetricFormatter& formatter) const {
    return headerWidth(true, measures, formatter) <= width;
}

DetailChartModel::HeaderLayout DetailChartModel::header(qreal width, Measures measures, const Metrics& metrics,
                                                        const MetricFormatter& formatter) const {
    HeaderLayout layout;
    layout.showsNames = headerShowsNames(width, measures, formatter);
    const std::vector<Callout> all = callouts(formatter);
    // Names are counted here only when the callouts carry dots, since a single series has none.
    // This flag only decides whether the micro font's ascent and descent enter the height.
    const bool names = layout.showsNames && !all.empty() && all.front().showsDot;

    qreal ascent = 0;
    qreal descent = 0;
    auto include = [&](qreal a, qreal d) {
        ascent = std::max(ascent, a);
        descent = std::max(descent, d);
    };
    if (title) include(metrics.titleAscent, metrics.titleDescent);
    if (names) include(metrics.microAscent, metrics.microDescent);
    if (!all.empty()) include(metrics.valueAscent, metrics.valueDescent);
    layout.baseline = ascent;
    // The row is the largest ascent plus the largest descent among the fonts present. For example,
    // title 14/4 and value 16/5 give a baseline of 16 and a height of 21.
    layout.height = ascent + descent;

    // Each line's top is set so its baseline lands on the shared baseline at ascent. Their width
    // is unused.
    const QRectF valueLine(0, ascent - metrics.valueAscent, 0, metrics.valueAscent + metrics.valueDescent);
    const QRectF microLine(0, ascent - metrics.microAscent, 0, metrics.microAscent + metrics.microDescent);

    // Callouts from the trailing edge, at their ideal widths.
    qreal x = width;
    std::vector<PlacedCallout> placed;
    // Walks the callouts from last to first, leftward from the trailing edge. For example, at
    // width 300 a value 40 wide spans 260 to 300; a name 50 wide starts at 206; the dot starts at
    // 197; x then moves to 189.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        PlacedCallout p;
        p.callout = *it;
        const qreal valueWidth = measures.value.width(qs(it->value));
        x -= valueWidth;
        p.value = QRectF(x, valueLine.top(), valueWidth, valueLine.height());
        if (it->showsDot) {
            if (layout.showsNames) {
                const qreal nameWidth = measures.micro.width(qs(it->name));
                x -= calloutSpacing + nameWidth;
                p.name = QRectF(x, microLine.top(), nameWidth, microLine.height());
            }
            x -= calloutSpacing + calloutDot;
            // The dot is centred vertically on the value's rectangle.
            p.dot = QRectF(x, p.value.center().y() - calloutDot / 2, calloutDot, calloutDot);
        }
        x -= headerSpacing;
        placed.push_back(std::move(p));
    }
    // Reversed back into series order, so index i matches callouts() and the widget's RollingText
    // list.
    std::reverse(placed.begin(), placed.end());
    layout.callouts = std::move(placed);

    if (title) {
        // x stands one spacing before the first callout (or at the trailing edge);
        // the spacer and its two gaps come off before the title.
        const qreal end = all.empty() ? width : x;
        // Clamped at zero when the callouts fill the row. For example, x = 189 leaves 189 − 4 − 8
        // = 177 for the title, which is then elided to the narrower of that width and its ideal
        // width.
        const qreal available = std::max<qreal>(0, end - spacerMinimum - headerSpacing);
        const qreal ideal = measures.title.width(qs(*title));
        const qreal w = std::min(ideal, available);
        layout.titleRect = QRectF(0, ascent - metrics.titleAscent, w, metrics.titleAscent + metrics.titleDescent);
        layout.titleText = measures.title.elided(qs(*title), w);
    }
    return layout;
}

QRectF DetailChartModel::plotRect(QSizeF size) { return PlotArea::plotRect(size); }

bool DetailChartModel::drawsMarks(QSizeF size) { return PlotArea::draws(size); }

std::vector<PlotShape> DetailChartModel::marks(QSizeF size, Appearance appearance) const {
    std::vector<PlotShape> shapes;
    // Nothing is drawn when the plot area is too small. With no samples, only the dashed baseline
    // is drawn.
    if (!drawsMarks(size)) return shapes;
    const QRectF r = plotRect(size);
    if (!hasSamples()) return EmptyBaseline{r}.shapes(appearance);

    const ChartScale s = scale();
    // One column per whole pixel, with at least 2; a width of 0.7 gives 2.
    const auto columns = std::max<int64_t>(static_cast<int64_t>(r.width()), 2);
    std::vector<ChartPlot> plots;
    plots.reserve(series.size());
    for (const ChartSeries& one : series) plots.push_back(ChartPlot{r, s, ChartPlot::reduce(one.samples, columns)});

    // The grid is pushed first so it paints under every series.
    for (PlotShape& shape : GridLayer{r, gridDivisions, false}.shapes(appearance)) shapes.push_back(std::move(shape));
    // Series are pushed from last to first so the first series paints last, on top. The i-- > 0
    // form also handles zero series.
    for (std::size_t i = plots.size(); i-- > 0;) {
        const SeriesLayer layer{plots[i], size, series[i].tint, settings.style, true, Design::Chart::lineWidth};
        for (PlotShape& shape : layer.shapes()) shapes.push_back(std::move(shape));
    }
    // endDots skips the same series with fewer than 3 points, in the same order, so next advances
    // in step with this loop.
    const std::vector<QPointF> centres = endDots(size);
    std::size_t next = 0;
    for (std::size_t i = 0; i < plots.size(); ++i) {
        if (plots[i].points.size() < 3) continue;
        QPainterPath dot;
        const QPointF c = centres[next++];
        dot.addEllipse(c, endDotDiameter / 2, endDotDiameter / 2);
        shapes.push_back(PlotShape{dot, QBrush(series[i].tint), Qt::NoPen});
    }
    return shapes;
}

std::vector<QPointF> DetailChartModel::endDots(QSizeF size) const {
    std::vector<QPointF> centres;
    if (!drawsMarks(size) || !hasSamples()) return centres;
    const QRectF r = plotRect(size);
    const ChartScale s = scale();
    const auto columns = std::max<int64_t>(static_cast<int64_t>(r.width()), 2);
    for (const ChartSeries& one : series) {
        const std::vector<double> points = ChartPlot::reduce(one.samples, columns);
        if (points.size() < 3) continue;
        const double t = s.position(points.back());
        // Each centre sits on the right edge at the last point's scale position. For example, t =
        // 0.25 with bottom 100 and height 80 gives y = 80.
        centres.emplace_back(r.right(), r.bottom() - t * r.height());
    }
    return centres;
}

std::optional<std::string> DetailChartModel::boundLabel(const MetricFormatter& formatter) const {
    if (!hasSamples() || series.empty()) return std::nullopt;
    const ChartScale s = scale();
    // A scale derived from the data's peak gets no bound label. The label is formatted with the
    // first series.
    if (s.isDerived) return std::nullopt;
    return series.front().string(s.upperBound, formatter);
}

std::optional<std::string> DetailChartModel::floorLabel(const MetricFormatter& formatter) const {
    if (!hasSamples() || series.empty()) return std::nullopt;
    const ChartScale s = scale();
    // A floor is labelled only for an explicit scale whose lower bound is not 0.
    if (!s.isExplicit || s.lowerBound == 0) return std::nullopt;
    return series.front().string(s.lowerBound, formatter);
}

std::string DetailChartModel::windowCaption() const {
    return ChartCaption::window(series.empty() ? 0 : series.front().span);
}

std::vector<std::string> DetailChartModel::statisticsTiers(const MetricFormatter& formatter) const {
    // Returns a single empty tier when the first series has no sample, so statistics returns an
    // empty string.
    if (series.empty() || series.front().stats.count == 0) return {""};
    const ChartSeries& first = series.front();
    if (first.stats.count < 3) {
        const ChartScale s = scale();
        // With fewer than 3 samples, only a derived scale shows its peak.
        if (s.isDerived) return {"peak " + first.string(s.peak, formatter)};
        return {""};
    }
    const std::string m = "min " + first.string(first.stats.minimum, formatter);
    const std::string a = "avg " + first.string(first.stats.average, formatter);
    const std::string x = "max " + first.string(first.stats.maximum, formatter);
    // The series label prefixes only the longest tier, and only when there are several series.
    // Each shorter tier drops the leftmost statistic until only max remains.
    const std::string prefix = series.size() == 1 ? std::string() : first.label + "  ";
    return {prefix + m + "  " + a + "  " + x, m + "  " + a + "  " + x, a + "  " + x, x};
}

std::string DetailChartModel::statistics(qreal width, const TextMeasure& micro,
                                         const MetricFormatter& formatter) const {
    const std::vector<std::string> tiers = statisticsTiers(formatter);
    // The space left beside the caption. For example, width 300 and a caption 60 wide leave 300 −
    // 60 − 8 − 4 − 8 = 220.
    const qreal available =
        width - micro.width(qs(windowCaption())) - footerSpacing - spacerMinimum - footerSpacing;
    for (const std::string& tier : tiers)
        if (micro.width(qs(tier)) <= available) return tier;
    // When no tier fits, the last tier is returned even though it overflows.
    return tiers.back();
}

qreal DetailChartModel::totalHeight(qreal headerHeight, qreal footerHeight) const {
    // Header, spacing, plot, spacing and footer, stacked.
    return headerHeight + spacing + height + spacing + footerHeight;
}

}  // namespace corvane
