/*
 * Checks how LinuxInterfaceAddresses turns one ifaddrs entry into an InterfaceAddress for each
 * socket family, that a live list holds the loopback IPv4 address, and that a list is cached until
 * a watch announces a change. The translate cases reuse one entry and repoint ifa_addr, so each
 * expectation depends only on the address attached last. The caching test injects a reader lambda
 * that counts its calls and returns whatever `next` holds, and drives announcements through an
 * AnnouncementPair.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <netinet/in.h>

#include <cstring>

#include "CorvaneKit/Platform/Linux/LinuxInterfaceAddresses.h"
#include "tests/Platform/AnnouncementPair.h"

namespace corvane {
namespace {

TEST(LinuxInterfaceAddressesTest, TranslatesEachFamily) {
    char name[] = "eth0";
    ifaddrs entry{};
    entry.ifa_name = name;
    // With ifa_addr left null, the entry is expected to translate as family other, with false in
    // the second field and no bytes.
    EXPECT_EQ(LinuxInterfaceAddresses::translate(entry), (InterfaceAddress{"eth0", false, AddressFamily::other, {}}));

    sockaddr_in in{};
    in.sin_family = AF_INET;
    ::inet_pton(AF_INET, "192.168.1.20", &in.sin_addr);
    entry.ifa_addr = reinterpret_cast<sockaddr*>(&in);
    EXPECT_EQ(LinuxInterfaceAddresses::translate(entry),
              (InterfaceAddress{"eth0", true, AddressFamily::inet, {192, 168, 1, 20}}));

    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    ::inet_pton(AF_INET6, "fe80::1", &in6.sin6_addr);
    entry.ifa_addr = reinterpret_cast<sockaddr*>(&in6);
    // An AF_INET6 address yields all sixteen bytes: fe80::1 expands to 0xfe, 0x80, thirteen zeros
    // and a final 1.
    EXPECT_EQ(LinuxInterfaceAddresses::translate(entry),
              (InterfaceAddress{"eth0", true, AddressFamily::inet6, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}));

    // The packet entry becomes a link-layer address: lengths, then name, then hardware address.
    sockaddr_ll packet{};
    packet.sll_family = AF_PACKET;
    packet.sll_hatype = ARPHRD_ETHER;
    packet.sll_halen = 6;
    const uint8_t mac[] = {0x02, 0xfc, 0, 0, 0, 0x01};
    std::memcpy(packet.sll_addr, mac, 6);
    entry.ifa_addr = reinterpret_cast<sockaddr*>(&packet);
    const auto link = LinuxInterfaceAddresses::translate(entry);
    EXPECT_EQ(link.family, AddressFamily::link);
    // The name inside the bytes comes from entry.ifa_name, since sockaddr_ll carries none, and the
    // six MAC bytes are copied through unchanged.
    EXPECT_EQ(link.bytes, (std::vector<uint8_t>{20, 0, 0, 0, 0, 4, 6, 0, 'e', 't', 'h', '0', 0x02, 0xfc, 0, 0, 0, 0x01, 0, 0}));

    packet.sll_hatype = ARPHRD_LOOPBACK;  // zeros that stand for no address
    // sll_halen is still 6 here, yet a loopback hardware type is expected to report an address
    // length of zero.
    EXPECT_EQ(LinuxInterfaceAddresses::translate(entry).bytes[LinkAddressLayout::addressLengthOffset], 0);
    packet.sll_hatype = ARPHRD_NONE;
    packet.sll_halen = 0;  // a tunnel has no hardware address
    EXPECT_EQ(LinuxInterfaceAddresses::translate(entry).bytes[LinkAddressLayout::addressLengthOffset], 0);
}

TEST(LinuxInterfaceAddressesTest, ListsThisMachinesLoopbackAddress) {
    // The default constructor reads the running machine, so this test needs a configured loopback
    // interface.
    const auto entries = LinuxInterfaceAddresses().list();
    ASSERT_TRUE(entries.has_value());
    const InterfaceAddress loopback{"lo", true, AddressFamily::inet, {127, 0, 0, 1}};
    EXPECT_NE(std::find(entries->begin(), entries->end(), loopback), entries->end());
}

// The list is read again only after the kernel announced a change, and a list
// that could not be read is not kept.
TEST(LinuxInterfaceAddressesTest, KeepsTheListUntilAChangeIsAnnounced) {
    testing::AnnouncementPair pair;
    int reads = 0;
    std::optional<std::vector<InterfaceAddress>> next =
        std::vector<InterfaceAddress>{{"lo", true, AddressFamily::inet, {127, 0, 0, 1}}};
    LinuxInterfaceAddresses addresses(
        [&] {
            ++reads;
            return next;
        },
        pair.watch());

    const auto first = addresses.list();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(first, next);
    // Changing `next` changes what the reader would return, so an equal result below proves that
    // the kept list was served.
    next->push_back({"eth0", true, AddressFamily::inet, {10, 0, 0, 2}});
    EXPECT_EQ(addresses.list(), first);  // nothing announced: the kept list
    EXPECT_EQ(reads, 1);

    pair.announce();
    EXPECT_EQ(addresses.list(), next);
    EXPECT_EQ(reads, 2);

    // After an announcement, the next list() must call the reader even though the previous read
    // succeeded.
    pair.announce();
    next.reset();  // the read fails
    EXPECT_EQ(addresses.list(), std::nullopt);
    EXPECT_EQ(reads, 3);
    next = std::vector<InterfaceAddress>{};
    // The failed read left nothing cached, so this call reads again without an announcement; the
    // call after it is served from the cache.
    EXPECT_EQ(addresses.list(), next);  // read again without an announcement
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(addresses.list(), next);
    EXPECT_EQ(reads, 4);
}

}  // namespace
}  // namespace corvane
