#include "CorvaneKit/Dispatch/SerialQueue.h"

#include <pthread.h>

#include <algorithm>

namespace corvane {

struct SerialQueue::Shared {
    struct Timer {
        Duration period;
        Instant deadline;
        std::shared_ptr<Task> handler;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    std::map<TimerID, Timer> timers;
    TimerID nextTimerID = 1;
    bool stopping = false;
    std::thread::id worker;
};

SerialQueue::SerialQueue(std::string name) : shared_(std::make_shared<Shared>()) {
    thread_ = std::thread(&SerialQueue::run, shared_);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->worker = thread_.get_id();
    }
    name.resize(std::min<size_t>(name.size(), 15));  // the kernel's limit for thread names
    pthread_setname_np(thread_.native_handle(), name.c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->tasks.clear();
        shared_->timers.clear();
    }
    shared_->wake.notify_all();
    if (std::this_thread::get_id() == thread_.get_id())
        thread_.detach();
    else
        thread_.join();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

void SerialQueue::post(Task task) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopping) return;
        shared_->tasks.push_back(std::move(task));
    }
    shared_->wake.notify_one();
}

Executor::TimerID SerialQueue::scheduleRepeating(Duration period, Duration /*leeway*/, Task handler) {
    TimerID id;
    {
        std::lock_guard lock(shared_->mutex);
        id = shared_->nextTimerID++;
        if (period <= Duration::zero()) period = std::chrono::milliseconds(1);
        shared_->timers[id] = Shared::Timer{period, ContinuousClock::now() + period,
                                            std::make_shared<Task>(std::move(handler))};
    }
    shared_->wake.notify_one();
    return id;
}

void SerialQueue::cancelTimer(TimerID id) {
    std::lock_guard lock(shared_->mutex);
    shared_->timers.erase(id);
}

void SerialQueue::run(std::shared_ptr<Shared> shared) {
    std::unique_lock lock(shared->mutex);
    while (!shared->stopping) {
        if (!shared->tasks.empty()) {
            auto task = std::move(shared->tasks.front());
            shared->tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;  // release captures off the lock, on the queue
            lock.lock();
            continue;
        }
        // The earliest timer, if any is due, runs next; otherwise sleep until it is.
        const auto nowInstant = ContinuousClock::now();
        Shared::Timer* next = nullptr;
        for (auto& entry : shared->timers) {
            if (!next || entry.second.deadline < next->deadline) next = &entry.second;
        }
        if (next && next->deadline <= nowInstant) {
            auto handler = next->handler;
            next->deadline += next->period;
            if (next->deadline <= nowInstant) next->deadline = nowInstant + next->period;  // no burst after a stall
            lock.unlock();
            (*handler)();
            handler.reset();
            lock.lock();
            continue;
        }
        if (next) {
            // CLOCK_BOOTTIME has no condition-variable wait, so wait relative to it.
            shared->wake.wait_for(lock, next->deadline - nowInstant);
        } else {
            shared->wake.wait(lock);
        }
    }
}

}  // namespace corvane
