#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace corvane {

// The continuous clock: it keeps counting while the machine is suspended
// (CLOCK_BOOTTIME), so sampling intervals and rates stay right across sleep.
struct ContinuousClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ContinuousClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;  // the real clock, never overridden
};

using Instant = ContinuousClock::time_point;
using Duration = ContinuousClock::duration;

// A calendar moment.
using Date = std::chrono::system_clock::time_point;

// A duration as a double number of seconds: whole seconds (truncated toward zero)
// plus the remainder, which carries the same sign.
double seconds(Duration duration);

// Seconds as a Duration of the continuous clock (rounded to the nearest nanosecond).
Duration durationFromSeconds(double seconds);

// The one shared continuous clock of the sampling side.
namespace Monotonic {
Instant now();
// Seconds from `since` to now; positive when `since` lies in the past.
double seconds(Instant since);

// Tests replace the clock with their own source of instants. Not for production use.
void setTestOverride(std::function<Instant()> source);
void clearTestOverride();
}  // namespace Monotonic

// The wall clock, with the same kind of override so that minute boundaries and
// capture dates can be driven by tests.
namespace WallClock {
Date now();
void setTestOverride(std::function<Date()> source);
void clearTestOverride();
}  // namespace WallClock

// Whole seconds since 1970, truncated toward negative infinity.
int64_t unixSeconds(Date date);
Date dateFromUnixSeconds(double seconds);

}  // namespace corvane
