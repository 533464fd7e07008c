#include "CorvaneUI/Panel/EventLoopQueue.h"

#include <cmath>
#include <exception>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QTimer>

namespace corvane {

EventLoopQueue::EventLoopQueue(QObject* parent) : QObject(parent) {}

EventLoopQueue::~EventLoopQueue() = default;  // the timers are children

void EventLoopQueue::post(Task task) {
    bool wake = false;
    {
        std::lock_guard lock(postedLock_);
        posted_.push_back(std::move(task));
        ++postedCount_;
        wake = !std::exchange(wakeQueued_, true);
    }
    if (wake) QMetaObject::invokeMethod(this, [this] { runPosted(); }, Qt::QueuedConnection);
}

void EventLoopQueue::wakeForWaitingWork() {
    bool wake = false;
    {
        std::lock_guard lock(postedLock_);
        wake = !posted_.empty() && !std::exchange(wakeQueued_, true);
    }
    if (wake) QMetaObject::invokeMethod(this, [this] { runPosted(); }, Qt::QueuedConnection);
}

// While a task runs, the loop spins only if the task opened a nested one (a modal
// box's exec()); the tasks waiting behind it then need an event of their own, or
// they would wait until the task returns. The dispatcher tells of every spin,
// before it waits and when it wakes; nothing else shows a nested loop.
void EventLoopQueue::followNestedLoops() {
    if (followingNestedLoops_) return;
    auto* dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher) return;
    followingNestedLoops_ = true;
    const auto spun = [this] {
        if (running_ > 0) wakeForWaitingWork();
    };
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, spun);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, spun);
}

void EventLoopQueue::runPosted() {
    followNestedLoops();
    uint64_t end = 0;
    {
        std::lock_guard lock(postedLock_);
        wakeQueued_ = false;
        end = postedCount_;
    }
    // A task that throws leaves the tasks behind it in the queue: an event of their
    // own runs them on a later turn.
    struct Running {
        EventLoopQueue& queue;
        int exceptions = std::uncaught_exceptions();
        explicit Running(EventLoopQueue& q) : queue(q) { ++queue.running_; }
        ~Running() {
            --queue.running_;
            if (std::uncaught_exceptions() > exceptions) queue.wakeForWaitingWork();
        }
    } running(*this);
    for (;;) {
        Task task;
        {
            std::lock_guard lock(postedLock_);
            // A nested loop may have run this burst's remaining tasks already.
            if (takenCount_ >= end) break;
            task = std::move(posted_.front());
            posted_.pop_front();
            ++takenCount_;
        }
        task();
    }
}

MainQueue::TaskID EventLoopQueue::postAfter(double seconds, Task task) {
    const TaskID id = next_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, task = std::move(task)] {
        if (auto found = timers_.find(id); found != timers_.end()) {
            found->second->deleteLater();
            timers_.erase(found);
        }
        task();
    });
    timers_.emplace(id, timer);
    timer->start(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000)));
    return id;
}

void EventLoopQueue::cancel(TaskID id) {
    if (auto found = timers_.find(id); found != timers_.end()) {
        found->second->stop();
        found->second->deleteLater();
        timers_.erase(found);
    }
}

}  // namespace corvane
