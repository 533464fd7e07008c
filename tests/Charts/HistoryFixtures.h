#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/History/SampleRing.h"
#include "CorvaneKit/Model/Monotonic.h"

namespace corvane::testing {

// A minute boundary: 2023-11-14 22:13:00 UTC.
inline Date baseDate() { return dateFromUnixSeconds(1699999980); }

inline Date plusSeconds(Date date, double seconds) {
    return date + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

// A 24-hour history whose newest minute starts at `newest`; `fill` records the
// values of minute i (0 the oldest of the `minutes` recorded), which all lie in
// the last `minutes` minutes of the window.
inline MinuteHistory dayOf(int minutes, const std::function<void(int, MinuteHistory&)>& fill,
                           Date newest = baseDate(), int64_t capacity = 1440) {
    MinuteHistory day(capacity);
    for (int i = 0; i < minutes; ++i) {
        day.advance(plusSeconds(newest, -60.0 * (minutes - 1 - i) + 30));
        fill(i, day);
    }
    if (minutes == 0) day.advance(plusSeconds(newest, 30));
    return day;
}

// One value per minute for each key given.
inline MinuteHistory dayOf(const std::map<SeriesKey, std::vector<double>>& series, Date newest = baseDate()) {
    std::size_t minutes = 0;
    for (const auto& [key, values] : series) minutes = std::max(minutes, values.size());
    return dayOf(
        static_cast<int>(minutes),
        [&series](int i, MinuteHistory& day) {
            for (const auto& [key, values] : series)
                if (static_cast<std::size_t>(i) < values.size()) day.record(key, values[static_cast<std::size_t>(i)]);
        },
        newest);
}

// A short history of samples 2 seconds apart, the newest taken at `last`.
inline MetricHistory recentOf(const std::map<SeriesKey, std::vector<double>>& series, Date last = baseDate(),
                              int64_t capacity = 150, double interval = 2) {
    MetricHistory history(capacity, interval);
    std::size_t count = 0;
    for (const auto& [key, values] : series) {
        for (double v : values) history.record(key, v);
        count = std::max(count, values.size());
    }
    if (count > 0) history.markSampleDate(last);
    return history;
}

// A ring of the given capacity with the samples appended in order.
inline SampleRing ringOf(int64_t capacity, const std::vector<double>& samples) {
    SampleRing ring(capacity);
    for (double v : samples) ring.append(v);
    return ring;
}

// Histories with no samples and a day of no minutes.
inline const MetricHistory kNoSamples = recentOf({});
inline const MinuteHistory kNoMinutes = dayOf(0, [](int, MinuteHistory&) {});

}  // namespace corvane::testing
