/*
 * Moves the desktop's login-item record toward the launch-at-login setting, reading the status
 * once and acting only when it differs.
 */
#include "CorvaneUI/Services/LoginItem.h"

namespace corvane::LoginItem {

bool isEnabled(const LoginItemService& service) { return service.status() == LoginItemService::Status::enabled; }

std::optional<std::string> synchronize(LoginItemService& service, bool enabled) {
    const bool on = isEnabled(service);
    if (enabled && !on) return service.registerItem();
    if (!enabled && on) return service.unregisterItem();
    return std::nullopt;
}

std::optional<std::string> synchronizeAtLaunch(LoginItemService& service, bool enabled) {
    // This returns before synchronize, which would see requiresApproval as not enabled and
    // register the item again.
    if (service.status() == LoginItemService::Status::requiresApproval) return std::nullopt;
    return synchronize(service, enabled);
}

}  // namespace corvane::LoginItem
