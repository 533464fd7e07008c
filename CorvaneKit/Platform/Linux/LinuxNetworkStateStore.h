#pragma once

#include <string>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/NetworkStateStore.h"

namespace corvane {

// The primary interface of each family is the one that carries the default
// route: /proc/net/route for IPv4, /proc/net/ipv6_route for IPv6. Of several
// default routes the one with the lowest metric wins; routes that are down or
// reject traffic do not count. The two tables are kept open between samples;
// like the collector that owns it, a store is used from one thread at a time.
class LinuxNetworkStateStore final : public NetworkStateStore {
public:
    explicit LinuxNetworkStateStore(FileTree tree = FileTree());

    std::unique_ptr<NetworkStateSession> open(std::string_view sessionName) override;

    // The default-route interface of one family, read now.
    std::optional<std::string> defaultRouteInterface(GlobalEntity entity) const;

private:
    FileTree tree_;
    mutable KernelFile ipv4Routes_;
    mutable KernelFile ipv6Routes_;
    mutable std::string text_;
};

}  // namespace corvane
