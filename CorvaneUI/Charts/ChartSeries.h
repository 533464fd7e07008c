#pragma once

#include <optional>
#include <string>

#include <QColor>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/History/SampleRing.h"
#include "CorvaneKit/History/SeriesKey.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartStats.h"
#include "CorvaneUI/Charts/ChartValueFormat.h"
#include "CorvaneUI/Charts/ClosedRange.h"

namespace corvane {

// One plotted series: its samples with colour, span, format, statistics (computed
// once, here) and an optional fixed value range.
struct ChartSeries {
    SeriesKey key = SeriesKey::cpuTotal;
    SampleRing samples{1};  // oldest first
    QColor tint;
    double span = 0;  // seconds covered by the samples
    ChartValueFormat format;
    ChartStats stats;
    std::string label;
    std::optional<ClosedRange> domain;

    // No format: the series' standard format; no label: the series' label.
    ChartSeries(SeriesKey key, SampleRing samples, QColor tint, double span,
                std::optional<ChartValueFormat> format = std::nullopt, std::optional<std::string> label = std::nullopt,
                std::optional<ClosedRange> domain = std::nullopt);
    // The key's ring of the history, spanning its sample count times the interval.
    ChartSeries(SeriesKey key, const MetricHistory& history, QColor tint,
                std::optional<ChartValueFormat> format = std::nullopt, std::optional<std::string> label = std::nullopt,
                std::optional<ClosedRange> domain = std::nullopt);

    std::optional<double> naturalUpperBound() const;
    std::string string(double value, const MetricFormatter& formatter) const {
        return format.string(value, formatter);
    }

    bool operator==(const ChartSeries&) const = default;
};

}  // namespace corvane
