/*
 * Reduces one series to the fields a history chart and its texts read: emptiness, whether a trend
 * can be shown, min, average, max, the last value and the collected span. One constructor uses the
 * recent samples alone; the other takes the statistics from minute history, keeps the recent
 * samples beside them and finds the note of the peak minute. A trend needs at least three samples.
 */
#include "CorvaneUI/Charts/HistoryTrack.h"

#include <utility>

namespace corvane {

HistoryTrack::HistoryTrack(ChartSeries recent_)
    : isEmpty(recent_.stats.count == 0),
      supportsTrend(recent_.stats.count > 2),
      minimum(recent_.stats.minimum),
      average(recent_.stats.average),
      maximum(recent_.stats.maximum),
      last(recent_.stats.last),
      collectedSpan(recent_.span),
      recent(std::move(recent_)) {}

HistoryTrack::HistoryTrack(MinuteSeries minutes_, ChartSeries recent_)
    : isEmpty(minutes_.sampledCount() == 0),
      supportsTrend(minutes_.sampledCount() > 2),
      minimum(minutes_.minimum()),
      average(minutes_.average()),
      maximum(minutes_.maximum()),
      last(minutes_.last()),
      collectedSpan(minutes_.collectedSpan()),
      recent(std::move(recent_)) {
    // The peak minute is the first to hold the largest maximum: a later minute
    // replaces it only with a strictly larger one.
    std::optional<std::size_t> peak;
    const auto& counts = minutes_.counts();
    const auto& maxima = minutes_.maxima();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        // The strict comparison keeps the earlier minute on a tie. For example, maxima 5, 9 and 9
        // put the peak at index 1.
        if (!peak || maxima[i] > maxima[*peak]) peak = i;
    }
    if (peak) {
        // Notes are keyed by minute index, so the peak index is looked up directly.
        const auto note = minutes_.notes().find(static_cast<int64_t>(*peak));
        if (note != minutes_.notes().end()) peakNote = note->second;
    }
    // The series is moved in only after the loop, because the loop still reads minutes_.
    minutes = std::move(minutes_);
}

}  // namespace corvane
