#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The two global network states that name a primary interface.
enum class GlobalEntity { ipv4, ipv6 };

// An open session on the system's store of network state.
class NetworkStateSession {
public:
    virtual ~NetworkStateSession() = default;
    // The primary interface named by the global state of one family; absent when
    // the store holds no such state or it names none. Read afresh on every call.
    virtual std::optional<std::string> primaryInterface(GlobalEntity entity) const = 0;
};

class NetworkStateStore {
public:
    virtual ~NetworkStateStore() = default;
    // A session under the given name, or nullptr when none can be made.
    virtual std::unique_ptr<NetworkStateSession> open(std::string_view sessionName) = 0;
};

}  // namespace corvane
