#pragma once

#include <map>
#include <vector>

#include "CorvaneUI/Desktop/SystemEvents.h"

namespace corvane {

// Keeps the observers and fires the events a test asks for, at once.
class SystemEventsFake : public SystemEvents {
public:
    Token observe(Event event, std::function<void()> handler) override;
    void remove(Token token) override;
    void setSleepGate(std::function<void(std::function<void()> proceed)> gate) override { gate_ = std::move(gate); }

    // Runs every observer of `event` in registration order; for willSleep, then
    // hands the gate the call that marks the sleep as allowed to proceed.
    void fire(Event event);

    // The events observed now, in registration order, one entry per observer.
    std::vector<Event> observed() const;
    int removeCount() const { return removeCount_; }
    // How often a sleep was let go on (by the gate, or at once without one).
    int sleepsProceeded() const { return sleepsProceeded_; }

private:
    struct Observer {
        Event event;
        std::function<void()> handler;
    };
    std::map<Token, Observer> observers_;  // tokens grow, so this is registration order
    Token next_ = 1;
    int removeCount_ = 0;
    int sleepsProceeded_ = 0;
    std::function<void(std::function<void()>)> gate_;
};

}  // namespace corvane
