/*
 * Checks the queue behind preview rendering. Posted work is held until runPending, which runs it
 * in posting order and also runs work posted during that run. Delayed work and repeating timers
 * are only held and never fire. Cancelling removes held entries by id and ignores ids it does not
 * know.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "CorvaneUI/Render/PreviewQueue.h"

namespace corvane {
namespace {

TEST(PreviewQueueTest, PostedWorkRunsInOrderOnlyWhenAsked) {
    PreviewQueue queue;
    std::vector<int> ran;
    queue.post([&] {
        ran.push_back(1);
        // The nested post queues behind item 2, giving the order 1, 2, 3.
        queue.post([&] { ran.push_back(3); });  // work posted by work runs in the same call
    });
    queue.post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    // The nested work is not posted yet, so only two items wait.
    EXPECT_EQ(queue.pendingCount(), 2u);
    queue.runPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(PreviewQueueTest, DelayedWorkAndTimersNeverFire) {
    PreviewQueue queue;
    int fired = 0;
    const auto later = queue.postAfter(0, [&] { ++fired; });
    queue.postAfter(0.4, [&] { ++fired; });
    const auto timer = queue.scheduleRepeating(std::chrono::seconds(1), std::chrono::seconds(0), [&] { ++fired; });
    // Even a zero delay is held rather than run, so all three items count.
    EXPECT_EQ(queue.heldCount(), 3u);
    queue.runPending();
    EXPECT_EQ(fired, 0);
    queue.cancel(later);
    queue.cancelTimer(timer);
    queue.cancel(12345);  // unknown ids are ignored
    // The two known ids are removed, leaving only the 0.4 delay.
    EXPECT_EQ(queue.heldCount(), 1u);
}

}  // namespace
}  // namespace corvane
