/*
 * Tests VirtualTime and SerialQueue. VirtualTime moves the monotonic clock and the wall clock
 * together, and the queues and executors it makes run their delayed tasks and repeating timers
 * only when the test advances it. SerialQueue runs posted tasks in order on its own thread and
 * fires real repeating timers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

#include "CorvaneKit/Dispatch/SerialQueue.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"

namespace corvane {
namespace {

TEST(VirtualTimeTest, DrivesBothClocksAndRunsEventsInTimeOrder) {
    VirtualTime time;
    const auto start = Monotonic::now();
    const auto wallStart = WallClock::now();
    auto main = time.makeMainQueue();
    std::vector<int> order;
    main->postAfter(2.0, [&] { order.push_back(2); });
    main->postAfter(1.0, [&] { order.push_back(1); });
    const auto cancelled = main->postAfter(1.5, [&] { order.push_back(99); });
    main->post([&] { order.push_back(0); });
    main->cancel(cancelled);
    // At 1.9 s the task posted with no delay and the 1.0 s task have run. The 1.5 s task was
    // cancelled, and the 2.0 s task is still waiting.
    time.advance(1.9);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    time.advance(0.1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(seconds(Monotonic::now() - start), 2.0);
    EXPECT_EQ(WallClock::now() - wallStart, std::chrono::seconds(2));
}

TEST(VirtualTimeTest, RepeatingTimerFiresEveryPeriodUntilCancelled) {
    VirtualTime time;
    auto exec = time.makeExecutor();
    int fired = 0;
    const auto id = exec->scheduleRepeating(std::chrono::seconds(2), std::chrono::milliseconds(500), [&] { ++fired; });
    ASSERT_EQ(time.activeTimers().size(), 1u);
    EXPECT_EQ(time.activeTimers()[0].leeway, std::chrono::milliseconds(500));
    time.advance(1.99);
    EXPECT_EQ(fired, 0);
    // Time now stands at 8 s in all, so the 2 s period has fired at 2, 4, 6 and 8 s, which makes
    // four.
    time.advance(6.01);
    EXPECT_EQ(fired, 4);
    exec->cancelTimer(id);
    time.advance(10);
    EXPECT_EQ(fired, 4);
    EXPECT_TRUE(time.activeTimers().empty());
}

TEST(VirtualTimeTest, OverridesEndWithTheVirtualTime) {
    {
        VirtualTime time;
        // A million seconds is far enough that a clock override left behind after the VirtualTime
        // is gone would show as a huge gap in the check below.
        time.advance(1e6);
    }
    // Back on the real boot-time clock.
    EXPECT_LT(std::chrono::abs(Monotonic::now() - ContinuousClock::now()), std::chrono::seconds(1));
}

TEST(SerialQueueTest, RunsTasksInOrderOnItsOwnThread) {
    SerialQueue queue("test.queue");
    std::promise<std::vector<int>> done;
    auto order = std::make_shared<std::vector<int>>();
    // The vector is held in a shared_ptr so that tasks running on the queue's thread can still
    // reach it.
    for (int i = 0; i < 5; ++i) queue.post([order, i] { order->push_back(i); });
    queue.post([&, order] {
        EXPECT_TRUE(queue.isCurrent());
        done.set_value(*order);
    });
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(done.get_future().get(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SerialQueueTest, TimerFiresRepeatedlyAndStopsWhenCancelled) {
    SerialQueue queue;
    std::atomic<int> fired{0};
    std::promise<void> threeTimes;
    const auto id = queue.scheduleRepeating(std::chrono::milliseconds(5), std::chrono::milliseconds(1), [&] {
        if (++fired == 3) threeTimes.set_value();
    });
    threeTimes.get_future().wait();
    std::promise<void> cancelled;
    // The timer is cancelled on the queue's own thread. Then one more task is posted and the test
    // waits for it, so every tick queued before that task has run by the time the count is read.
    queue.post([&] {
        queue.cancelTimer(id);
        cancelled.set_value();
    });
    cancelled.get_future().wait();
    const int after = fired.load();
    std::promise<void> later;
    queue.post([&] { later.set_value(); });
    later.get_future().wait();
    EXPECT_EQ(fired.load(), after);
}

TEST(SerialQueueTest, ReleasedFromItsOwnThreadDoesNotJoinItself) {
    auto queue = std::make_shared<SerialQueue>();
    std::promise<void> released;
    auto* raw = queue.get();
    // The lambda holds the only owner, so the queue is destroyed on its own thread, and a thread
    // cannot join itself. The 10 s wait turns a hang into a test failure.
    raw->post([q = std::move(queue), &released]() mutable {
        q.reset();  // the last owner lets go on the queue itself
        released.set_value();
    });
    EXPECT_EQ(released.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace corvane
