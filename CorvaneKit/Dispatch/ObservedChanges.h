#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Dispatch/Observable.h"

namespace corvane {

// Handed to a tracking function: every property read through it is watched until
// the next change of any of them.
class ChangeTracker {
public:
    // `onChange` runs on every change of a watched property, until the tokens go.
    explicit ChangeTracker(std::function<void()> onChange) : onChange_(std::move(onChange)) {}

    // Watches `property` (an Observable, or anything with value() and subscribe())
    // and returns its current value.
    template <typename Property>
    decltype(auto) read(const Property& property) {
        tokens_.push_back(property.subscribe([onChange = onChange_](const auto&) { onChange(); }));
        return property.value();
    }

    // The subscriptions made so far; watching ends when they are destroyed.
    std::vector<ObservationToken> takeTokens() { return std::exchange(tokens_, {}); }

private:
    std::function<void()> onChange_;
    std::vector<ObservationToken> tokens_;
};

// Ends a loop made by ObservedChanges::forEach when cancelled or destroyed. A loop
// never runs its body again once cancelled, even when cancelled from that body.
class [[nodiscard]] ChangeLoop {
public:
    ChangeLoop() = default;
    ~ChangeLoop() { cancel(); }
    ChangeLoop(ChangeLoop&& other) noexcept = default;
    ChangeLoop& operator=(ChangeLoop&& other) noexcept {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ChangeLoop(const ChangeLoop&) = delete;
    ChangeLoop& operator=(const ChangeLoop&) = delete;

    void cancel();

private:
    friend class ObservedChanges;
    struct State;
    explicit ChangeLoop(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

// Wakes one reader once per burst of changes to the properties its tracking
// function reads. The tracking function runs at once and again after every change,
// so the watched set follows what it reads at that moment (a property read only
// under some condition is watched only while the condition holds).
//
// The first change of a watched property stops all watching and posts one delivery
// to the main queue; the delivery watches again and wakes the reader. So every
// change made in one main-queue turn, and any made before the delivery runs, gives
// a single wake; and a burst that arrives while the reader is busy leaves exactly
// one wake waiting for it. The state at creation gives no wake: readers draw their
// initial state themselves before they wait.
//
// Copies share one gate and so one reader; each consumer makes its own sequence.
// The watched objects do not keep the gate alive; once no copy or loop refers to
// it, later changes do nothing. Main thread only, like Observable.
class ObservedChanges {
public:
    using Tracking = std::function<void(ChangeTracker&)>;

    // `mainQueue` must outlive every copy and loop.
    ObservedChanges(MainQueue& mainQueue, Tracking tracking);

    // Waits for the next wake: `resume` runs at once when one is waiting, otherwise
    // when the next delivery comes. One reader at a time: a second call before the
    // first was resumed replaces it.
    void next(std::function<void()> resume) const;

    // Runs `body` once per wake until the loop is cancelled or destroyed. The loop
    // begins on a main-queue turn of its own, never inside this call.
    ChangeLoop forEach(std::function<void()> body) const;

private:
    friend struct ChangeLoop::State;
    class Gate;
    std::shared_ptr<Gate> gate_;
};

}  // namespace corvane
