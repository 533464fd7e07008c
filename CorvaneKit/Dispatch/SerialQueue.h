#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CorvaneKit/Dispatch/Executor.h"

namespace corvane {

// A real serial queue: one worker thread, a FIFO of tasks and repeating timers on
// the continuous clock. Destroying it drains nothing: queued tasks are dropped and
// the thread ends. When the last owner lets go from a task running on the queue
// itself, the thread is detached rather than joined (it cannot join itself) and
// finishes on its own.
class SerialQueue final : public Executor {
public:
    // `utility` lowers the worker's scheduling priority: for periodic background
    // work that must not compete with the user interface.
    enum class Priority { normal, utility };

    explicit SerialQueue(std::string name = "com.corvane.sampling", Priority priority = Priority::normal);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void post(Task task) override;
    TimerID scheduleRepeating(Duration period, Duration leeway, Task handler) override;
    void cancelTimer(TimerID id) override;

    bool isCurrent() const;

private:
    struct Shared;
    static void run(std::shared_ptr<Shared> shared, Priority priority);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace corvane
