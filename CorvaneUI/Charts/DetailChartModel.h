#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartScale.h"
#include "CorvaneUI/Charts/ChartSeries.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// The large recent-history chart: a header with the title and each series' latest
// value, the plot of every series over one shared scale with its bound labels, and
// a footer with the time window and the first series' statistics. Every text,
// rectangle and shape of it, computed without a window.
struct DetailChartModel {
    std::vector<ChartSeries> series;  // the first is the primary series
    ChartSettings settings;           // only the style is read
    qreal height = Design::Chart::detailHeight;  // of the plot
    std::optional<std::string> title;

    static constexpr qreal spacing = 4;          // between header, plot and footer
    static constexpr qreal headerSpacing = 8;    // between the header's pieces
    static constexpr qreal calloutSpacing = 4;   // inside one callout
    static constexpr qreal spacerMinimum = 4;
    static constexpr qreal calloutDot = 5;
    static constexpr qreal endDotDiameter = 4;
    static constexpr qreal footerSpacing = 8;
    static constexpr int gridDivisions = 4;
    static constexpr const char* emptyNote = "Collecting samples…";

    // At least one series holds a sample.
    bool hasSamples() const;
    // The one scale of every series, always adaptive.
    ChartScale scale() const;

    // The title, else the first series' label, else "Chart".
    std::string accessibilityLabel() const;
    std::string accessibilityValue(const MetricFormatter& formatter) const;

    // The fonts the texts are measured in: the title, the micro texts (series names,
    // bound labels, footer) and the callout values.
    struct Measures {
        const TextMeasure& title;
        const TextMeasure& micro;
        const TextMeasure& value;
    };

    // One series' latest value in the header, with its colour dot and name when
    // the chart has two series or more.
    struct Callout {
        QColor tint;
        bool showsDot = false;
        std::string name;
        std::string value;  // "—" without a latest sample
        bool operator==(const Callout&) const = default;
    };
    // None when no series has a sample.
    std::vector<Callout> callouts(const MetricFormatter& formatter) const;
    // The width the header row needs at its ideal size, with or without names.
    qreal headerWidth(bool withNames, Measures measures, const MetricFormatter& formatter) const;
    // Whether the header shows the series names: the first variant that fits, else
    // the one without names.
    bool headerShowsNames(qreal width, Measures measures, const MetricFormatter& formatter) const;

    // Where the header's pieces go in a row `width` wide starting at y 0: the
    // callouts keep their ideal size at the trailing end, the title takes what is
    // left and is cut short at its tail.
    struct PlacedCallout {
        Callout callout;
        std::optional<QRectF> dot;
        std::optional<QRectF> name;
        QRectF value;
        bool operator==(const PlacedCallout&) const = default;
    };
    struct HeaderLayout {
        bool showsNames = false;
        std::optional<QRectF> titleRect;
        QString titleText;  // elided to its rectangle
        std::vector<PlacedCallout> callouts;
        qreal height = 0;
        qreal baseline = 0;  // the texts share their first baseline
        bool operator==(const HeaderLayout&) const = default;
    };
    // `ascents` are the fonts' ascents and descents: title, micro, value.
    struct Metrics {
        qreal titleAscent = 0, titleDescent = 0;
        qreal microAscent = 0, microDescent = 0;
        qreal valueAscent = 0, valueDescent = 0;
    };
    HeaderLayout header(qreal width, Measures measures, const Metrics& metrics,
                        const MetricFormatter& formatter) const;

    // The plotting rectangle in a plot area of `size`: 2 in at the left, right and
    // top, none at the bottom.
    static QRectF plotRect(QSizeF size);
    // Whether anything is drawn in a plot area of `size`.
    static bool drawsMarks(QSizeF size);
    // The marks in a plot area of `size`, in painting order: the empty baseline
    // without samples; otherwise the grid, the series from last to first (the
    // first on top) and one end dot per series with three points or more.
    std::vector<PlotShape> marks(QSizeF size, Appearance appearance) const;
    // The centres of the end dots in a plot area of `size`, in series order.
    std::vector<QPointF> endDots(QSizeF size) const;

    // The upper bound at the plot's top left, only for a scale that does not come
    // from the data's peak.
    std::optional<std::string> boundLabel(const MetricFormatter& formatter) const;
    // The lower bound at the plot's bottom left, only for an explicit scale that
    // does not start at 0.
    std::optional<std::string> floorLabel(const MetricFormatter& formatter) const;
    static constexpr qreal boundLeading = 4;
    static constexpr qreal boundTop = 6;
    static constexpr qreal floorBottom = 2;

    // "last 5 min" of the first series' span (0 without series).
    std::string windowCaption() const;
    // The statistics texts to choose from, longest first.
    std::vector<std::string> statisticsTiers(const MetricFormatter& formatter) const;
    // The first tier that fits beside the window caption in `width`, else the last.
    std::string statistics(qreal width, const TextMeasure& micro, const MetricFormatter& formatter) const;

    // The whole chart's height for the given line heights of the header and footer.
    qreal totalHeight(qreal headerHeight, qreal footerHeight) const;
};

}  // namespace corvane
