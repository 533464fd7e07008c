#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CorvaneKit/History/MinuteNote.h"
#include "CorvaneKit/History/MinuteSeries.h"
#include "CorvaneKit/History/SeriesKey.h"
#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

class ByteWriter;

// The 24-hour history: for every series, the smallest and largest value, the sum
// and the number of samples of each wall-clock minute over the last `capacity`
// minutes, plus per-minute notes naming the leading processes. Minutes live in
// circular flat arrays indexed by minute number (series-major: the element of
// series s and minute m is s * capacity + slot(m)). A plain value without locks.
class MinuteHistory {
public:
    static constexpr double bucketDuration = 60;  // seconds
    static constexpr int64_t defaultCapacity = 1440;
    // A minute's count stops here.
    static constexpr uint16_t maximumCount = 65535;

    // The capacity is at least 2; every minute starts empty.
    explicit MinuteHistory(int64_t capacity = defaultCapacity);

    int64_t capacity() const { return capacity_; }
    std::optional<int64_t> newestMinute() const { return newestMinute_; }
    // No minute of any series holds a sample.
    bool isEmpty() const;

    // Whole minutes since 1970-01-01 00:00:00 UTC, rounded down (also before 1970).
    static int64_t minute(Date date);
    // The start of the minute. Minutes beyond the range of Date give its first or last moment.
    static Date date(int64_t minute);

    // Makes the minute of `date` the newest, clearing the minutes passed over. A date
    // in the newest minute or before it (the clock went back) changes nothing.
    void advance(Date date);
    // Folds a value into the newest minute; a non-finite value is ignored.
    void record(SeriesKey key, double value);
    // Offers a note for the newest minute; the largest value offered stays, the first
    // one among equals.
    void note(NoteKind kind, const std::string& name, double value);
    // The note of that kind for the minute of `date`, when it lies in the window.
    std::optional<MinuteNote> note(NoteKind kind, Date date) const;

    // The series over the whole window, oldest minute first.
    MinuteSeries series(SeriesKey key) const;
    // Seconds from the start of the oldest window minute holding samples of the series
    // to the end of the window; 0 when there is none.
    double collectedSpan(SeriesKey key) const;

    // The bytes of the history file.
    std::vector<uint8_t> encoded() const;
    // The same bytes, written into `out` in order (a writer that hands them on in
    // chunks keeps no more than a chunk of them at a time).
    void encode(ByteWriter& out) const;
    // The history stored in a history file of the given capacity, or nothing when
    // the bytes are damaged or of another layout. Nothing of a rejected file is used.
    static std::optional<MinuteHistory> fromEncoded(std::span<const uint8_t> encoded, int64_t capacity);

    bool operator==(const MinuteHistory&) const = default;

private:
    std::size_t slot(int64_t minute) const;
    std::size_t element(std::size_t series, int64_t minute) const {
        return series * static_cast<std::size_t>(capacity_) + slot(minute);
    }
    std::size_t noteElement(NoteKind kind, int64_t minute) const {
        return static_cast<std::size_t>(rawValue(kind)) * static_cast<std::size_t>(capacity_) + slot(minute);
    }
    void clearSlot(std::size_t slot);
    void clearAll();

    int64_t capacity_;
    std::vector<float> minima_;
    std::vector<float> maxima_;
    std::vector<float> sums_;
    std::vector<uint16_t> counts_;
    std::vector<std::optional<MinuteNote>> notes_;
    std::optional<int64_t> newestMinute_;
};

}  // namespace corvane
