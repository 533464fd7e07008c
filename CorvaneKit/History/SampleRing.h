#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvane {

// A fixed-capacity ring of the most recent samples of one series. Storage is
// allocated once and never grows; an append writes one slot in place and, once
// the ring is full, overwrites the oldest sample. Every stored sample is finite.
class SampleRing {
public:
    // The capacity is at least 1.
    explicit SampleRing(int64_t capacity);

    int64_t count() const { return count_; }
    int64_t capacity() const { return capacity_; }

    // A non-finite value is stored as 0 but still counts as a sample, so the ring
    // keeps its cadence when a reading goes bad.
    void append(float value);
    // Converted to the nearest float first: a value beyond the float range becomes
    // an infinity and is therefore stored as 0.
    void append(double value);

    // The samples, oldest first.
    std::vector<float> values() const;
    // The i-th sample, 0 being the oldest; 0 <= i < count().
    float operator[](int64_t i) const;
    std::optional<float> last() const;
    // 0 for an empty ring.
    float minimum() const;
    float maximum() const;
    // Summed in float arithmetic, oldest first; 0 for an empty ring.
    float average() const;

    // Calls body(older, newer) with two views into the storage whose concatenation
    // is values(), without copying. The views are valid only during the call.
    template <typename Body>
    decltype(auto) withUnsafeRuns(Body&& body) const {
        const std::span<const float> all(storage_);
        const auto head = static_cast<std::size_t>(head_);
        if (count_ < capacity_) return body(all.first(static_cast<std::size_t>(count_)), all.subspan(0, 0));
        return body(all.subspan(head), all.first(head));
    }

    // Forgets the samples; capacity and storage stay.
    void removeAll();
    // A new ring of the given capacity (at least 1) holding the newest samples that fit.
    SampleRing resized(int64_t capacity) const;

    bool operator==(const SampleRing&) const = default;

private:
    // Slot of the oldest sample.
    int64_t start() const { return count_ < capacity_ ? 0 : head_; }

    std::vector<float> storage_;
    int64_t head_ = 0;
    int64_t count_ = 0;
    int64_t capacity_ = 1;
};

}  // namespace corvane
