#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneUI/Desktop/NotificationCenter.h"

namespace corvane {

// The one owner of the user-notification permission and the only component that
// talks to the notification centre. It asks once per process (and again after a
// reset), posts while permission is granted and turns a click on a notification
// into a call of the handler registered for its identifier. Clients call
// request() before every attempt and go ahead only on true. Main thread only.
class NotificationAuthority {
public:
    enum class State { undetermined, requesting, granted, unavailable };

    // `center` must outlive the authority.
    explicit NotificationAuthority(NotificationCenter& center);
    ~NotificationAuthority();
    NotificationAuthority(const NotificationAuthority&) = delete;
    NotificationAuthority& operator=(const NotificationAuthority&) = delete;

    State state() const { return state_.value(); }
    const Observable<State>& observableState() const { return state_; }

    // True exactly when permission is granted now. From `undetermined` it starts a
    // request (and answers false); `reason` is evaluated then, and only then, to
    // name the purpose in the log lines. Never blocks.
    bool request(const std::function<std::string()>& reason);
    bool request(const std::string& reason) {
        return request([&reason] { return reason; });
    }

    // Posts an immediate notification while permission is granted; otherwise nothing.
    void post(const std::string& identifier, const std::string& title, const std::string& body);

    // Registers the click handler of an identifier, replacing any earlier one; an
    // empty handler removes it.
    void onOpen(const std::string& identifier, std::function<void()> handler);

    // Abandons any request, removes the click relay and returns to `undetermined`.
    // The click handlers stay registered.
    void reset();

    // A request is in flight or the click relay is installed.
    bool isRunning() const { return task_.has_value() || relay_ != nullptr; }

private:
    class Relay;

    void finishRequest(uint64_t task, const Expected<bool>& answer, const std::string& reason);
    void dispatchOpen(const std::string& identifier);

    NotificationCenter& center_;
    Observable<State> state_{State::undetermined};
    std::optional<uint64_t> task_;  // the request in flight
    uint64_t nextTask_ = 1;
    std::shared_ptr<Relay> relay_;  // the centre's delegate while granted
    std::map<std::string, std::function<void()>> openHandlers_;
    // Answers and clicks hold this weakly, so they do nothing once the authority is gone.
    std::shared_ptr<NotificationAuthority*> lifetime_ = std::make_shared<NotificationAuthority*>(this);
};

template <>
struct EnumTraits<NotificationAuthority::State> {
    using S = NotificationAuthority::State;
    static constexpr std::array rows{
        EnumRow<S>{S::undetermined, "undetermined", ""},
        EnumRow<S>{S::requesting, "requesting", ""},
        EnumRow<S>{S::granted, "granted", ""},
        EnumRow<S>{S::unavailable, "unavailable", ""},
    };
};

}  // namespace corvane
