#include "CorvaneKit/Dispatch/ObservedChanges.h"

#include <utility>

namespace corvane {

// idle (nothing pending, no reader), pending (a wake waits for the reader) or
// occupied (a reader waits for a wake).
class ObservedChanges::Gate : public std::enable_shared_from_this<Gate> {
public:
    Gate(MainQueue& mainQueue, Tracking track) : mainQueue_(mainQueue), track_(std::move(track)) {}

    // Runs the tracking function and watches what it read. The change handler holds
    // the gate weakly; the first change ends all watching until the delivery.
    void arm() {
        ChangeTracker tracker([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self) return;
            self->disarm();
            self->mainQueue_.post([weak] {
                if (auto gate = weak.lock()) gate->deliver();
            });
        });
        disarm();
        track_(tracker);
        watching_ = tracker.takeTokens();
    }

    // Returns whether a wake was waiting, and takes it.
    bool takePending() { return std::exchange(pending_, false); }

    // Stores the one waiting reader, replacing any other.
    void park(std::function<void()> resume) { waiter_ = std::move(resume); }

    MainQueue& mainQueue() const { return mainQueue_; }

private:
    // Also called from inside a property's notification, where cancelling is allowed.
    void disarm() { watching_.clear(); }

    void deliver() {
        arm();
        if (auto waiter = std::exchange(waiter_, nullptr)) {
            waiter();
        } else {
            pending_ = true;
        }
    }

    MainQueue& mainQueue_;
    Tracking track_;
    std::vector<ObservationToken> watching_;
    bool pending_ = false;
    std::function<void()> waiter_;
};

struct ChangeLoop::State : std::enable_shared_from_this<State> {
    std::shared_ptr<ObservedChanges::Gate> gate;
    std::function<void()> body;
    bool cancelled = false;

    void begin() {
        if (cancelled) return;
        if (gate->takePending()) {
            wake();
        } else {
            wait();
        }
    }

    // Waits for the next wake; the parked continuation holds the loop weakly, so
    // only the handle keeps it.
    void wait() {
        gate->park([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->wake();
        });
    }

    // Runs the body, then once more for a wake delivered while it ran (a body that
    // runs the main queue itself, as a modal loop does), without growing the stack.
    void wake() {
        auto keep = shared_from_this();  // the body may destroy the handle
        do {
            if (cancelled) return;
            body();
            if (cancelled) return;
        } while (gate->takePending());
        wait();
    }
};

// The parked continuation holds the loop weakly: once the handle lets go, a wake
// finds nothing to run.
void ChangeLoop::cancel() {
    if (auto state = std::exchange(state_, nullptr)) state->cancelled = true;
}

ObservedChanges::ObservedChanges(MainQueue& mainQueue, Tracking tracking)
    : gate_(std::make_shared<Gate>(mainQueue, std::move(tracking))) {
    gate_->arm();
}

void ObservedChanges::next(std::function<void()> resume) const {
    if (gate_->takePending()) {
        resume();
    } else {
        gate_->park(std::move(resume));
    }
}

ChangeLoop ObservedChanges::forEach(std::function<void()> body) const {
    auto state = std::make_shared<ChangeLoop::State>();
    state->gate = gate_;
    state->body = std::move(body);
    // The loop begins on a turn of its own, like a task the caller starts: the
    // body never runs inside forEach. A wake that comes meanwhile waits for it.
    gate_->mainQueue().post([weak = std::weak_ptr<ChangeLoop::State>(state)] {
        if (auto self = weak.lock()) self->begin();
    });
    return ChangeLoop(std::move(state));
}

}  // namespace corvane
