#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CorvaneKit/Dispatch/Executor.h"
#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

// Deterministic time for tests. While it exists it replaces the continuous clock
// and the wall clock; time moves only through advance(). Queues made from it
// share one ordered list of events, so work on the main queue and on the sampling
// queue interleaves exactly as scheduled, on the test's own thread.
class VirtualTime {
public:
    // Starts at continuous-clock instant 1000 s and the given wall-clock date
    // (default 2026-01-01 00:00:00 UTC).
    explicit VirtualTime(Date wallStart = dateFromUnixSeconds(1767225600.0));
    ~VirtualTime();
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    Instant now() const { return now_; }
    Date wallNow() const { return wallStart_ + std::chrono::duration_cast<Date::duration>(now_ - start_); }

    // Runs every event due within the next `seconds`, in time order, moving the
    // clocks to each event's time; ends with the clocks `seconds` later.
    void advance(double seconds);
    // Runs everything that is due now, including work those tasks post for now.
    void runUntilIdle();
    // Moves the wall clock alone (a clock change), leaving the continuous clock.
    void shiftWallClock(double seconds);

    std::unique_ptr<MainQueue> makeMainQueue();
    std::unique_ptr<Executor> makeExecutor();

    // Repeating timers that currently exist, for assertions on period and leeway.
    struct TimerInfo {
        Duration period;
        Duration leeway;
    };
    std::vector<TimerInfo> activeTimers() const;
    size_t pendingEventCount() const { return events_.size(); }

private:
    friend class VirtualMainQueue;
    friend class VirtualExecutor;

    struct Event {
        std::function<void()> task;
        uint64_t timerID = 0;  // nonzero for a firing of a repeating timer
    };
    using Key = std::tuple<Instant, uint64_t>;  // (due, sequence)

    uint64_t schedule(Instant due, std::function<void()> task, uint64_t timerID = 0);
    void cancelEvent(uint64_t sequence);
    bool runNext(Instant limit);

    Instant start_;
    Instant now_;
    Date wallStart_;
    uint64_t nextSequence_ = 1;
    std::map<Key, Event> events_;
    std::map<uint64_t, Key> keyBySequence_;
    struct Timer {
        Duration period;
        Duration leeway;
        std::shared_ptr<std::function<void()>> handler;
        uint64_t pendingSequence = 0;
    };
    std::map<uint64_t, Timer> timers_;
    uint64_t nextTimerID_ = 1;
};

}  // namespace corvane
