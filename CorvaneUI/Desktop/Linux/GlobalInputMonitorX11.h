#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include <QObject>

#include "CorvaneUI/Desktop/GlobalInputMonitor.h"

class QSocketNotifier;

namespace corvane {

// The input monitors on an X11 desktop. Global monitors read XInput2 raw events
// of the root window on an X connection of their own (pointer motion and buttons;
// key presses and releases, after which the held modifiers are read from the
// server); they exist only where the server offers XInput2. The local modifier
// monitor is an application event filter on the key events of our own windows,
// which it never consumes. Handlers are called on the main thread, inside the
// event dispatch; pointer handlers once per batch of motion read together,
// modifier handlers only when the held set changes. Main thread only.
class GlobalInputMonitorX11 : public QObject, public GlobalInputMonitor {
    Q_OBJECT
public:
    GlobalInputMonitorX11();
    ~GlobalInputMonitorX11() override;

    std::optional<Token> addGlobalPointerMonitor(std::function<void()> handler) override;
    std::optional<Token> addGlobalModifierMonitor(std::function<void(uint64_t flags)> handler) override;
    std::optional<Token> addLocalModifierMonitor(std::function<void(uint64_t flags)> handler) override;
    void remove(Token token) override;

    bool isTrusted() const override;
    QPointF pointerLocation() const override;

    // The flags of an X modifier state: Shift, Lock (Caps Lock), Control, Mod1
    // (Alt, Option) and Mod4 (Super, Command); the other bits say nothing.
    static uint64_t flagsFromState(unsigned int state);
    // The X modifier state once a key that drives the modifier bit `keyModifier`
    // (0 for an ordinary key) has gone down or up. The server's state, read after
    // the raw event, may not include that event yet, so the key's own change is
    // applied to it: a press sets its bit, a release clears it unless another key
    // driving the same bit is still down. Lock is a toggle whose new state only
    // the server knows, so it is taken as the server says.
    static unsigned int stateAfterKey(unsigned int serverState, unsigned int keyModifier, bool pressed,
                                      bool heldByAnotherKey);
    // The flags that Qt's modifiers stand for once `key` has gone down
    // (`pressed`) or up: a modifier key's own bit is set on its press and
    // cleared on its release, whether or not Qt already counted it.
    static uint64_t flagsFromQt(Qt::KeyboardModifiers modifiers, int key, bool pressed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Connection;
    Connection& x();
    void readEvents();
    void readQueuedLater();
    void updateSelection();
    void keyEvent(int keycode, bool pressed);
    void reportGlobal(uint64_t flags);
    void reportLocal(uint64_t flags);

    std::unique_ptr<Connection> x_;
    QSocketNotifier* notifier_ = nullptr;
    Token nextToken_ = 1;
    std::map<Token, std::function<void()>> pointerMonitors_;
    std::map<Token, std::function<void(uint64_t)>> globalModifierMonitors_;
    std::map<Token, std::function<void(uint64_t)>> localModifierMonitors_;
    std::set<int> keysDown_;  // key codes seen going down and not yet up
    uint64_t globalFlags_ = 0;
    uint64_t localFlags_ = 0;
    bool filtering_ = false;
};

}  // namespace corvane
