#pragma once

#include <cstdint>
#include <functional>

namespace corvane {

// The main thread, as the core library sees it: the settings store, the engine
// and everything they notify run here. The application implements it over Qt's
// event loop; tests use VirtualTime's deterministic queue.
class MainQueue {
public:
    using Task = std::function<void()>;
    using TaskID = uint64_t;

    virtual ~MainQueue() = default;
    // Runs `task` on the main thread after everything posted before it.
    virtual void post(Task task) = 0;
    // Runs `task` once `seconds` have passed; the returned id can cancel it.
    virtual TaskID postAfter(double seconds, Task task) = 0;
    // Cancels a delayed task that has not run yet; unknown ids are ignored.
    virtual void cancel(TaskID id) = 0;
};

}  // namespace corvane
