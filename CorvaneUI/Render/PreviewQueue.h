#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "CorvaneKit/Dispatch/Executor.h"
#include "CorvaneKit/Dispatch/MainQueue.h"

namespace corvane {

// The main queue and save queue of the preview stores and engines: a picture
// shows one instant, so time never moves here. Work posted to run now waits for
// runPending(), on the calling thread; delayed tasks (a store's debounced save)
// and repeating timers are kept but never fire, and are dropped with the queue.
class PreviewQueue final : public MainQueue, public Executor {
public:
    PreviewQueue() = default;
    PreviewQueue(const PreviewQueue&) = delete;
    PreviewQueue& operator=(const PreviewQueue&) = delete;

    void post(std::function<void()> task) override;
    TaskID postAfter(double seconds, std::function<void()> task) override;
    void cancel(TaskID id) override;
    TimerID scheduleRepeating(Duration period, Duration leeway, std::function<void()> handler) override;
    void cancelTimer(TimerID id) override;

    // Runs the work posted to run now, including what that work posts, in order.
    void runPending();

    size_t pendingCount() const { return pending_.size(); }
    size_t heldCount() const { return held_.size(); }

private:
    std::deque<std::function<void()>> pending_;
    std::map<uint64_t, std::function<void()>> held_;  // delayed tasks and timers, by id
    uint64_t nextID_ = 1;
};

}  // namespace corvane
