/*
 * Resolves histories, settings and a chosen range into one HistoryWindow in the constructor. Every
 * later query reads that window and is const, so new data needs a new model. For a given plot
 * size, plots() builds the primary, secondary and shade BandPlots. shapes() layers those plots
 * into paintable shapes, and scrubAt() reads columns from them at a pointer x. The label methods
 * derive the bound, floor and empty texts, and the axis labels and their positions, from the
 * window.
 */
#include "CorvaneUI/Charts/HistoryChartModel.h"

#include <algorithm>
#include <utility>

#include "CorvaneUI/Charts/BandLayer.h"
#include "CorvaneUI/Charts/ChartPlot.h"
#include "CorvaneUI/Charts/EmptyBaseline.h"
#include "CorvaneUI/Charts/HistoryAxis.h"
#include "CorvaneUI/Charts/PlotArea.h"
#include "CorvaneUI/Charts/SecondaryLayer.h"
#include "CorvaneUI/Charts/ShadeLayer.h"

namespace corvane {

namespace {

void append(std::vector<PlotShape>& to, std::vector<PlotShape> from) {
    for (PlotShape& shape : from) to.push_back(std::move(shape));
}

// One series of the window over the short history; only the primary series
// carries the module's domain.
ChartSeries recentSeries(SeriesKey key, const MetricHistory& history, const QColor& tint,
                         std::optional<ClosedRange> domain) {
    return ChartSeries(key, history, tint, std::nullopt, std::nullopt, domain);
}

// The day range pairs the track with its minute series, which plotOf then prefers; any other range
// keeps only the short-history series.
HistoryTrack trackOf(HistoryRange range, ChartSeries recent, const MinuteHistory& day) {
    if (range == HistoryRange::day) return HistoryTrack(day.series(recent.key), std::move(recent));
    return HistoryTrack(std::move(recent));
}

HistoryWindow resolveWindow(const ModuleHistory& module, const MetricHistory& history, const MinuteHistory& day,
                            const ChartSettings& settings, const QColor& lineTint,
                            std::optional<HistoryRange> chosen, Date now) {
    const HistoryRange range = HistoryChartModel::resolveRange(chosen, day, module.key);
    ChartSeries primarySeries = recentSeries(module.key, history, lineTint, module.domain);
    // The format is copied out before primarySeries is moved into the track.
    const ChartValueFormat format = primarySeries.format;
    HistoryTrack primary = trackOf(range, std::move(primarySeries), day);
    std::optional<HistoryTrack> secondary;
    if (module.secondary)
        secondary = trackOf(range, recentSeries(*module.secondary, history, lineTint, std::nullopt), day);
    std::optional<HistoryTrack> shade;
    if (module.shading) shade = trackOf(range, recentSeries(*module.shading, history, lineTint, std::nullopt), day);

    double span = 0;
    Date end = now;
    if (range == HistoryRange::recent) {
        // An empty chart's axis spans the configured duration.
        span = primary.recent.stats.count > 0 ? history.span(module.key) : settings.historyDuration;
        end = history.lastSampleDate().value_or(now);
    } else {
        // In any other range, span and end come from the primary track's minute series.
        span = primary.minutes->span();
        end = primary.minutes->end();
    }
    // The shading series never counts towards the peak.
    const double peak = std::max(primary.maximum, secondary ? secondary->maximum : 0.0);
    return HistoryWindow{range,  span, end, module.scale(peak), format, std::move(primary), std::move(secondary),
                         std::move(shade)};
}

}  // namespace

HistoryChartModel::HistoryChartModel(ModuleHistory module, const MetricHistory& history, const MinuteHistory& day,
                                     ChartSettings settings, QColor lineTint, QColor bandTint,
                                     std::optional<HistoryRange> chosenRange, Date now)
    : module_(std::move(module)),
      settings_(settings),
      lineTint_(lineTint),
      bandTint_(bandTint),
      window_(resolveWindow(module_, history, day, settings_, lineTint_, chosenRange, now)) {}

HistoryRange HistoryChartModel::resolveRange(std::optional<HistoryRange> chosen, const MinuteHistory& day,
                                             SeriesKey key) {
    if (chosen) return *chosen;
    // Without an explicit choice, the day range is used once enough of the day has been collected
    // for this key.
    return day.collectedSpan(key) >= dayDefaultThreshold ? HistoryRange::day : HistoryRange::recent;
}

QRectF HistoryChartModel::plotRect(QSizeF plotSize) { return PlotArea::plotRect(plotSize); }

bool HistoryChartModel::draws(QSizeF plotSize) { return PlotArea::draws(plotSize); }

BandPlot HistoryChartModel::plotOf(const HistoryTrack& track, const QRectF& rect, const ChartScale& scale) const {
    if (track.minutes) return BandPlot(rect, scale, *track.minutes);
    return BandPlot(rect, scale, track.recent.samples);
}

std::optional<HistoryChartModel::Plots> HistoryChartModel::plots(QSizeF plotSize) const {
    // Secondary and shade are never plotted without a drawable, non-empty primary.
    if (!draws(plotSize) || window_.primary.isEmpty) return std::nullopt;
    const QRectF rect = plotRect(plotSize);
    Plots result{plotOf(window_.primary, rect, window_.scale), std::nullopt, std::nullopt};
    if (window_.secondary) result.secondary = plotOf(*window_.secondary, rect, window_.scale);
    // The power state is 0 or 1 whatever the primary scale.
    if (window_.shade) result.shade = plotOf(*window_.shade, rect, ChartScale(0, 1, false, false, 1));
    return result;
}

QPainterPath HistoryChartModel::gridPath(const QRectF& rect) {
    // Adds vertical lines at the axis marks, so the grid lines up with the time labels.
    QPainterPath path = ChartPlot::gridPath(rect, 4, false);
    path.addPath(BandPlot::timeGridPath(rect, HistoryAxis::marks));
    return path;
}

std::vector<PlotShape> HistoryChartModel::shapes(QSizeF plotSize, const std::optional<HistoryScrub>& scrub,
                                                 Appearance appearance) const {
    if (!draws(plotSize)) return {};
    const QRectF rect = plotRect(plotSize);
    const PlotShape grid{gridPath(rect), Qt::NoBrush,
                         PlotShape::pen(QBrush(withOpacity(Design::Palette::primaryText(appearance),
                                                           Design::Chart::gridOpacity)),
                                        1, Qt::FlatCap, Qt::MiterJoin)};
    const std::optional<Plots> p = plots(plotSize);
    // A drawable plot with no data still shows the grid, plus the empty baseline.
    if (!p) {
        std::vector<PlotShape> result{grid};
        append(result, EmptyBaseline{rect}.shapes(appearance));
        return result;
    }
    // Shapes paint in vector order: shade beneath the grid, then the secondary, the primary band,
    // and the crosshair on top.
    std::vector<PlotShape> result;
    // A window spent wholly on power or wholly on battery is not shaded.
    if (p->shade && p->shade->straddles(ShadeLayer::threshold)) append(result, ShadeLayer{*p->shade}.shapes(appearance));
    result.push_back(grid);
    if (p->secondary) append(result, SecondaryLayer{*p->secondary, lineTint_}.shapes());
    std::optional<int64_t> scrubbed;
    // The scrub's fraction is turned back into an x position to find the primary column it marks.
    if (scrub) scrubbed = p->primary.column(rect.left() + scrub->fraction * rect.width());
    append(result, BandLayer{p->primary, lineTint_, bandTint_, settings_.style,
                             window_.range == HistoryRange::recent, scrubbed}
                       .shapes());
    if (scrub) {
        // The crosshair snaps to the scrubbed column's position, not the pointer's.
        const double x = crosshairX(p->primary, scrub->fraction);
        QPainterPath line;
        line.moveTo(x, rect.top());
        line.lineTo(x, rect.bottom());
        result.push_back(PlotShape{line, Qt::NoBrush,
                                   PlotShape::pen(QBrush(withOpacity(Design::Palette::secondaryText(appearance),
                                                                     crosshairOpacity)),
                                                  1, Qt::FlatCap, Qt::MiterJoin)});
    }
    return result;
}

std::optional<HistoryScrub> HistoryChartModel::scrubAt(QSizeF plotSize, double x) const {
    const std::optional<Plots> p = plots(plotSize);
    if (!p) return std::nullopt;
    const int64_t i = p->primary.column(x);
    const auto n = static_cast<int64_t>(p->primary.columns.size());
    HistoryScrub scrub;
    // The fraction snaps to the column's position.
    scrub.fraction = n >= 2 ? static_cast<double>(i) / static_cast<double>(n - 1) : 1.0;
    // A plot with fewer columns than the index (series of unequal length) has no
    // column there: read as no data.
    const auto columnOf = [i](const BandPlot& plot) -> std::optional<BandColumn> {
        if (i < 0 || i >= static_cast<int64_t>(plot.columns.size())) return std::nullopt;
        return plot.columns[static_cast<std::size_t>(i)];
    };
    scrub.column = columnOf(p->primary);
    if (p->secondary) scrub.secondary = columnOf(*p->secondary);
    if (p->shade) scrub.shade = columnOf(*p->shade);
    return scrub;
}

double HistoryChartModel::crosshairX(const BandPlot& plot, double fraction) {
    const QRectF& rect = plot.rect;
    const auto n = static_cast<int64_t>(plot.columns.size());
    // With fewer than two columns there is no spacing to snap to, so the crosshair stands
    // mid-plot.
    if (n < 2) return rect.center().x();
    const int64_t i = plot.column(rect.left() + fraction * rect.width());
    // For example, a rectangle at left 0 and 300 wide with 4 columns puts column 2 at 300 × 2/3 =
    // 200.
    return rect.left() + rect.width() * static_cast<double>(i) / static_cast<double>(n - 1);
}

std::optional<std::string> HistoryChartModel::boundLabel(const MetricFormatter& formatter) const {
    const ChartScale& s = window_.scale;
    if (window_.primary.isEmpty || s.isDerived) return std::nullopt;
    // The upper bound is labelled only when the data stays below boundLabelShare of the way from
    // the lower to the upper bound. A NaN maximum also fails the negated test.
    if (!(window_.primary.maximum < s.lowerBound + boundLabelShare * (s.upperBound - s.lowerBound)))
        return std::nullopt;
    return window_.string(s.upperBound, formatter);
}

std::optional<std::string> HistoryChartModel::floorLabel(const MetricFormatter& formatter) const {
    const ChartScale& s = window_.scale;
    // Only an explicit scale with a nonzero lower bound gets a floor label.
    if (window_.primary.isEmpty || !s.isExplicit || s.lowerBound == 0) return std::nullopt;
    return window_.string(s.lowerBound, formatter);
}

std::optional<std::string> HistoryChartModel::emptyText() const {
    if (!window_.primary.isEmpty) return std::nullopt;
    return window_.range == HistoryRange::day ? "Collecting the day…" : "Collecting samples…";
}

std::vector<HistoryChartModel::PlotLabel> HistoryChartModel::plotLabels(QSizeF plotSize, const TextMeasure& measure,
                                                                        const MetricFormatter& formatter) const {
    std::vector<PlotLabel> result;
    const qreal lineHeight = measure.lineHeight();
    const auto widthOf = [&measure](const std::string& text) { return measure.width(QString::fromStdString(text)); };
    if (auto text = boundLabel(formatter)) {
        const qreal w = widthOf(*text);
        // The bound label sits 4 in from the left and 6 down from the plot top.
        result.push_back(PlotLabel{std::move(*text), QRectF(4, 6, w, lineHeight)});
    }
    if (auto text = floorLabel(formatter)) {
        const qreal w = widthOf(*text);
        // The floor label's bottom sits 2 above the plot's bottom edge.
        result.push_back(PlotLabel{std::move(*text), QRectF(4, plotSize.height() - 2 - lineHeight, w, lineHeight)});
    }
    if (auto text = emptyText()) {
        const qreal w = widthOf(*text);
        // The empty text is centred in the plot both ways.
        result.push_back(PlotLabel{std::move(*text), QRectF((plotSize.width() - w) / 2,
                                                            (plotSize.height() - lineHeight) / 2, w, lineHeight)});
    }
    return result;
}

double HistoryChartModel::plotOpacity(bool isDisclosing, bool appearedWhileDisclosing) {
    return isDisclosing && appearedWhileDisclosing ? 0 : 1;
}

std::vector<std::string> HistoryChartModel::axisLabels(const QLocale& locale) const {
    return HistoryAxis::labels(window_.span, window_.end, locale);
}

std::vector<HistoryChartModel::AxisLabel> HistoryChartModel::axisLayout(qreal width, const TextMeasure& measure,
                                                                        const QLocale& locale) const {
    const std::vector<std::string> texts = axisLabels(locale);
    // The middle labels are placed within the axis inset by 2 on each side.
    const QRectF rect(2, 2, std::max(width - 4, 0.0), std::max(axisHeight - 2, 0.0));
    const qreal lineHeight = measure.lineHeight();
    const qreal top = (axisHeight - lineHeight) / 2;
    std::vector<AxisLabel> result;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const qreal w = measure.width(QString::fromStdString(texts[i]));
        qreal left = 0;
        // The first and last labels are pinned flush to the edges so they stay whole. Middle
        // labels centre on their mark: width 304, mark 1/3, and a label 40 wide give left = 2 +
        // 100 − 20 = 82.
        if (i == 0) {
            left = 2;
        } else if (i + 1 == texts.size()) {
            left = width - 2 - w;
        } else {
            left = rect.left() + rect.width() * HistoryAxis::marks[i] - w / 2;
        }
        result.push_back(AxisLabel{texts[i], QRectF(left, top, w, lineHeight)});
    }
    return result;
}

std::string HistoryChartModel::accessibilityLabel() const { return std::string(label(module_.key)) + " history"; }

// The recent range's label is built from the configured history duration.
std::string HistoryChartModel::recentLabel() const { return historyRangeLabel(settings_.historyDuration); }

}  // namespace corvane
