/*
 * Keeps the newest floats in a fixed circular buffer. head_ is the next slot to write and count_
 * is the number of samples held, at most capacity_. The capacity is at least 1, so the modulo by
 * capacity_ is always defined.
 */
#include "CorvaneKit/History/SampleRing.h"

#include <algorithm>
#include <cmath>

namespace corvane {

SampleRing::SampleRing(int64_t capacity)
    : storage_(static_cast<std::size_t>(std::max<int64_t>(capacity, 1)), 0.0f),
      capacity_(std::max<int64_t>(capacity, 1)) {}

void SampleRing::append(float value) {
    // A non-finite value is stored as 0, so no NaN or infinity reaches minimum, maximum or
    // average. Once the ring is full, writing at head_ overwrites the oldest sample.
    storage_[static_cast<std::size_t>(head_)] = std::isfinite(value) ? value : 0.0f;
    head_ = (head_ + 1) % capacity_;
    if (count_ < capacity_) ++count_;
}

void SampleRing::append(double value) { append(static_cast<float>(value)); }

std::vector<float> SampleRing::values() const {
    return withUnsafeRuns([](std::span<const float> older, std::span<const float> newer) {
        std::vector<float> result;
        result.reserve(older.size() + newer.size());
        result.insert(result.end(), older.begin(), older.end());
        result.insert(result.end(), newer.begin(), newer.end());
        return result;
    });
}

float SampleRing::operator[](int64_t i) const {
    return storage_[static_cast<std::size_t>((start() + i) % capacity_)];
}

std::optional<float> SampleRing::last() const {
    if (count_ == 0) return std::nullopt;
    // The newest sample sits one slot before head_; adding capacity_ keeps the index from going
    // negative when head_ is 0.
    return storage_[static_cast<std::size_t>((head_ + capacity_ - 1) % capacity_)];
}

float SampleRing::minimum() const {
    if (count_ == 0) return 0.0f;
    float result = (*this)[0];
    for (int64_t i = 1; i < count_; ++i) result = std::min(result, (*this)[i]);
    return result;
}

float SampleRing::maximum() const {
    if (count_ == 0) return 0.0f;
    float result = (*this)[0];
    for (int64_t i = 1; i < count_; ++i) result = std::max(result, (*this)[i]);
    return result;
}

float SampleRing::average() const {
    if (count_ == 0) return 0.0f;
    float sum = 0.0f;
    for (int64_t i = 0; i < count_; ++i) sum += (*this)[i];
    return sum / static_cast<float>(count_);
}

// Only the indices are reset; the old floats stay in storage until later appends overwrite them.
void SampleRing::removeAll() {
    head_ = 0;
    count_ = 0;
}

SampleRing SampleRing::resized(int64_t capacity) const {
    SampleRing result(capacity);
    // Appending the last kept samples oldest first leaves them in order in the new ring: 5 samples
    // into capacity 3 keeps indices 2, 3 and 4.
    const int64_t kept = std::min(count_, result.capacity_);
    for (int64_t i = count_ - kept; i < count_; ++i) result.append((*this)[i]);
    return result;
}

}  // namespace corvane
