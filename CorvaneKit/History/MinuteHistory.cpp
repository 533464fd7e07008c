#include "CorvaneKit/History/MinuteHistory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

namespace {

// A float sum of thousands of samples drifts by its rounding, enough to put the
// quotient a little outside the samples' own range (and a file may hold any
// figures): the mean is kept within the minute's minimum and maximum.
float boundedMean(float sum, uint16_t count, float minimum, float maximum) {
    const float mean = sum / static_cast<float>(count);
    if (std::isnan(mean)) return minimum;
    return std::max(minimum, std::min(mean, maximum));
}

// An empty minute: any first value is both the smallest and the largest.
constexpr float kEmptyMinimum = std::numeric_limits<float>::max();
constexpr float kEmptyMaximum = -std::numeric_limits<float>::max();

}  // namespace

MinuteHistory::MinuteHistory(int64_t capacity)
    : capacity_(std::max<int64_t>(capacity, 2)),
      minima_(static_cast<std::size_t>(capacity_) * kSeriesCount, kEmptyMinimum),
      maxima_(static_cast<std::size_t>(capacity_) * kSeriesCount, kEmptyMaximum),
      sums_(static_cast<std::size_t>(capacity_) * kSeriesCount, 0.0f),
      counts_(static_cast<std::size_t>(capacity_) * kSeriesCount, 0),
      notes_(static_cast<std::size_t>(capacity_) * kAllNoteKinds.size()) {}

bool MinuteHistory::isEmpty() const {
    return std::all_of(counts_.begin(), counts_.end(), [](uint16_t count) { return count == 0; });
}

int64_t MinuteHistory::minute(Date date) {
    return std::chrono::floor<std::chrono::minutes>(date.time_since_epoch()).count();
}

Date MinuteHistory::date(int64_t minute) {
    // A minute read from a file may lie beyond what Date can hold; saturate instead
    // of overflowing.
    using Nanos = Date::duration;
    constexpr int64_t nanosPerMinute = 60'000'000'000;
    constexpr int64_t largest = std::numeric_limits<Nanos::rep>::max() / nanosPerMinute;
    if (minute > largest) return Date::max();
    if (minute < -largest) return Date::min();
    return Date(Nanos(minute * nanosPerMinute));
}

std::size_t MinuteHistory::slot(int64_t minute) const {
    int64_t r = minute % capacity_;
    if (r < 0) r += capacity_;
    return static_cast<std::size_t>(r);
}

void MinuteHistory::clearSlot(std::size_t slot) {
    const auto stride = static_cast<std::size_t>(capacity_);
    for (std::size_t s = 0; s < kSeriesCount; ++s) {
        const std::size_t e = s * stride + slot;
        minima_[e] = kEmptyMinimum;
        maxima_[e] = kEmptyMaximum;
        sums_[e] = 0;
        counts_[e] = 0;
    }
    for (std::size_t k = 0; k < kAllNoteKinds.size(); ++k) notes_[k * stride + slot].reset();
}

void MinuteHistory::clearAll() {
    std::fill(minima_.begin(), minima_.end(), kEmptyMinimum);
    std::fill(maxima_.begin(), maxima_.end(), kEmptyMaximum);
    std::fill(sums_.begin(), sums_.end(), 0.0f);
    std::fill(counts_.begin(), counts_.end(), uint16_t{0});
    for (auto& n : notes_) n.reset();
}

void MinuteHistory::advance(Date date) {
    const int64_t m = minute(date);
    if (!newestMinute_) {
        newestMinute_ = m;
        return;
    }
    if (*newestMinute_ >= m) return;
    if (m - *newestMinute_ >= capacity_) {
        clearAll();
    } else {
        for (int64_t passed = *newestMinute_ + 1; passed <= m; ++passed) clearSlot(slot(passed));
    }
    newestMinute_ = m;
}

void MinuteHistory::record(SeriesKey key, double value) {
    if (!newestMinute_) return;
    const auto v = static_cast<float>(value);
    if (!std::isfinite(v)) return;
    const std::size_t e = element(seriesIndex(key), *newestMinute_);
    if (v < minima_[e]) minima_[e] = v;
    if (v >= maxima_[e]) maxima_[e] = v;
    // Once the count can no longer grow, the sum stops too: a sum of more samples
    // than the count says would push the minute's mean past its maximum. So it
    // does where the sum would leave the range of a float (two samples of 3e38):
    // the mean stays that of the samples taken so far.
    if (counts_[e] < maximumCount) {
        const float sum = sums_[e] + v;
        if (!std::isfinite(sum)) return;
        sums_[e] = sum;
        ++counts_[e];
    }
}

void MinuteHistory::note(NoteKind kind, const std::string& name, double value) {
    if (!newestMinute_ || name.empty()) return;
    const auto v = static_cast<float>(value);
    if (!std::isfinite(v)) return;
    auto& held = notes_[noteElement(kind, *newestMinute_)];
    if (held && held->value >= v) return;
    held = MinuteNote{name, v};
}

std::optional<MinuteNote> MinuteHistory::note(NoteKind kind, Date date) const {
    if (!newestMinute_) return std::nullopt;
    const int64_t m = minute(date);
    if (m > *newestMinute_ || m <= *newestMinute_ - capacity_) return std::nullopt;
    return notes_[noteElement(kind, m)];
}

MinuteSeries MinuteHistory::series(SeriesKey key) const {
    if (!newestMinute_) return MinuteSeries(key, capacity_, WallClock::now());
    const auto n = static_cast<std::size_t>(capacity_);
    std::vector<float> minima(n, 0.0f), averages(n, 0.0f), maxima(n, 0.0f);
    std::vector<uint16_t> counts(n, 0);
    std::map<int64_t, std::string> notes;
    const auto kind = noteKindExplaining(key);
    const int64_t first = *newestMinute_ - capacity_ + 1;
    for (std::size_t i = 0; i < n; ++i) {
        const int64_t m = first + static_cast<int64_t>(i);
        const std::size_t e = element(seriesIndex(key), m);
        if (counts_[e] == 0) continue;
        counts[i] = counts_[e];
        minima[i] = minima_[e];
        maxima[i] = maxima_[e];
        averages[i] = boundedMean(sums_[e], counts_[e], minima_[e], maxima_[e]);
        if (kind) {
            if (const auto& held = notes_[noteElement(*kind, m)]) notes.emplace(static_cast<int64_t>(i), held->name);
        }
    }
    // The end of the newest minute, whatever the time is now.
    const Date end = *newestMinute_ == std::numeric_limits<int64_t>::max() ? Date::max() : date(*newestMinute_ + 1);
    return MinuteSeries(key, std::move(minima), std::move(averages), std::move(maxima), std::move(counts),
                        std::move(notes), end);
}

double MinuteHistory::collectedSpan(SeriesKey key) const {
    if (!newestMinute_) return 0;
    const int64_t first = *newestMinute_ - capacity_ + 1;
    for (int64_t i = 0; i < capacity_; ++i) {
        if (counts_[element(seriesIndex(key), first + i)] > 0)
            return static_cast<double>(capacity_ - i) * bucketDuration;
    }
    return 0;
}

}  // namespace corvane
