#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Model/Expected.h"

namespace corvane {

// Told when the user acts on one of our notifications. Called on the main thread.
class NotificationDelegate {
public:
    virtual ~NotificationDelegate() = default;
    // `action` is NotificationCenter::defaultAction when the notification itself
    // was clicked; any other text is some other action.
    virtual void didReceive(const std::string& identifier, const std::string& action) = 0;
};

// The desktop's notification service, as the notification authority uses it: a
// permission request, immediate notifications that replace an earlier one of the
// same identifier, and a delegate told of clicks. Main thread only; every answer
// comes on the main thread (a permission answer never inside the call that asked).
class NotificationCenter {
public:
    // The action a click on the notification itself reports.
    static constexpr std::string_view defaultAction = "default";

    struct Content {
        std::string title;  // plain text
        std::string body;   // plain text
        bool defaultSound = true;

        bool operator==(const Content&) const = default;
    };

    // True when the user allows notifications, false when not, or the error that
    // kept the question from being answered.
    using AuthorizationReply = std::function<void(Expected<bool>)>;
    // None on success, else the error's description.
    using Completion = std::function<void(std::optional<std::string> error)>;

    virtual ~NotificationCenter() = default;

    virtual void requestAuthorization(AuthorizationReply reply) = 0;
    // Shows a notification at once; one with the identifier of an earlier one replaces it.
    virtual void add(const std::string& identifier, const Content& content, Completion completion) = 0;

    // The centre only refers to its delegate; whoever installs it owns it.
    virtual void setDelegate(std::weak_ptr<NotificationDelegate> delegate) = 0;
    virtual std::shared_ptr<NotificationDelegate> delegate() const = 0;
};

}  // namespace corvane
