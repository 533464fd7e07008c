#pragma once

#include <utility>

#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

// A value with the two clocks of its capture.
template <typename T>
struct Timestamped {
    T value;
    Instant capturedAt;
    Date wallClock;

    Timestamped(T v, Instant captured, Date wall)
        : value(std::move(v)), capturedAt(captured), wallClock(wall) {}

    // From capture to now; negative for an instant in the future.
    Duration age() const { return Monotonic::now() - capturedAt; }
    bool isStale(Duration threshold) const { return age() > threshold; }

    bool operator==(const Timestamped&) const = default;
};

}  // namespace corvane
