/*
 * Builds the compact chart's scale, caption, marks and accessibility text from one series and its
 * chart settings. Every method that needs the scale calls scale again, which resolves it from this
 * series alone. marks and endDot both reduce the samples to one column per pixel of the plot
 * rectangle, so the end dot lines up with the series' last column. An empty series draws only a
 * baseline and has no caption or end dot.
 */
#include "CorvaneUI/Charts/SparklineModel.h"

#include <algorithm>
#include <cmath>

#include "CorvaneUI/Charts/ChartCaption.h"
#include "CorvaneUI/Charts/ChartPlot.h"
#include "CorvaneUI/Charts/EmptyBaseline.h"
#include "CorvaneUI/Charts/GridLayer.h"
#include "CorvaneUI/Charts/PlotArea.h"
#include "CorvaneUI/Charts/SeriesLayer.h"

namespace corvane {

namespace {

std::vector<double> reduced(const SampleRing& samples, const QRectF& rect) {
    // A 57.3-wide rectangle gives 58 columns, and any width under 2 still gives 2.
    const auto columns = std::max<int64_t>(static_cast<int64_t>(std::ceil(rect.width())), 2);
    return ChartPlot::reduce(samples, columns);
}

}  // namespace

ChartScale SparklineModel::scale() const { return ChartScale::resolve(std::vector<ChartSeries>{series}, true); }

std::optional<std::string> SparklineModel::caption(const MetricFormatter& formatter) const {
    if (series.stats.count == 0) return std::nullopt;
    const ChartScale s = scale();
    // An explicit scale reads as its two bounds joined by an en dash, a derived one reads as its
    // peak, and any other scale gives no caption.
    if (s.isExplicit)
        return series.string(s.lowerBound, formatter) + "\u2013" + series.string(s.upperBound, formatter);
    if (s.isDerived) return "peak " + series.string(s.peak, formatter);
    return std::nullopt;
}

QRectF SparklineModel::plotRect(QSizeF size) { return PlotArea::plotRect(size); }

bool SparklineModel::drawsMarks(QSizeF size) { return PlotArea::draws(size); }

std::vector<PlotShape> SparklineModel::marks(QSizeF size, Appearance appearance) const {
    std::vector<PlotShape> shapes;
    if (!drawsMarks(size)) return shapes;
    const QRectF r = plotRect(size);
    if (series.stats.count == 0) return EmptyBaseline{r}.shapes(appearance);
    const ChartScale s = scale();
    const ChartPlot plot{r, s, reduced(series.samples, r)};
    // The grid is drawn only when the scale is not derived from the data.
    if (!s.isDerived)
        for (PlotShape& shape : GridLayer{r, gridDivisions, true}.shapes(appearance)) shapes.push_back(std::move(shape));
    // Smoothing is always on for the sparkline, and the style comes from the settings.
    const SeriesLayer layer{plot, size, series.tint, settings.style, true, Design::Chart::lineWidth};
    for (PlotShape& shape : layer.shapes()) shapes.push_back(std::move(shape));
    if (const auto centre = endDot(size)) {
        QPainterPath dot;
        dot.addEllipse(*centre, endDotDiameter / 2, endDotDiameter / 2);
        shapes.push_back(PlotShape{dot, QBrush(series.tint), Qt::NoPen});
    }
    return shapes;
}

std::optional<QPointF> SparklineModel::endDot(QSizeF size) const {
    if (!drawsMarks(size) || series.stats.count == 0) return std::nullopt;
    const QRectF r = plotRect(size);
    const std::vector<double> points = reduced(series.samples, r);
    // Fewer than three reduced points give no end dot.
    if (points.size() < 3) return std::nullopt;
    const double t = scale().position(points.back());
    // The dot sits on the right edge at the newest point's scale position; for example, t 0.25 in
    // a 28-high rectangle ending at y 30 gives y 23.
    return QPointF(r.right(), r.bottom() - t * r.height());
}

// A series labelled CPU is read as "CPU trend".
std::string SparklineModel::accessibilityLabel() const { return series.label + " trend"; }

std::string SparklineModel::accessibilityValue(const MetricFormatter& formatter) const {
    // The summary uses the same scale as the caption and the marks, so the spoken range matches
    // what is drawn.
    return ChartCaption::accessibilitySummary(std::vector<ChartSeries>{series}, scale(), formatter);
}

}  // namespace corvane
