#pragma once

#include <map>

#include <QObject>

#include "CorvaneKit/Dispatch/MainQueue.h"

class QTimer;

namespace corvane {

// The main queue over Qt's event loop: posted work runs on a later turn, delayed
// work after its time on a precise timer. Work still pending when the queue goes
// is dropped. Main thread only.
class EventLoopQueue final : public QObject, public MainQueue {
    Q_OBJECT
public:
    explicit EventLoopQueue(QObject* parent = nullptr);
    ~EventLoopQueue() override;

    void post(Task task) override;
    TaskID postAfter(double seconds, Task task) override;
    void cancel(TaskID id) override;

private:
    std::map<TaskID, QTimer*> timers_;
    TaskID next_ = 1;
};

}  // namespace corvane
