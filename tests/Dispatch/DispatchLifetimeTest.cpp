#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

#include "CorvaneKit/Dispatch/SerialQueue.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"

namespace corvane {
namespace {

TEST(VirtualTimeLifetimeTest, ExecutorCancelsEveryTimerWhenDestroyed) {
    VirtualTime time;
    auto executor = time.makeExecutor();
    int fired = 0;
    for (int i = 0; i < 3; ++i)
        executor->scheduleRepeating(std::chrono::seconds(1 + i), std::chrono::milliseconds(100), [&] { ++fired; });
    ASSERT_EQ(time.activeTimers().size(), 3u);
    executor.reset();
    EXPECT_TRUE(time.activeTimers().empty());
    time.advance(10);
    EXPECT_EQ(fired, 0);
}

// A task that never ran may hold the last reference to the owner of an executor
// made from the same time; dropping it must find the time's lists still intact
// (the sanitizer builds check the memory).
TEST(VirtualTimeLifetimeTest, DroppingUnrunWorkMayDestroyAnExecutorOfTheSameTime) {
    struct Owner {
        Owner(std::unique_ptr<Executor> e, bool* d) : executor(std::move(e)), destroyed(d) {}
        std::unique_ptr<Executor> executor;
        bool* destroyed;
        ~Owner() {
            executor.reset();
            *destroyed = true;
        }
    };
    bool destroyed = false;
    {
        VirtualTime time;
        auto owner = std::make_shared<Owner>(time.makeExecutor(), &destroyed);
        owner->executor->scheduleRepeating(std::chrono::seconds(1), std::chrono::milliseconds(100), [] {});
        time.makeMainQueue()->postAfter(5.0, [owner] {});
        owner.reset();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(SerialQueueLifetimeTest, DroppedTasksMayPostFromTheirDestructors) {
    // A task whose captures post to the queue as they are destroyed, still queued
    // when the last owner lets go of the queue (on the queue itself).
    struct PostsWhenDestroyed {
        explicit PostsWhenDestroyed(SerialQueue* q) : queue(q) {}
        SerialQueue* queue;
        ~PostsWhenDestroyed() {
            if (queue) queue->post([] {});
        }
    };
    auto queue = std::make_shared<SerialQueue>("test.lifetime");
    SerialQueue* raw = queue.get();
    std::promise<void> secondPosted;
    std::promise<void> released;
    auto secondPostedFuture = secondPosted.get_future();
    raw->post([q = std::move(queue), &secondPostedFuture, &released]() mutable {
        secondPostedFuture.wait();
        q.reset();
        released.set_value();
    });
    auto guard = std::make_shared<PostsWhenDestroyed>(raw);
    raw->post([guard] {});
    guard.reset();
    secondPosted.set_value();
    EXPECT_EQ(released.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the queue deadlocked while dropping its work";
}

TEST(SerialQueueLifetimeTest, UtilityQueueRunsAtALowerPriority) {
    errno = 0;
    const int callerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ASSERT_EQ(errno, 0);
    const auto niceOn = [](SerialQueue::Priority priority) {
        SerialQueue queue("test.priority", priority);
        std::promise<int> nice;
        queue.post([&] { nice.set_value(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))); });
        return nice.get_future().get();
    };
    EXPECT_EQ(niceOn(SerialQueue::Priority::normal), callerNice);
    EXPECT_EQ(niceOn(SerialQueue::Priority::utility), std::min(callerNice + 5, 19));
}

}  // namespace
}  // namespace corvane
