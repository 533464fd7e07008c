/*
 * Deterministic simulated time for tests: main queues and executors made here put their work into
 * one event list ordered by due instant and then by posting sequence, and nothing runs until
 * advance or runUntilIdle drains that list. While the object lives, the monotonic and wall clocks
 * read its virtual time. Repeating timers are events that schedule their own next firing.
 */
#include "CorvaneKit/Dispatch/VirtualTime.h"


namespace corvane {

class VirtualMainQueue final : public MainQueue {
public:
    explicit VirtualMainQueue(VirtualTime& time) : time_(time) {}
    // Tasks posted at the same instant run in posting order, because the sequence breaks ties in
    // the key.
    void post(Task task) override { time_.schedule(time_.now_, std::move(task)); }
    TaskID postAfter(double seconds, Task task) override {
        // The returned id is the event's sequence, which is what cancel looks up.
        return time_.schedule(time_.now_ + durationFromSeconds(seconds), std::move(task));
    }
    void cancel(TaskID id) override { time_.cancelEvent(id); }

private:
    VirtualTime& time_;
};

class VirtualExecutor final : public Executor {
public:
    explicit VirtualExecutor(VirtualTime& time) : time_(time) {}
    ~VirtualExecutor() override {
        // cancelTimer erases from timers_, so take them from the back one by one.
        while (!timers_.empty()) cancelTimer(timers_.back());
    }
    void post(Task task) override { time_.schedule(time_.now_, std::move(task)); }
    TimerID scheduleRepeating(Duration period, Duration leeway, Task handler) override {
        const auto id = time_.nextTimerID_++;
        auto& timer = time_.timers_[id];
        timer.period = period;
        timer.leeway = leeway;
        // The leeway is only recorded for activeTimers; firing times use the period alone.
        timer.handler = std::make_shared<std::function<void()>>(std::move(handler));
        arm(id);
        timers_.push_back(id);
        return id;
    }
    void cancelTimer(TimerID id) override {
        auto it = time_.timers_.find(id);
        if (it == time_.timers_.end()) return;
        time_.cancelEvent(it->second.pendingSequence);
        time_.timers_.erase(it);
        std::erase(timers_, id);
    }

private:
    void arm(TimerID id) {
        auto& timer = time_.timers_.at(id);
        timer.pendingSequence = time_.schedule(
            time_.now_ + timer.period,
            [this, id] {
                auto it = time_.timers_.find(id);
                if (it == time_.timers_.end()) return;
                auto handler = it->second.handler;
                // Re-arming before the handler runs means a handler that cancels its own timer
                // removes this new pending event too. Only the shared_ptr copy keeps the handler
                // alive once the timer is erased.
                arm(id);  // the next firing is due one period after this one
                (*handler)();
            },
            id);
    }

    VirtualTime& time_;
    std::vector<TimerID> timers_;
};

VirtualTime::VirtualTime(Date wallStart)
    : start_(Instant(std::chrono::seconds(1000))), now_(start_), wallStart_(wallStart) {
    Monotonic::setTestOverride([this] { return now_; });
    WallClock::setTestOverride([this] { return wallNow(); });
}

VirtualTime::~VirtualTime() {
    // Work that never ran may own an executor made from this time (a queued task
    // holding the last reference to its owner); destroying it cancels that
    // executor's timers here, so drop it one event at a time while the lists
    // still exist.
    while (!events_.empty()) {
        // Each node is destroyed at the end of its iteration, after its sequence entry is gone, so
        // a cancelEvent from its destructor finds nothing to erase.
        auto node = events_.extract(events_.begin());
        keyBySequence_.erase(std::get<1>(node.key()));
    }
    while (!timers_.empty()) timers_.extract(timers_.begin());
    Monotonic::clearTestOverride();
    WallClock::clearTestOverride();
}

uint64_t VirtualTime::schedule(Instant due, std::function<void()> task, uint64_t timerID) {
    const auto sequence = nextSequence_++;
    const Key key{due, sequence};
    events_.emplace(key, Event{std::move(task), timerID});
    keyBySequence_.emplace(sequence, key);
    return sequence;
}

void VirtualTime::cancelEvent(uint64_t sequence) {
    auto it = keyBySequence_.find(sequence);
    if (it == keyBySequence_.end()) return;
    events_.erase(it->second);
    keyBySequence_.erase(it);
}

bool VirtualTime::runNext(Instant limit) {
    if (events_.empty()) return false;
    auto it = events_.begin();
    const auto [due, sequence] = it->first;
    if (due > limit) return false;
    auto task = std::move(it->second.task);
    // Removed before running, so the task may schedule or cancel events freely.
    events_.erase(it);
    keyBySequence_.erase(sequence);
    // Time never moves backwards.
    if (due > now_) now_ = due;
    task();
    return true;
}

void VirtualTime::advance(double secs) {
    const Instant target = now_ + durationFromSeconds(secs);
    // Events scheduled by a task inside the window also run. For example, a 1 s timer with
    // advance(3) fires at +1, +2 and +3, and its re-arm for +4 is left pending.
    while (runNext(target)) {
    }
    if (target > now_) now_ = target;
}

void VirtualTime::runUntilIdle() {
    // Runs only work due now, including tasks posted meanwhile; timers in the future wait.
    while (runNext(now_)) {
    }
}

void VirtualTime::shiftWallClock(double secs) {
    wallStart_ += std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(secs));
}

std::unique_ptr<MainQueue> VirtualTime::makeMainQueue() { return std::make_unique<VirtualMainQueue>(*this); }
std::unique_ptr<Executor> VirtualTime::makeExecutor() { return std::make_unique<VirtualExecutor>(*this); }

std::vector<VirtualTime::TimerInfo> VirtualTime::activeTimers() const {
    std::vector<TimerInfo> result;
    for (const auto& [id, timer] : timers_) result.push_back({timer.period, timer.leeway});
    return result;
}

}  // namespace corvane
