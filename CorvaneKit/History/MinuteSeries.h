#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/History/SeriesKey.h"
#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

// One series of the 24-hour history read out over the whole window, oldest minute
// first, with its summary already computed. Minutes without samples read 0.
class MinuteSeries {
public:
    static constexpr double bucketDuration = 60;  // seconds

    // The arrays have equal lengths (the caller's guarantee).
    MinuteSeries(SeriesKey key, std::vector<float> minima, std::vector<float> averages, std::vector<float> maxima,
                 std::vector<uint16_t> counts, std::map<int64_t, std::string> notes, Date end);
    // `capacity` minutes without samples ending at `end`.
    MinuteSeries(SeriesKey key, int64_t capacity, Date end);

    SeriesKey key() const { return key_; }
    const std::vector<float>& minima() const { return minima_; }
    const std::vector<float>& averages() const { return averages_; }
    const std::vector<float>& maxima() const { return maxima_; }
    const std::vector<uint16_t>& counts() const { return counts_; }
    // Minute index to the name of the note explaining the series in that minute.
    const std::map<int64_t, std::string>& notes() const { return notes_; }
    Date end() const { return end_; }

    // Over the minutes with samples; 0 (or absent) when there are none.
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // The mean of all samples of the window.
    double average() const { return average_; }
    int64_t sampledCount() const { return sampledCount_; }
    std::optional<int64_t> newestSampled() const { return newestSampled_; }
    std::optional<double> last() const { return last_; }

    int64_t count() const { return static_cast<int64_t>(counts_.size()); }
    double span() const { return static_cast<double>(count()) * bucketDuration; }
    Date start() const;
    // The start of minute i; i is not limited to the window (count() gives end()).
    Date date(int64_t i) const;
    // From the start of the oldest minute with samples to the end; 0 when none has any.
    double collectedSpan() const;
    bool isEmpty() const { return sampledCount_ == 0; }

    bool operator==(const MinuteSeries&) const = default;

private:
    void summarise();

    SeriesKey key_;
    std::vector<float> minima_;
    std::vector<float> averages_;
    std::vector<float> maxima_;
    std::vector<uint16_t> counts_;
    std::map<int64_t, std::string> notes_;
    Date end_;
    double minimum_ = 0;
    double maximum_ = 0;
    double average_ = 0;
    int64_t sampledCount_ = 0;
    std::optional<int64_t> newestSampled_;
    std::optional<double> last_;
};

}  // namespace corvane
