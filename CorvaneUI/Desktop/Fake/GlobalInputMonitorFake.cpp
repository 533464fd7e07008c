/*
 * Hands out increasing tokens for pointer, global-modifier and local-modifier monitors, kept in
 * one map per kind, and fires them on the test's events. Every add goes through add(), which
 * refuses all monitors while refusesMonitors is set; remove() erases a token from whichever map
 * holds it. Firing copies the tokens first so that handlers can remove monitors during an event.
 */
#include "CorvaneUI/Desktop/Fake/GlobalInputMonitorFake.h"

#include <vector>

namespace corvane {

namespace {

// Calls the handlers present when the event fires, skipping any that an earlier
// handler removed; the number called.
template <typename Map, typename... Args>
int fire(const Map& monitors, const Args&... args) {
    // Tokens are copied first because a handler may erase map entries, and looping over the map
    // itself would then use invalid iterators.
    std::vector<typename Map::key_type> tokens;
    for (const auto& entry : monitors) tokens.push_back(entry.first);
    int called = 0;
    for (const auto token : tokens) {
        const auto found = monitors.find(token);
        if (found == monitors.end()) continue;
        // The copy keeps the function alive through its own call.
        const auto handler = found->second;  // the call may erase the entry
        // Counted even when the stored function is empty, so the count is of monitors present, not
        // of ones with a body.
        ++called;
        if (handler) handler(args...);
    }
    return called;
}

}  // namespace

std::optional<GlobalInputMonitor::Token> GlobalInputMonitorFake::add() {
    if (refusesMonitors) return std::nullopt;
    ++addCount_;
    // Tokens start at 1 and never repeat, so a removed token cannot match a later monitor; refused
    // adds use up no token.
    return nextToken_++;
}

std::optional<GlobalInputMonitor::Token> GlobalInputMonitorFake::addGlobalPointerMonitor(
    std::function<void()> handler) {
    const auto token = add();
    if (token) pointer_.emplace(*token, std::move(handler));
    return token;
}

std::optional<GlobalInputMonitor::Token> GlobalInputMonitorFake::addGlobalModifierMonitor(
    std::function<void(uint64_t flags)> handler) {
    const auto token = add();
    if (token) globalModifiers_.emplace(*token, std::move(handler));
    return token;
}

std::optional<GlobalInputMonitor::Token> GlobalInputMonitorFake::addLocalModifierMonitor(
    std::function<void(uint64_t flags)> handler) {
    const auto token = add();
    if (token) localModifiers_.emplace(*token, std::move(handler));
    return token;
}

void GlobalInputMonitorFake::remove(Token token) {
    // Each token lives in at most one map, so the sum is 0 or 1 and only a real removal is
    // counted.
    if (pointer_.erase(token) + globalModifiers_.erase(token) + localModifiers_.erase(token) > 0) ++removeCount_;
}

int GlobalInputMonitorFake::monitorCount() const {
    return pointerMonitorCount() + globalModifierMonitorCount() + localModifierMonitorCount();
}

int GlobalInputMonitorFake::pointerMoved() { return fire(pointer_); }

int GlobalInputMonitorFake::movePointer(QPointF location) {
    pointer = location;
    return pointerMoved();
}

int GlobalInputMonitorFake::modifiersChanged(uint64_t flags) {
    // The global ones first; a handler there may remove a local one.
    const int global = fire(globalModifiers_, flags);
    return global + fire(localModifiers_, flags);
}

int GlobalInputMonitorFake::modifiersChangedElsewhere(uint64_t flags) { return fire(globalModifiers_, flags); }

}  // namespace corvane
