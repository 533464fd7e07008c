#include "CorvaneUI/Services/NotificationAuthority.h"

#include <utility>

#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

// The centre's delegate: a click on the notification itself opens it; dismissals
// and other actions do nothing.
class NotificationAuthority::Relay final : public NotificationDelegate {
public:
    explicit Relay(std::function<void(const std::string&)> onOpen) : onOpen_(std::move(onOpen)) {}

    void didReceive(const std::string& identifier, const std::string& action) override {
        if (action == NotificationCenter::defaultAction && onOpen_) onOpen_(identifier);
    }

private:
    std::function<void(const std::string&)> onOpen_;
};

NotificationAuthority::NotificationAuthority(NotificationCenter& center) : center_(center) {}

NotificationAuthority::~NotificationAuthority() {
    lifetime_.reset();
    // The centre refers to the relay weakly, so it goes with us; clear the
    // centre's delegate only when it is still ours.
    if (relay_ && center_.delegate() == relay_) center_.setDelegate({});
}

bool NotificationAuthority::request(const std::function<std::string()>& reason) {
    switch (state_.value()) {
    case State::granted:
        return true;
    case State::requesting:
    case State::unavailable:
        return false;
    case State::undetermined:
        break;
    }
    state_ = State::requesting;
    const uint64_t task = nextTask_++;
    task_ = task;
    center_.requestAuthorization(
        [weak = std::weak_ptr<NotificationAuthority*>(lifetime_), task, text = reason ? reason() : std::string()](
            Expected<bool> answer) {
            // A failure is logged whatever became of the request.
            if (!answer) {
                WindowLog::log([&] { return "notification authorisation failed: " + answer.error().message; });
            }
            if (auto self = weak.lock()) (*self)->finishRequest(task, answer, text);
        });
    return false;
}

void NotificationAuthority::finishRequest(uint64_t task, const Expected<bool>& answer, const std::string& reason) {
    // reset() or a later request in between wins.
    if (task_ != task || state_.value() != State::requesting) return;
    task_.reset();
    const bool granted = answer && answer.value();
    state_ = granted ? State::granted : State::unavailable;
    if (granted) {
        relay_ = std::make_shared<Relay>(
            [weak = std::weak_ptr<NotificationAuthority*>(lifetime_)](const std::string& identifier) {
                if (auto self = weak.lock()) (*self)->dispatchOpen(identifier);
            });
        center_.setDelegate(relay_);
    }
    WindowLog::log([&] {
        return std::string("notification authorisation ") + (granted ? "granted" : "refused") + " for " + reason;
    });
}

void NotificationAuthority::post(const std::string& identifier, const std::string& title, const std::string& body) {
    if (state_.value() != State::granted) return;
    center_.add(identifier, NotificationCenter::Content{title, body, true}, [](std::optional<std::string> error) {
        if (error) WindowLog::log([&] { return "notification delivery failed: " + *error; });
    });
}

void NotificationAuthority::onOpen(const std::string& identifier, std::function<void()> handler) {
    if (handler) {
        openHandlers_[identifier] = std::move(handler);
    } else {
        openHandlers_.erase(identifier);
    }
}

void NotificationAuthority::dispatchOpen(const std::string& identifier) {
    // Looked up at click time; a copy, so a handler may unregister itself.
    const auto found = openHandlers_.find(identifier);
    if (found == openHandlers_.end()) return;
    const auto handler = found->second;
    handler();
}

void NotificationAuthority::reset() {
    task_.reset();
    if (relay_) {
        // A delegate installed by someone else is left alone.
        if (center_.delegate() == relay_) center_.setDelegate({});
        relay_.reset();
    }
    state_ = State::undetermined;
}

}  // namespace corvane
