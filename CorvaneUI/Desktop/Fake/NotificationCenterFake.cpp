/*
 * Queues authorization replies until the test answers them oldest first, records every add and
 * completes it at once with the scripted error, and forwards user actions to the delegate while it
 * lives.
 */
#include "CorvaneUI/Desktop/Fake/NotificationCenterFake.h"

#include <utility>

namespace corvane {

void NotificationCenterFake::requestAuthorization(AuthorizationReply reply) {
    ++requestCount_;
    requests_.push_back(std::move(reply));
}

bool NotificationCenterFake::answer(Expected<bool> result) {
    if (requests_.empty()) return false;
    AuthorizationReply reply = std::move(requests_.front());
    requests_.pop_front();
    // The reply is moved out and popped before it runs, so a reply that requests authorization
    // again only appends to the queue.
    if (reply) reply(std::move(result));
    return true;
}

void NotificationCenterFake::add(const std::string& identifier, const Content& content, Completion completion) {
    added_.push_back({identifier, content});
    if (completion) completion(deliveryError_);
}

std::vector<NotificationCenterFake::Added> NotificationCenterFake::shown() const {
    std::vector<Added> result;
    for (const auto& item : added_) {
        bool replaced = false;
        // Replacing in place keeps the position of the first add with that identifier: adds a, b,
        // a' give a', b.
        for (auto& existing : result) {
            if (existing.identifier == item.identifier) {
                existing = item;
                replaced = true;
            }
        }
        if (!replaced) result.push_back(item);
    }
    return result;
}

void NotificationCenterFake::act(const std::string& identifier, const std::string& action) {
    if (auto target = delegate_.lock()) target->didReceive(identifier, action);
}

}  // namespace corvane
