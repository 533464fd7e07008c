#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QLocale>

#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/HistoryScrub.h"
#include "CorvaneUI/Charts/HistoryWindow.h"
#include "CorvaneUI/Charts/ModuleHistory.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// The texts under and about a history chart: the statistics line in its lengths,
// the read-out of the scrubbed column and the spoken summary. Every number comes
// from the window's format and the user's formatter.
namespace HistoryChartText {

// Between the lead (read-out or "since …") and the statistics.
inline constexpr const char* leadSeparator = "  ·  ";
// Between the pieces of a read-out.
inline constexpr const char* readoutSeparator = "  ";
// A day window with less than its span minus this much collected says since when.
inline constexpr double sinceMargin = 3600;

// The statistics line, longest first; the footer shows the first that fits.
std::vector<std::string> statisticsTiers(const HistoryWindow& window, const ModuleHistory& module,
                                         const std::optional<HistoryScrub>& scrub, const MetricFormatter& formatter,
                                         const QLocale& locale = QLocale());

// The time of the scrubbed column, then its values, power state and noted name.
std::string scrubReadout(const HistoryScrub& scrub, const HistoryWindow& window, const ModuleHistory& module,
                         const MetricFormatter& formatter, const QLocale& locale = QLocale());

// The chart's accessibility value: "CPU over the last 24 hours: now A, average B,
// range C to D, highest while N led."
std::string summary(const HistoryWindow& window, const ModuleHistory& module, const MetricFormatter& formatter);

// The index of the first text no wider than `width`; the last one when none fits
// (none for an empty list).
std::optional<std::size_t> firstThatFits(const std::vector<std::string>& texts, qreal width,
                                         const TextMeasure& measure);

}  // namespace HistoryChartText

}  // namespace corvane
