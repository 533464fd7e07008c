#pragma once

#include <map>

#include "CorvaneUI/Desktop/GlobalInputMonitor.h"

namespace corvane {

// Keeps the monitors a test's code adds and fires them when the test moves the
// pointer or changes the held modifiers. Trust and the pointer's place are what
// the test sets; it can also make every add fail, as a desktop without the
// input extension does.
class GlobalInputMonitorFake : public GlobalInputMonitor {
public:
    bool trusted = true;
    QPointF pointer;               // y-up, as pointerLocation() gives it
    bool refusesMonitors = false;  // every add gives no token

    std::optional<Token> addGlobalPointerMonitor(std::function<void()> handler) override;
    std::optional<Token> addGlobalModifierMonitor(std::function<void(uint64_t flags)> handler) override;
    std::optional<Token> addLocalModifierMonitor(std::function<void(uint64_t flags)> handler) override;
    void remove(Token token) override;

    bool isTrusted() const override { return trusted; }
    QPointF pointerLocation() const override { return pointer; }

    // The monitors present now, all kinds together and by kind.
    int monitorCount() const;
    int pointerMonitorCount() const { return static_cast<int>(pointer_.size()); }
    int globalModifierMonitorCount() const { return static_cast<int>(globalModifiers_.size()); }
    int localModifierMonitorCount() const { return static_cast<int>(localModifiers_.size()); }
    // Every add that gave a token, and every remove of a present token, so far.
    int addCount() const { return addCount_; }
    int removeCount() const { return removeCount_; }

    // Each fires the monitors that would see the event and returns how many it
    // called; a handler may remove monitors, which are then not called.
    // The pointer moves (or drags): every global pointer monitor.
    int pointerMoved();
    // Moves the pointer to `location` first.
    int movePointer(QPointF location);
    // The held modifiers change while one of our windows has the keyboard:
    // every modifier monitor, global and local.
    int modifiersChanged(uint64_t flags);
    // They change while another application has the keyboard: only the global
    // modifier monitors see it.
    int modifiersChangedElsewhere(uint64_t flags);

private:
    std::optional<Token> add();

    Token nextToken_ = 1;
    std::map<Token, std::function<void()>> pointer_;
    std::map<Token, std::function<void(uint64_t)>> globalModifiers_;
    std::map<Token, std::function<void(uint64_t)>> localModifiers_;
    int addCount_ = 0;
    int removeCount_ = 0;
};

}  // namespace corvane
