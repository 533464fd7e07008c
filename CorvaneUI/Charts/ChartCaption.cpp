/*
 * Builds a chart's span caption and its spoken summary from the series statistics, the scale and
 * the metric formatter; the summary reuses window for the span.
 */
#include "CorvaneUI/Charts/ChartCaption.h"

#include <cmath>

#include "CorvaneUI/Charts/ChartNumberText.h"

namespace corvane::ChartCaption {

std::string window(double seconds) {
    // The negated test also sends a span that is not a number to "no history".
    if (!(seconds > 0) || !std::isfinite(seconds)) return "no history";
    // Below 90 seconds the span reads in seconds, below 5400 in minutes, then in hours, with one
    // decimal below 9.95: 5400 seconds gives 1.5 hours.
    if (seconds < 90) return "last " + ChartNumberText::wholeNumber(seconds) + "s";
    if (seconds < 5400) return "last " + ChartNumberText::wholeNumber(seconds / 60) + " min";
    const double hours = seconds / 3600;
    if (hours < 9.95) return "last " + ChartNumberText::fixed(hours, 1) + "h";
    return "last " + ChartNumberText::wholeNumber(hours) + "h";
}

std::string accessibilitySummary(const std::vector<ChartSeries>& series, const ChartScale& scale,
                                 const MetricFormatter& formatter) {
    if (series.empty()) return "No data";
    const ChartSeries& first = series.front();
    // The first series alone decides between "no history" and a full summary, and it also supplies
    // the span and the value format of the scale note.
    if (first.stats.count == 0) return "No history yet, " + window(first.span);

    std::string text;
    for (const ChartSeries& s : series) {
        if (!text.empty()) text += ". ";
        text += s.label + ": now ";
        text += s.stats.last ? s.string(*s.stats.last, formatter) : std::string(MetricFormatter::unavailable);
        if (s.stats.supportsTrend()) {
            text += ", average " + s.string(s.stats.average, formatter);
            text += ", range " + s.string(s.stats.minimum, formatter) + " to " + s.string(s.stats.maximum, formatter);
        }
    }
    text += ". Over " + window(first.span);
    // A derived scale names its peak; an explicit scale is mentioned only when it does not start
    // at zero.
    if (scale.isDerived) {
        text += ", scaled to a peak of " + first.string(scale.peak, formatter);
    } else if (scale.isExplicit && scale.lowerBound != 0) {
        text += ", plotted from " + first.string(scale.lowerBound, formatter) + " to " +
                first.string(scale.upperBound, formatter);
    }
    if (!first.stats.supportsTrend()) text += ". Too few samples to show a trend";
    text += ".";
    return text;
}

}  // namespace corvane::ChartCaption
