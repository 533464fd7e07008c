#include "CorvaneUI/Desktop/SystemEvents.h"

namespace corvane {

std::string_view eventName(SystemEvents::Event event) {
    switch (event) {
    case SystemEvents::Event::willSleep: return "willSleep";
    case SystemEvents::Event::didWake: return "didWake";
    case SystemEvents::Event::screensDidSleep: return "screensDidSleep";
    case SystemEvents::Event::screensDidWake: return "screensDidWake";
    case SystemEvents::Event::sessionDidResignActive: return "sessionDidResignActive";
    case SystemEvents::Event::sessionDidBecomeActive: return "sessionDidBecomeActive";
    case SystemEvents::Event::screenLocked: return "screenLocked";
    case SystemEvents::Event::screenUnlocked: return "screenUnlocked";
    case SystemEvents::Event::screenParametersChanged: return "screenParametersChanged";
    }
    return "unknown";
}

}  // namespace corvane
