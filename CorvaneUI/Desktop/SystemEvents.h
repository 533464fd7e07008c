#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace corvane {

// What the running application follows of the system: the machine going to sleep
// and waking, the screens going to sleep and waking, the login session becoming
// inactive or active again, the screen locked and unlocked, and the screens
// themselves changing. An observer is registered for one event and removed by
// its token; once removed it never runs again. Every handler runs on the main
// thread, from the event loop. A source the desktop lacks (no system bus, no
// login manager, no session, no screen saver) is a normal case: its events
// simply never come. Main thread only.
class SystemEvents {
public:
    enum class Event {
        willSleep,
        didWake,
        screensDidSleep,
        screensDidWake,
        sessionDidResignActive,
        sessionDidBecomeActive,
        screenLocked,
        screenUnlocked,
        screenParametersChanged,  // one call per burst of screen changes
    };
    using Token = uint64_t;

    virtual ~SystemEvents() = default;

    // Registers `handler` for `event`; the token removes it. Tokens are never 0.
    virtual Token observe(Event event, std::function<void()> handler) = 0;
    // Removes the observer of this token; an unknown or removed token is ignored.
    virtual void remove(Token token) = 0;

    // Before the machine sleeps, the willSleep observers run, and then `gate` is
    // handed the call that lets the sleep go on; it makes that call once what
    // must be written before sleeping has been written. Without a gate the sleep
    // goes on right after the observers ran.
    virtual void setSleepGate(std::function<void(std::function<void()> proceed)> gate) = 0;
};

// The event's name in log lines ("willSleep", …).
std::string_view eventName(SystemEvents::Event event);

}  // namespace corvane
