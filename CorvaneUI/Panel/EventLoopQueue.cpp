#include "CorvaneUI/Panel/EventLoopQueue.h"

#include <cmath>

#include <QTimer>

namespace corvane {

EventLoopQueue::EventLoopQueue(QObject* parent) : QObject(parent) {}

EventLoopQueue::~EventLoopQueue() = default;  // the timers are children

void EventLoopQueue::post(Task task) {
    bool first = false;
    {
        std::lock_guard lock(postedLock_);
        first = posted_.empty();
        posted_.push_back(std::move(task));
    }
    if (first) QMetaObject::invokeMethod(this, [this] { runPosted(); }, Qt::QueuedConnection);
}

void EventLoopQueue::runPosted() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(postedLock_);
        batch.swap(posted_);
    }
    for (Task& task : batch) task();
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
