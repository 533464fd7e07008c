#pragma once

#include <cstdint>
#include <functional>

#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

// A serial queue with repeating timers: the sampling queue. Tasks run one at a
// time in the order they were posted; timer handlers run on the same queue.
class Executor {
public:
    using Task = std::function<void()>;
    using TimerID = uint64_t;

    virtual ~Executor() = default;
    virtual void post(Task task) = 0;
    // First fires `period` from now, then every `period`. `leeway` is how late the
    // system may fire it to save wake-ups.
    virtual TimerID scheduleRepeating(Duration period, Duration leeway, Task handler) = 0;
    // After this returns on the queue, the handler does not run again.
    virtual void cancelTimer(TimerID id) = 0;
};

}  // namespace corvane
