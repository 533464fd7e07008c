/*
 * Turns a span in seconds into a short label, choosing seconds, minutes or hours by size.
 */
#include "CorvaneUI/Charts/HistoryRange.h"

#include <cmath>

#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartNumberText.h"

namespace corvane {

std::string historyRangeLabel(double span) {
    if (!std::isfinite(span)) return std::string(MetricFormatter::unavailable);
    // The unit is chosen before rounding: 59.6 seconds reads 60s.
    if (span < 60) return ChartNumberText::wholeNumber(span) + "s";
    if (span < 3600) return ChartNumberText::wholeNumber(span / 60) + "m";
    const double hours = span / 3600;
    // Whole hours drop the decimal: 86400 reads "24h", while 5400 reads "1.5h".
    if (hours == std::trunc(hours)) return ChartNumberText::fixed(hours, 0) + "h";
    return ChartNumberText::fixed(hours, 1) + "h";
}

}  // namespace corvane
