/*
 * Records register and unregister calls by name, then either returns the scripted refusal, leaving
 * the status unchanged, or sets the matching status.
 */
#include "CorvaneUI/Desktop/Fake/LoginItemServiceFake.h"

namespace corvane {

std::optional<std::string> LoginItemServiceFake::registerItem() {
    calls_.emplace_back("register");
    if (registerRefusal) return registerRefusal;
    status_ = Status::enabled;
    return std::nullopt;
}

std::optional<std::string> LoginItemServiceFake::unregisterItem() {
    calls_.emplace_back("unregister");
    if (unregisterRefusal) return unregisterRefusal;
    status_ = Status::notRegistered;
    return std::nullopt;
}

}  // namespace corvane
