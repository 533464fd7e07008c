#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include <QObject>

#include "CorvaneKit/Dispatch/MainQueue.h"

class QTimer;

namespace corvane {

// The main queue over Qt's event loop: posted work runs on a later turn, delayed
// work after its time on a precise timer. Work still pending when the queue goes
// is dropped. Main thread only, but for post(), which any thread may call.
//
// Work posted while earlier work still waits joins it: one event runs the whole
// burst, in order, so a burst of posts wakes the event loop once instead of once
// each. Work posted while a burst runs waits for the next event. The event takes
// its tasks one at a time from the shared queue, so when a task opens a nested
// event loop (a modal box's exec()) that loop goes on with the tasks still
// waiting, and with those posted since, in the order they were posted.
class EventLoopQueue final : public QObject, public MainQueue {
    Q_OBJECT
public:
    explicit EventLoopQueue(QObject* parent = nullptr);
    ~EventLoopQueue() override;

    void post(Task task) override;
    TaskID postAfter(double seconds, Task task) override;
    void cancel(TaskID id) override;

private:
    void runPosted();
    void wakeForWaitingWork();
    void followNestedLoops();

    std::mutex postedLock_;
    std::deque<Task> posted_;  // guarded by postedLock_
    uint64_t postedCount_ = 0;  // guarded by postedLock_; every task ever posted
    uint64_t takenCount_ = 0;   // guarded by postedLock_; every task ever taken to run
    bool wakeQueued_ = false;   // guarded by postedLock_; an event to run them is on its way
    int running_ = 0;           // tasks running now, nested loops counted
    bool followingNestedLoops_ = false;
    std::map<TaskID, QTimer*> timers_;
    TaskID next_ = 1;
};

}  // namespace corvane
