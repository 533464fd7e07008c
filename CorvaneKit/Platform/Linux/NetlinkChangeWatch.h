#pragma once

#include <cstdint>

namespace corvane {

// Tells whether the kernel announced a change of the routing layer (links,
// addresses, routes) since the last look, so that what was read from it can be
// kept until then. It listens on a routing netlink socket joined to the
// announcement groups given; each look drains what arrived without waiting.
// Where the socket cannot be had, every look answers "changed", so the caller
// simply reads afresh each time. An overflowing socket (announcements were
// lost) also answers "changed".
class NetlinkChangeWatch {
public:
    // The groups to join: the RTMGRP_* bits of <linux/rtnetlink.h>.
    static constexpr uint32_t linkGroup = 0x1;        // RTMGRP_LINK
    static constexpr uint32_t ipv4AddressGroup = 0x10;  // RTMGRP_IPV4_IFADDR
    static constexpr uint32_t ipv6AddressGroup = 0x100;  // RTMGRP_IPV6_IFADDR

    // A watch that has no socket: every look answers "changed".
    NetlinkChangeWatch() = default;
    explicit NetlinkChangeWatch(uint32_t groups);
    // A watch over a datagram descriptor the caller opened (tests use one end
    // of a socket pair); the watch makes it non-blocking and closes it.
    static NetlinkChangeWatch overDescriptor(int fd);

    ~NetlinkChangeWatch();
    NetlinkChangeWatch(NetlinkChangeWatch&& other) noexcept;
    NetlinkChangeWatch& operator=(NetlinkChangeWatch&& other) noexcept;
    NetlinkChangeWatch(const NetlinkChangeWatch&) = delete;
    NetlinkChangeWatch& operator=(const NetlinkChangeWatch&) = delete;

    // Whether anything may have changed since the previous look. The first
    // look always answers yes: nothing has been read yet.
    bool changed();

    bool isListening() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool looked_ = false;
};

}  // namespace corvane
