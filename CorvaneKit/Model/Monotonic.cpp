/*
 * Implements the two process-wide clocks with their test overrides, plus conversions between
 * durations, doubles and Unix seconds. Monotonic::now and WallClock::now each check a
 * function-local override holder first. When no override is set, they fall back to the boot-time
 * clock or the system clock. A holder hands out a shared_ptr copy under its mutex, so clearing it
 * at the same time does not destroy a function that is still running.
 */
#include "CorvaneKit/Model/Monotonic.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>

namespace corvane {

ContinuousClock::time_point ContinuousClock::now() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

double seconds(Duration duration) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);  // toward zero
    // For -1.5 s, whole is -1 s and the remainder is -500000000 ns, which gives -1 + -0.5 = -1.5.
    const auto remainder = duration - whole;
    return static_cast<double>(whole.count()) + static_cast<double>(remainder.count()) * 1e-9;
}

Duration durationFromSeconds(double secs) {
    // llround rounds to the nearest nanosecond, with halves rounded away from zero.
    return Duration(static_cast<Duration::rep>(std::llround(secs * 1e9)));
}

namespace {

// Overrides are installed by tests before the clocks are used from other threads;
// a mutex keeps a late install well-defined all the same.
template <typename T>
struct Override {
    std::mutex mutex;
    std::shared_ptr<std::function<T()>> source;

    std::shared_ptr<std::function<T()>> get() {
        std::lock_guard lock(mutex);
        return source;
    }
    void set(std::function<T()> f) {
        std::lock_guard lock(mutex);
        // An empty function clears the override instead of storing a callable that would throw
        // std::bad_function_call when invoked.
        source = f ? std::make_shared<std::function<T()>>(std::move(f)) : nullptr;
    }
};

Override<Instant>& monotonicOverride() {
    static Override<Instant> instance;
    return instance;
}
Override<Date>& wallOverride() {
    static Override<Date> instance;
    return instance;
}

}  // namespace

namespace Monotonic {
Instant now() {
    if (auto source = monotonicOverride().get()) return (*source)();
    return ContinuousClock::now();
}
double seconds(Instant since) { return corvane::seconds(now() - since); }
void setTestOverride(std::function<Instant()> source) { monotonicOverride().set(std::move(source)); }
void clearTestOverride() { monotonicOverride().set(nullptr); }
}  // namespace Monotonic

namespace WallClock {
Date now() {
    if (auto source = wallOverride().get()) return (*source)();
    return std::chrono::system_clock::now();
}
void setTestOverride(std::function<Date()> source) { wallOverride().set(std::move(source)); }
void clearTestOverride() { wallOverride().set(nullptr); }
}  // namespace WallClock

int64_t unixSeconds(Date date) {
    // floor rather than a cast, so half a second before 1970 gives -1 rather than 0.
    return std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count();
}

Date dateFromUnixSeconds(double secs) {
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(secs)));
}

}  // namespace corvane
