#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "CorvaneKit/History/SampleRing.h"
#include "CorvaneKit/History/SeriesKey.h"
#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

// The short history: the most recent samples of every series, one ring per series,
// all of the same capacity. A plain value; the engine hands copies to readers.
class MetricHistory {
public:
    // The capacity is at least 2; every series starts with an empty ring.
    MetricHistory(int64_t capacity, double sampleInterval);

    const std::map<SeriesKey, SampleRing>& series() const { return series_; }
    int64_t capacity() const { return capacity_; }
    const std::optional<Date>& lastSampleDate() const { return lastSampleDate_; }
    // Nominal seconds between two samples; only span() uses it.
    double sampleInterval() const { return sampleInterval_; }
    void setSampleInterval(double seconds) { sampleInterval_ = seconds; }

    // Appends the value to the key's ring; a non-finite value is stored as 0.
    void record(SeriesKey key, double value);
    void markSampleDate(Date date) { lastSampleDate_ = date; }

    // A copy of the key's ring (an empty ring of the history's capacity when absent).
    SampleRing operator[](SeriesKey key) const;
    std::vector<float> values(SeriesKey key) const { return (*this)[key].values(); }

    // Changes every ring's capacity (at least 2), keeping the newest samples that fit.
    void resize(int64_t capacity);
    // Forgets every sample and the last sample date.
    void clear();
    // Samples held for the key times the sample interval, in seconds.
    double span(SeriesKey key) const;

    bool operator==(const MetricHistory&) const = default;

private:
    std::map<SeriesKey, SampleRing> series_;
    int64_t capacity_ = 2;
    std::optional<Date> lastSampleDate_;
    double sampleInterval_ = 0;
};

}  // namespace corvane
