/*
 * Keeps observers by token, runs the matching handlers when the test fires an event, and after
 * willSleep lets an optional gate decide when the sleep counts as proceeded.
 */
#include "CorvaneUI/Desktop/Fake/SystemEventsFake.h"

namespace corvane {

SystemEvents::Token SystemEventsFake::observe(Event event, std::function<void()> handler) {
    const Token token = next_++;
    observers_.emplace(token, Observer{event, std::move(handler)});
    return token;
}

void SystemEventsFake::remove(Token token) {
    if (observers_.erase(token) > 0) ++removeCount_;
}

void SystemEventsFake::fire(Event event) {
    // A handler may remove observers: run over a copy of the matching ones.
    std::vector<std::function<void()>> handlers;
    for (const auto& [token, observer] : observers_) {
        if (observer.event == event) handlers.push_back(observer.handler);
    }
    for (const auto& handler : handlers) handler();
    // Only willSleep passes through the gate; other events end here.
    if (event != Event::willSleep) return;
    if (gate_) {
        // The gate gets a continuation, and the sleep counts only once the gate calls it, which
        // may be later or never.
        gate_([this] { ++sleepsProceeded_; });
    } else {
        ++sleepsProceeded_;
    }
}

std::vector<SystemEvents::Event> SystemEventsFake::observed() const {
    std::vector<Event> events;
    for (const auto& [token, observer] : observers_) events.push_back(observer.event);
    return events;
}

}  // namespace corvane
