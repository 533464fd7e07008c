#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace corvane {

// A system-wide hot key's identity: the owner's four-character signature and
// its own number. The signature tells one program's hot keys from another's.
struct HotKeyID {
    uint32_t signature = 0;
    uint32_t id = 0;

    bool operator==(const HotKeyID&) const = default;
};

// The status numbers of hot-key calls, as the stored-shortcut world numbers them.
namespace HotKeyStatus {
inline constexpr int32_t noError = 0;
inline constexpr int32_t eventNotHandled = -9874;
// The combination is held already (another client grabbed it).
inline constexpr int32_t hotKeyExists = -9878;
// The key cannot be named on this desktop (no key there has that place).
inline constexpr int32_t badKey = -50;
}  // namespace HotKeyStatus

// Carbon modifier bits of a hot-key registration.
namespace HotKeyModifier {
inline constexpr uint32_t command = 0x100;  // Super
inline constexpr uint32_t shift = 0x200;
inline constexpr uint32_t option = 0x800;  // Alt
inline constexpr uint32_t control = 0x1000;
}  // namespace HotKeyModifier

// System-wide hot keys: key combinations that reach us whichever application
// has the keyboard. A registration names the key by its stored (Mac virtual)
// key code and the Carbon modifier mask; a pressed hot key reaches the
// installed handlers with its identity, on the main thread. A registration the
// desktop refuses gives a non-zero status and no reference. Main thread only.
class HotKeyRegistrar {
public:
    using Reference = uint64_t;
    using HandlerToken = int;
    // Returns noError when it handled the event, eventNotHandled to pass it on.
    using Handler = std::function<int32_t(HotKeyID)>;

    struct Registration {
        int32_t status = HotKeyStatus::noError;
        std::optional<Reference> reference;  // set only on success
    };

    virtual ~HotKeyRegistrar() = default;

    virtual std::optional<HandlerToken> installHandler(Handler handler) = 0;
    virtual void removeHandler(HandlerToken token) = 0;
    virtual Registration registerHotKey(uint32_t keyCode, uint32_t modifiers, HotKeyID id) = 0;
    virtual void unregisterHotKey(Reference reference) = 0;
};

// The handlers installed on a registrar, for its implementations: each event
// reaches every handler present when its turn comes (a handler may remove
// others, or itself).
class HotKeyHandlers {
public:
    HotKeyRegistrar::HandlerToken install(HotKeyRegistrar::Handler handler) {
        const HotKeyRegistrar::HandlerToken token = nextToken_++;
        handlers_.emplace(token, std::move(handler));
        return token;
    }
    void remove(HotKeyRegistrar::HandlerToken token) { handlers_.erase(token); }
    int count() const { return static_cast<int>(handlers_.size()); }

    // The statuses the handlers gave, in order.
    std::vector<int32_t> deliver(HotKeyID id) {
        std::vector<HotKeyRegistrar::HandlerToken> tokens;
        for (const auto& entry : handlers_) tokens.push_back(entry.first);
        std::vector<int32_t> statuses;
        for (const HotKeyRegistrar::HandlerToken token : tokens) {
            const auto found = handlers_.find(token);
            if (found == handlers_.end()) continue;
            const HotKeyRegistrar::Handler handler = found->second;  // the call may remove it
            statuses.push_back(handler(id));
        }
        return statuses;
    }

private:
    HotKeyRegistrar::HandlerToken nextToken_ = 1;
    std::map<HotKeyRegistrar::HandlerToken, HotKeyRegistrar::Handler> handlers_;
};

}  // namespace corvane
