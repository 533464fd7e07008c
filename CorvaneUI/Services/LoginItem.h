#pragma once

#include <optional>
#include <string>

#include "CorvaneUI/Desktop/LoginItemService.h"

namespace corvane {

// Starting the application at login, following the launch-at-login setting: one
// read of the real state and one move of it to the wanted state, over the
// desktop's login-item record. No state of its own. Main thread only.
namespace LoginItem {

// True when the desktop starts this program at login now.
bool isEnabled(const LoginItemService& service);

// Registers the item when `enabled` and it is not on (a record the desktop skips
// or that starts something else is registered again), removes it when not
// `enabled` and it is on, else does nothing. The refusal's reason, or none. The
// status is not read again afterwards: a caller that needs it asks isEnabled().
std::optional<std::string> synchronize(LoginItemService& service, bool enabled);

// At start-up: synchronize(), except that a record the user switched off in the
// desktop's own startup settings (requiresApproval) is their refusal, which the
// stored setting does not overrule: it is left as it is, and the item stays off
// until the user turns it on again (synchronize(), from the General pane).
std::optional<std::string> synchronizeAtLaunch(LoginItemService& service, bool enabled);

}  // namespace LoginItem

}  // namespace corvane
