/*
 * Keeps one ring of recent samples per series key, all built in the constructor with one shared
 * capacity of at least 2. record appends to the key's ring, operator[] hands out a copy, and
 * resize and clear act on every ring at once.
 */
#include "CorvaneKit/History/MetricHistory.h"

#include <algorithm>

namespace corvane {

MetricHistory::MetricHistory(int64_t capacity, double sampleInterval)
    : capacity_(std::max<int64_t>(capacity, 2)), sampleInterval_(sampleInterval) {
    for (SeriesKey key : allCases<SeriesKey>()) series_.emplace(key, SampleRing(capacity_));
}

void MetricHistory::record(SeriesKey key, double value) {
    if (auto it = series_.find(key); it != series_.end()) it->second.append(value);
}

SampleRing MetricHistory::operator[](SeriesKey key) const {
    if (auto it = series_.find(key); it != series_.end()) return it->second;
    return SampleRing(capacity_);
}

void MetricHistory::resize(int64_t capacity) {
    const int64_t newCapacity = std::max<int64_t>(capacity, 2);
    if (newCapacity == capacity_) return;
    // resized keeps the newest samples that fit: shrinking a ring of 10 samples to capacity 4
    // keeps the last 4.
    for (auto& [key, ring] : series_) ring = ring.resized(newCapacity);
    capacity_ = newCapacity;
}

void MetricHistory::clear() {
    for (auto& [key, ring] : series_) ring.removeAll();
    lastSampleDate_.reset();
}

double MetricHistory::span(SeriesKey key) const {
    auto it = series_.find(key);
    if (it == series_.end()) return 0;
    return static_cast<double>(it->second.count()) * sampleInterval_;
}

}  // namespace corvane
