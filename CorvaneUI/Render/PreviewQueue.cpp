/*
 * Implements both queue interfaces with a deque of work to run now and a map of delayed tasks and
 * timers that are kept but never run. Delayed tasks and timers draw ids from one counter, so their
 * ids never collide and either cancel erases whichever entry holds the id.
 */
#include "CorvaneUI/Render/PreviewQueue.h"

#include <utility>

namespace corvane {

void PreviewQueue::post(std::function<void()> task) { pending_.push_back(std::move(task)); }

MainQueue::TaskID PreviewQueue::postAfter(double, std::function<void()> task) {
    const uint64_t id = nextID_++;
    held_.emplace(id, std::move(task));
    return id;
}

void PreviewQueue::cancel(TaskID id) { held_.erase(id); }

Executor::TimerID PreviewQueue::scheduleRepeating(Duration, Duration, std::function<void()> handler) {
    const uint64_t id = nextID_++;
    held_.emplace(id, std::move(handler));
    return id;
}

void PreviewQueue::cancelTimer(TimerID id) { held_.erase(id); }

// Each task is popped before it runs, so work it posts joins this same loop; an empty function is
// skipped.
void PreviewQueue::runPending() {
    while (!pending_.empty()) {
        auto task = std::move(pending_.front());
        pending_.pop_front();
        if (task) task();
    }
}

}  // namespace corvane
