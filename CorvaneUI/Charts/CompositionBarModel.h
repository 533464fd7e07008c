#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartValueFormat.h"
#include "CorvaneUI/Charts/CompositionSegment.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// A whole split into parts as one horizontal bar: sections proportional to the
// values over a rounded track, a divider at the end of every section wide enough
// for one, a legend in the first of three forms that fits, and the spoken text.
struct CompositionBarModel {
    std::vector<CompositionSegment> segments;  // left to right
    ChartValueFormat format;
    std::string accessibilityTitle;

    static constexpr qreal legendGap = 6;  // between the bar and the legend
    static constexpr qreal inlineSpacing = 8;
    static constexpr qreal gridColumnSpacing = 12;
    static constexpr qreal gridRowSpacing = 4;
    static constexpr qreal chipSize = 6;
    static constexpr qreal chipRadius = 1.5;
    static constexpr qreal entrySpacing = 6;
    // A section wider than this ends in a one-point divider.
    static constexpr qreal dividerThreshold = 4;

    // The sum of all values, remainders included.
    double total() const;

    static qreal cornerRadius(qreal height);
    static QPainterPath outline(QSizeF size);

    // One painted rectangle: a section or a divider.
    struct Fill {
        QRectF rect;
        QColor tint;
        bool operator==(const Fill&) const = default;
    };
    // The sections (at least one point wide when their value is above 0; no
    // remainder) and their dividers, in painting order. Each section starts at its
    // share's position, whatever the widening of the one before.
    std::vector<Fill> fills(QSizeF size, Appearance appearance) const;
    // The track, then the fills clipped to the rounded outline (only with a
    // positive total and width).
    std::vector<PlotShape> barShapes(QSizeF size, Appearance appearance) const;

    enum class LegendForm { inlineFull, inlineShort, grid };
    struct LegendEntry {
        std::size_t segment = 0;
        QRectF chip;
        QColor chipFill;
        bool chipBorder = false;  // the remainder's chip has a separator-coloured edge
        std::string label;
        QRectF labelRect;
        std::string value;
        QRectF valueRect;
        bool operator==(const LegendEntry&) const = default;
    };
    // `caption` measures the labels, `micro` the values.
    struct Measures {
        const TextMeasure& caption;
        const TextMeasure& micro;
    };
    // The full inline legend, else the short one, else the two-column grid.
    LegendForm legendForm(qreal width, Measures measures, const MetricFormatter& formatter) const;
    std::vector<LegendEntry> legend(LegendForm form, qreal width, Measures measures, const MetricFormatter& formatter,
                                    Appearance appearance) const;
    qreal legendHeight(LegendForm form, Measures measures) const;
    // The width one entry needs at its ideal size.
    qreal entryWidth(const CompositionSegment& segment, bool abbreviated, Measures measures,
                     const MetricFormatter& formatter) const;

    // "Total 16 GB. App 4 GB, 25%. …", or "No data".
    std::string accessibilityValue(const MetricFormatter& formatter) const;
};

}  // namespace corvane
