#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "CorvaneKit/Sampling/SamplingCore.h"
#include "tests/Support/ScriptedSources.h"

namespace corvane {
namespace {

using testing::ScriptedSamplingSources;

// A main queue for a test thread: other threads post, the test thread runs the
// tasks when it asks for them. It tells `destroyedOn`, when given, the thread that
// destroyed it.
class TestThreadMainQueue final : public MainQueue {
public:
    TestThreadMainQueue() = default;
    explicit TestThreadMainQueue(std::shared_ptr<std::promise<std::thread::id>> destroyedOn)
        : destroyedOn_(std::move(destroyedOn)) {}
    ~TestThreadMainQueue() override {
        if (destroyedOn_) destroyedOn_->set_value(std::this_thread::get_id());
    }

    void post(Task task) override {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        ready_.notify_one();
    }
    TaskID postAfter(double, Task) override {
        ADD_FAILURE() << "the sampling core posts nothing for later";
        return 0;
    }
    void cancel(TaskID) override {}

    // Runs the next task, waiting up to `timeout` for one to arrive.
    bool runOne(std::chrono::milliseconds timeout) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            if (!ready_.wait_for(lock, timeout, [&] { return !tasks_.empty(); })) return false;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        return true;
    }

private:
    std::shared_ptr<std::promise<std::thread::id>> destroyedOn_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
};

// Tells the test when the core's sources are gone. The cpu source is the last
// one the core destroys, so after the signal nothing touches the scripted logs.
class SignalOnDestruction final : public MetricSource<CPUSnapshot> {
public:
    SignalOnDestruction(std::unique_ptr<MetricSource<CPUSnapshot>> inner, std::shared_ptr<std::promise<void>> gone)
        : inner_(std::move(inner)), gone_(std::move(gone)) {}
    ~SignalOnDestruction() override {
        inner_.reset();
        gone_->set_value();
    }
    CollectorID identifier() const override { return inner_->identifier(); }
    double preferredInterval() const override { return inner_->preferredInterval(); }
    void start() override { inner_->start(); }
    void stop() override { inner_->stop(); }
    MetricState<CPUSnapshot> collect(const SampleContext& context) override { return inner_->collect(context); }

private:
    std::unique_ptr<MetricSource<CPUSnapshot>> inner_;
    std::shared_ptr<std::promise<void>> gone_;
};

// A cpu source whose stop does not return until the test opens `gate` (or ten
// seconds passed): the core's last request still runs on the sampling thread.
class StopWaitsForGate final : public MetricSource<CPUSnapshot> {
public:
    StopWaitsForGate(std::unique_ptr<MetricSource<CPUSnapshot>> inner, std::shared_future<void> gate)
        : inner_(std::move(inner)), gate_(std::move(gate)) {}
    CollectorID identifier() const override { return inner_->identifier(); }
    double preferredInterval() const override { return inner_->preferredInterval(); }
    void start() override { inner_->start(); }
    void stop() override {
        inner_->stop();
        gate_.wait_for(std::chrono::seconds(10));
    }
    MetricState<CPUSnapshot> collect(const SampleContext& context) override { return inner_->collect(context); }

private:
    std::unique_ptr<MetricSource<CPUSnapshot>> inner_;
    std::shared_future<void> gate_;
};

// The real serial queue: the first pass runs on the sampling thread, its snapshot
// arrives on the test's main queue, and stop() followed by dropping the core
// shuts the sources down and frees everything (the sanitizer builds check the
// memory side, including that no reference cycle keeps the core alive).
TEST(SamplingCoreThreadTest, RealQueueDeliversToTheMainQueueAndShutsDownCleanly) {
    ScriptedSamplingSources scripted;
    scripted.answerValues();
    scripted.cpu->fallback = CPUSnapshot{.processCount = 321};
    auto gone = std::make_shared<std::promise<void>>();
    auto goneFuture = gone->get_future();
    SamplingSourceFactory factory = [base = scripted.factory(), gone] {
        SamplingSources sources = base();
        sources.cpu = std::make_unique<SignalOnDestruction>(std::move(sources.cpu), gone);
        return sources;
    };

    auto mainQueue = std::make_shared<TestThreadMainQueue>();
    std::optional<SystemSnapshot> received;
    std::thread::id receivedOn;
    auto core = std::make_unique<SamplingCore>(factory, mainQueue, [&](const SystemSnapshot& snapshot) {
        received = snapshot;
        receivedOn = std::this_thread::get_id();
    });
    // A long interval: no timer pass races the checks below.
    core->apply({60, allCollectors(), true});
    core->start();

    ASSERT_TRUE(mainQueue->runOne(std::chrono::seconds(10))) << "no snapshot arrived";
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(receivedOn, std::this_thread::get_id());
    EXPECT_EQ(received->cpu, MetricState<CPUSnapshot>(CPUSnapshot{.processCount = 321}));
    EXPECT_EQ(received->system, MetricState<SystemInfoSnapshot>(SystemInfoSnapshot{}));

    core->stop();
    core.reset();
    ASSERT_EQ(goneFuture.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the core outlived its last request";
    EXPECT_FALSE(mainQueue->runOne(std::chrono::milliseconds(0))) << "stop published a snapshot";
    EXPECT_EQ(scripted.cpu->starts, 1);
    EXPECT_EQ(scripted.cpu->stops, 1);
    EXPECT_EQ(scripted.disk->stops, 1);
    EXPECT_EQ(*scripted.publicIPSwitchCalls, (std::vector<bool>{true}));
}

// The main queue is the main thread's (in the application, an object of its event
// loop that holds work still waiting, windows among it). Its owner lets go of it
// while the core's stop still runs on a late sampling thread: it goes at once, on
// the owner's thread, never later on the sampling thread.
TEST(SamplingCoreThreadTest, TheMainQueueGoesWithItsOwnerNotWithTheSamplingThread) {
    ScriptedSamplingSources scripted;
    scripted.answerValues();
    auto gone = std::make_shared<std::promise<void>>();
    auto goneFuture = gone->get_future();
    std::promise<void> gate;
    SamplingSourceFactory factory = [base = scripted.factory(), gone, opened = gate.get_future().share()] {
        SamplingSources sources = base();
        sources.cpu = std::make_unique<SignalOnDestruction>(
            std::make_unique<StopWaitsForGate>(std::move(sources.cpu), opened), gone);
        return sources;
    };
    auto destroyedOn = std::make_shared<std::promise<std::thread::id>>();
    auto destroyed = destroyedOn->get_future();

    auto mainQueue = std::make_shared<TestThreadMainQueue>(destroyedOn);
    auto core = std::make_unique<SamplingCore>(factory, mainQueue, [](const SystemSnapshot&) {});
    core->apply({60, allCollectors(), false});
    core->start();
    // The first snapshot: the sources have started, so the stop below stops them.
    ASSERT_TRUE(mainQueue->runOne(std::chrono::seconds(10))) << "no snapshot arrived";

    core->stop();
    core.reset();
    mainQueue.reset();
    const bool goneAtOnce = destroyed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    gate.set_value();
    ASSERT_EQ(goneFuture.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the core outlived its last request";
    EXPECT_TRUE(goneAtOnce) << "the core's last request still held the main queue";
    EXPECT_EQ(destroyed.get(), std::this_thread::get_id());
    EXPECT_EQ(scripted.cpu->stops, 1);
}

}  // namespace
}  // namespace corvane
