/*
 * Converts getifaddrs entries into InterfaceAddress values and caches the whole list. list
 * re-reads through read_ only when the netlink watch reports a change or no list is held.
 * translate copies each socket address into its family's struct before reading it. readNow
 * translates every entry and then frees the kernel's list, so no result refers to that memory.
 */
#include "CorvaneKit/Platform/Linux/LinuxInterfaceAddresses.h"

#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace corvane {

InterfaceAddress LinuxInterfaceAddresses::translate(const ifaddrs& entry) {
    InterfaceAddress result;
    result.name = entry.ifa_name != nullptr ? entry.ifa_name : "";
    const sockaddr* address = entry.ifa_addr;
    // An entry without an address keeps hasAddress false and its default family and bytes, but
    // still carries its name.
    if (address == nullptr) return result;
    result.hasAddress = true;
    switch (address->sa_family) {
    case AF_INET: {
        sockaddr_in in{};
        // Copying into a zeroed local struct lets the fields be read without using the kernel's
        // pointer as the larger type.
        std::memcpy(&in, address, sizeof in);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&in.sin_addr);
        result.family = AddressFamily::inet;
        result.bytes.assign(bytes, bytes + sizeof in.sin_addr);
        break;
    }
    case AF_INET6: {
        sockaddr_in6 in6{};
        std::memcpy(&in6, address, sizeof in6);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&in6.sin6_addr);
        result.family = AddressFamily::inet6;
        result.bytes.assign(bytes, bytes + sizeof in6.sin6_addr);
        break;
    }
    case AF_PACKET: {
        sockaddr_ll packet{};
        std::memcpy(&packet, address, sizeof packet);
        // Loopback reports a hardware address of zeros, which stands for none.
        const size_t length =
            packet.sll_hatype == ARPHRD_LOOPBACK ? 0 : std::min<size_t>(packet.sll_halen, sizeof packet.sll_addr);
        result.family = AddressFamily::link;
        result.bytes = makeLinkAddress(result.name, std::span<const uint8_t>(packet.sll_addr, length));
        break;
    }
    default:
        result.family = AddressFamily::other;
        break;
    }
    return result;
}

LinuxInterfaceAddresses::LinuxInterfaceAddresses()
    : LinuxInterfaceAddresses(readNow, NetlinkChangeWatch(NetlinkChangeWatch::linkGroup |
                                                           NetlinkChangeWatch::ipv4AddressGroup |
                                                           NetlinkChangeWatch::ipv6AddressGroup)) {}

LinuxInterfaceAddresses::LinuxInterfaceAddresses(Reader read, NetlinkChangeWatch watch)
    : read_(std::move(read)), watch_(std::move(watch)) {}

std::optional<std::vector<InterfaceAddress>> LinuxInterfaceAddresses::list() {
    // The watch is looked at every time, so that what arrived is drained; a
    // list that could not be read is not kept.
    if (watch_.changed() || !kept_) kept_ = read_();
    return kept_;
}

std::optional<std::vector<InterfaceAddress>> LinuxInterfaceAddresses::readNow() {
    ifaddrs* head = nullptr;
    if (::getifaddrs(&head) != 0) return std::nullopt;
    std::vector<InterfaceAddress> entries;
    // Every entry is kept, including those without an address, in the order getifaddrs gives them.
    for (const ifaddrs* entry = head; entry != nullptr; entry = entry->ifa_next) entries.push_back(translate(*entry));
    ::freeifaddrs(head);
    return entries;
}

}  // namespace corvane
