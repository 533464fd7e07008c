#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneUI/Desktop/NotificationCenter.h"

namespace corvane {

// A scripted notification centre: it keeps the permission requests until the
// test answers them, records what was added, and lets the test click.
class NotificationCenterFake final : public NotificationCenter {
public:
    struct Added {
        std::string identifier;
        Content content;

        bool operator==(const Added&) const = default;
    };

    void requestAuthorization(AuthorizationReply reply) override;
    void add(const std::string& identifier, const Content& content, Completion completion) override;
    void setDelegate(std::weak_ptr<NotificationDelegate> delegate) override { delegate_ = std::move(delegate); }
    std::shared_ptr<NotificationDelegate> delegate() const override { return delegate_.lock(); }

    // Answers the oldest waiting request; returns false when none waits.
    bool answer(Expected<bool> result);
    size_t pendingRequests() const { return requests_.size(); }
    int requestCount() const { return requestCount_; }

    // Every notification added, in order.
    const std::vector<Added>& added() const { return added_; }
    // The notifications on show: one per identifier, the latest content.
    std::vector<Added> shown() const;

    // The next adds complete with this error (none: success).
    void failDeliveries(std::optional<std::string> error) { deliveryError_ = std::move(error); }

    // The user acts on a notification: the delegate, when one is installed, is told.
    void act(const std::string& identifier, const std::string& action);
    void click(const std::string& identifier) { act(identifier, std::string(defaultAction)); }

private:
    std::deque<AuthorizationReply> requests_;
    int requestCount_ = 0;
    std::vector<Added> added_;
    std::optional<std::string> deliveryError_;
    std::weak_ptr<NotificationDelegate> delegate_;
};

}  // namespace corvane
