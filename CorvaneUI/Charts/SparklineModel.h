#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartScale.h"
#include "CorvaneUI/Charts/ChartSeries.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// The compact chart of one series: the samples as a line, filled line or bars, a
// dot on the newest sample, a small scale caption above the plot when the scale
// is not the series' natural one, and the spoken summary.
struct SparklineModel {
    ChartSeries series;
    ChartSettings settings;  // only the style is read
    qreal height = Design::Chart::sparklineHeight;

    static constexpr int gridDivisions = 2;
    static constexpr qreal endDotDiameter = 4;
    static constexpr qreal minimumCaptionScale = 0.7;

    // The scale of the one series, always adaptive.
    ChartScale scale() const;

    // With a sample and a scale that is derived or explicit: "20°–80°" for a
    // domain, "peak 2.4 MB/s" otherwise. None for a natural scale or no samples.
    std::optional<std::string> caption(const MetricFormatter& formatter) const;

    static QRectF plotRect(QSizeF size);
    static bool drawsMarks(QSizeF size);
    // In painting order: the baseline without samples; otherwise the interior grid
    // (not for a scale derived from the peak), the series and, with three points
    // or more, the newest dot.
    std::vector<PlotShape> marks(QSizeF size, Appearance appearance) const;
    // The newest dot's centre in a plot area of `size`, when one is drawn.
    std::optional<QPointF> endDot(QSizeF size) const;

    // "Upload trend".
    std::string accessibilityLabel() const;
    std::string accessibilityValue(const MetricFormatter& formatter) const;
};

}  // namespace corvane
