#pragma once

#include <map>
#include <mutex>
#include <vector>

#include <QObject>

#include "CorvaneKit/Dispatch/MainQueue.h"

class QTimer;

namespace corvane {

// The main queue over Qt's event loop: posted work runs on a later turn, delayed
// work after its time on a precise timer. Work still pending when the queue goes
// is dropped. Main thread only, but for post(), which any thread may call.
//
// Work posted while earlier work still waits joins it: one event carries the whole
// batch, in order, so a burst of posts wakes the event loop once instead of once
// each. Work posted while a batch runs waits for the next turn.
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

    std::mutex postedLock_;
    std::vector<Task> posted_;  // guarded by postedLock_
    std::map<TaskID, QTimer*> timers_;
    TaskID next_ = 1;
};

}  // namespace corvane
