#include "CorvaneKit/Dispatch/SerialQueue.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace corvane {

namespace {
// How much less eagerly the scheduler runs a utility queue than a normal thread.
constexpr int kUtilityNiceIncrement = 5;
}  // namespace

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

SerialQueue::SerialQueue(std::string name, Priority priority) : shared_(std::make_shared<Shared>()) {
    thread_ = std::thread(&SerialQueue::run, shared_, priority);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->worker = thread_.get_id();
    }
    name.resize(std::min<size_t>(name.size(), 15));  // the kernel's limit for thread names
    pthread_setname_np(thread_.native_handle(), name.c_str());
}

SerialQueue::~SerialQueue() {
    // The dropped work is destroyed off the lock: a task's captures may post to or
    // cancel on this queue from their destructors.
    std::deque<Task> droppedTasks;
    std::map<TimerID, Shared::Timer> droppedTimers;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        droppedTasks.swap(shared_->tasks);
        droppedTimers.swap(shared_->timers);
    }
    shared_->wake.notify_all();
    if (std::this_thread::get_id() == thread_.get_id())
        thread_.detach();
    else
        thread_.join();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

// Once the lock is released, the worker may run the new work at once, and that
// work may let go of the last owner of this queue: from then on only a local
// reference to the shared state is touched, never `this`.
void SerialQueue::post(Task task) {
    const std::shared_ptr<Shared> shared = shared_;
    {
        std::lock_guard lock(shared->mutex);
        if (shared->stopping) return;
        shared->tasks.push_back(std::move(task));
    }
    shared->wake.notify_one();
}

Executor::TimerID SerialQueue::scheduleRepeating(Duration period, Duration /*leeway*/, Task handler) {
    const std::shared_ptr<Shared> shared = shared_;
    TimerID id;
    {
        std::lock_guard lock(shared->mutex);
        id = shared->nextTimerID++;
        if (period <= Duration::zero()) period = std::chrono::milliseconds(1);
        shared->timers[id] = Shared::Timer{period, ContinuousClock::now() + period,
                                           std::make_shared<Task>(std::move(handler))};
    }
    shared->wake.notify_one();
    return id;
}

void SerialQueue::cancelTimer(TimerID id) {
    std::lock_guard lock(shared_->mutex);
    shared_->timers.erase(id);
}

void SerialQueue::run(std::shared_ptr<Shared> shared, Priority priority) {
    if (priority == Priority::utility) {
        // A thread's nice value is its own on Linux. Raising it needs no privilege;
        // should it fail all the same, the queue simply runs at normal priority.
        const auto tid = static_cast<id_t>(gettid());
        errno = 0;
        const int current = getpriority(PRIO_PROCESS, tid);
        if (errno == 0) setpriority(PRIO_PROCESS, tid, std::min(current + kUtilityNiceIncrement, 19));
    }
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
