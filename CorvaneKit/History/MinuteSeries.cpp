/*
 * Holds one series of the minute history together with its summary, which summarise computes once,
 * in the main constructor, after every array is moved in. The empty-series constructor delegates
 * to that constructor, so it gets the same summary. Minute dates are counted back from end_ in
 * whole minutes.
 */
#include "CorvaneKit/History/MinuteSeries.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace corvane {

MinuteSeries::MinuteSeries(SeriesKey key, std::vector<float> minima, std::vector<float> averages,
                           std::vector<float> maxima, std::vector<uint16_t> counts,
                           std::map<int64_t, std::string> notes, Date end)
    : key_(key),
      minima_(std::move(minima)),
      averages_(std::move(averages)),
      maxima_(std::move(maxima)),
      counts_(std::move(counts)),
      notes_(std::move(notes)),
      end_(end) {
    summarise();
}

MinuteSeries::MinuteSeries(SeriesKey key, int64_t capacity, Date end)
    : MinuteSeries(key, std::vector<float>(static_cast<std::size_t>(capacity), 0.0f),
                   std::vector<float>(static_cast<std::size_t>(capacity), 0.0f),
                   std::vector<float>(static_cast<std::size_t>(capacity), 0.0f),
                   std::vector<uint16_t>(static_cast<std::size_t>(capacity), 0), {}, end) {}

void MinuteSeries::summarise() {
    double weightedSum = 0;
    double sampleCount = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (counts_[i] == 0) continue;
        const double lo = minima_[i];
        const double hi = maxima_[i];
        // A sampledCount_ of 0 marks the first minute with samples, which seeds the minimum and
        // maximum so that the default 0 never takes part in a comparison.
        if (sampledCount_ == 0) {
            minimum_ = lo;
            maximum_ = hi;
        } else {
            minimum_ = std::min(minimum_, lo);
            maximum_ = std::max(maximum_, hi);
        }
        ++sampledCount_;
        newestSampled_ = static_cast<int64_t>(i);
        // Weighting each minute's average by its count gives the mean of all samples: 2 samples
        // averaging 10 and 6 averaging 20 give (20 + 120) / 8 = 17.5.
        weightedSum += static_cast<double>(counts_[i]) * static_cast<double>(averages_[i]);
        sampleCount += counts_[i];
    }
    if (sampleCount > 0) average_ = weightedSum / sampleCount;
    // last is the average of the newest sampled minute, not one single sample.
    if (newestSampled_) last_ = static_cast<double>(averages_[static_cast<std::size_t>(*newestSampled_)]);
}

Date MinuteSeries::start() const { return date(0); }

Date MinuteSeries::date(int64_t i) const {
    // With 1440 minutes, date(0) is end_ minus 1440 minutes and date(1440) is end_ itself.
    return end_ - std::chrono::seconds((count() - i) * static_cast<int64_t>(bucketDuration));
}

double MinuteSeries::collectedSpan() const {
    for (std::size_t i = 0; i < counts_.size(); ++i)
        if (counts_[i] > 0) return static_cast<double>(count() - static_cast<int64_t>(i)) * bucketDuration;
    return 0;
}

}  // namespace corvane
