/*
 * Builds one plotted series either from a given ring or from a history's ring for the key. A
 * missing format or label is filled in from the key, and the statistics are computed once from the
 * stored samples.
 */
#include "CorvaneUI/Charts/ChartSeries.h"

#include <utility>

#include "CorvaneUI/Charts/SeriesKeyBounds.h"

namespace corvane {

// `stats(samples)` reads the member ring, not the moved-from parameter. This works only because
// `samples` is declared before `stats` in the struct, so reordering the fields would make the
// statistics read a moved-from ring.
ChartSeries::ChartSeries(SeriesKey key_, SampleRing samples_, QColor tint_, double span_,
                         std::optional<ChartValueFormat> format_, std::optional<std::string> label_,
                         std::optional<ClosedRange> domain_)
    : key(key_),
      samples(std::move(samples_)),
      tint(tint_),
      span(span_),
      format(format_.value_or(ChartValueFormat::standard(key_))),
      stats(samples),
      label(label_ ? std::move(*label_) : std::string(corvane::label(key_))),
      domain(domain_) {}

// Takes both the ring and its span from the history for the same key, then delegates to the first
// constructor.
ChartSeries::ChartSeries(SeriesKey key_, const MetricHistory& history, QColor tint_,
                         std::optional<ChartValueFormat> format_, std::optional<std::string> label_,
                         std::optional<ClosedRange> domain_)
    : ChartSeries(key_, history[key_], tint_, history.span(key_), format_, std::move(label_), domain_) {}

// Depends only on the key, never on the sample values.
std::optional<double> ChartSeries::naturalUpperBound() const { return corvane::naturalUpperBound(key); }

}  // namespace corvane
