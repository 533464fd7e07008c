#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QLocale>
#include <QRectF>
#include <QSizeF>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/BandPlot.h"
#include "CorvaneUI/Charts/HistoryRange.h"
#include "CorvaneUI/Charts/HistoryScrub.h"
#include "CorvaneUI/Charts/HistoryWindow.h"
#include "CorvaneUI/Charts/ModuleHistory.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// The interactive band chart of one module over the recent samples or the last
// 24 hours: the window it resolves once per render, the plot's layers, grid,
// crosshair and scale labels, the empty text, the pointer's column and the time
// axis. Every number and text the chart widget shows comes from here.
class HistoryChartModel {
public:
    // With at least this much collected minute history of the primary series, a
    // chart without a chosen range shows the day.
    static constexpr double dayDefaultThreshold = 3600;
    static constexpr qreal axisHeight = 10;
    static constexpr double crosshairOpacity = 0.5;
    // The data must stay below this share of the scale for a fixed top to be named.
    static constexpr double boundLabelShare = 0.85;

    // `now` stands for the axis end while the short history holds no sample.
    HistoryChartModel(ModuleHistory module, const MetricHistory& history, const MinuteHistory& day,
                      ChartSettings settings, QColor lineTint, QColor bandTint, std::optional<HistoryRange> chosenRange,
                      Date now = WallClock::now());

    // The chosen range, else the day once an hour of the key's minutes exists.
    static HistoryRange resolveRange(std::optional<HistoryRange> chosen, const MinuteHistory& day, SeriesKey key);

    const ModuleHistory& module() const { return module_; }
    const ChartSettings& settings() const { return settings_; }
    const HistoryWindow& window() const { return window_; }
    const QColor& lineTint() const { return lineTint_; }
    const QColor& bandTint() const { return bandTint_; }

    // The plot's drawing rectangle inside a plot area: 2 clear on the left, right
    // and top, none at the bottom.
    static QRectF plotRect(QSizeF plotSize);
    // Whether a plot area of this size draws and takes the pointer at all.
    static bool draws(QSizeF plotSize);

    // The primary, secondary and shading plots; the shading one on a fixed 0...1
    // scale. None when the plot does not draw or the primary track is empty.
    struct Plots {
        BandPlot primary;
        std::optional<BandPlot> secondary;
        std::optional<BandPlot> shade;
    };
    std::optional<Plots> plots(QSizeF plotSize) const;

    // Back to front: shade (where the power state changes), grid, secondary line,
    // primary band with the marked column, crosshair. Grid and dashed baseline for
    // an empty chart; nothing for a plot area of at most 1 in either direction.
    std::vector<PlotShape> shapes(QSizeF plotSize, const std::optional<HistoryScrub>& scrub,
                                  Appearance appearance) const;
    // The horizontal and vertical grid lines of the plot.
    static QPainterPath gridPath(const QRectF& rect);
    // The column under a pointer at `x` (plot-area coordinates); none where the
    // chart takes no pointer input.
    std::optional<HistoryScrub> scrubAt(QSizeF plotSize, double x) const;
    // The x of the crosshair for a scrub fraction: on the scrubbed column.
    static double crosshairX(const BandPlot& plot, double fraction);

    // The scale's top, named while the data stays out of the top 15 percent of a
    // fixed scale.
    std::optional<std::string> boundLabel(const MetricFormatter& formatter) const;
    // The scale's bottom, named only for a fixed domain that does not start at 0.
    std::optional<std::string> floorLabel(const MetricFormatter& formatter) const;
    // "Collecting samples…" or "Collecting the day…" while the primary track is empty.
    std::optional<std::string> emptyText() const;
    // The texts over the plot area and where they stand: the bound label 4 from
    // the left and 6 from the top, the floor label 4 from the left and 2 above the
    // bottom, the empty text centred.
    struct PlotLabel {
        std::string text;
        QRectF rect;
        bool operator==(const PlotLabel&) const = default;
    };
    std::vector<PlotLabel> plotLabels(QSizeF plotSize, const TextMeasure& measure,
                                      const MetricFormatter& formatter) const;
    // A chart that appeared during a disclosure stays hidden during one.
    static double plotOpacity(bool isDisclosing, bool appearedWhileDisclosing);

    // The four time labels, one per axis mark.
    std::vector<std::string> axisLabels(const QLocale& locale = QLocale()) const;
    // Where the labels stand in an axis `width` wide and `axisHeight` tall: the
    // first hugs the left edge, the last the right edge, the inner two are centred
    // under the vertical grid lines.
    struct AxisLabel {
        std::string text;
        QRectF rect;
        bool operator==(const AxisLabel&) const = default;
    };
    std::vector<AxisLabel> axisLayout(qreal width, const TextMeasure& measure,
                                      const QLocale& locale = QLocale()) const;

    // "Download history".
    std::string accessibilityLabel() const;
    // The picker's label of the recent range: the configured duration, "5m".
    std::string recentLabel() const;

private:
    BandPlot plotOf(const HistoryTrack& track, const QRectF& rect, const ChartScale& scale) const;

    ModuleHistory module_;
    ChartSettings settings_;
    QColor lineTint_;
    QColor bandTint_;
    HistoryWindow window_;
};

}  // namespace corvane
