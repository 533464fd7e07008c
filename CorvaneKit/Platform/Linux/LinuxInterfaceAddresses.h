#pragma once

#include <ifaddrs.h>

#include <functional>

#include "CorvaneKit/Platform/InterfaceAddresses.h"
#include "CorvaneKit/Platform/Linux/NetlinkChangeWatch.h"

namespace corvane {

// The address list of getifaddrs. Its packet-family entries (one per interface,
// with the hardware address) become link-layer socket addresses; loopback's
// address of zeros becomes an empty one. The list is kept until the kernel
// announces a change of links or addresses, so a sample whose interfaces stayed
// as they were asks for nothing but whether anything arrived.
class LinuxInterfaceAddresses final : public InterfaceAddresses {
public:
    using Reader = std::function<std::optional<std::vector<InterfaceAddress>>()>;

    // getifaddrs, watched for announcements of links and addresses.
    LinuxInterfaceAddresses();
    // Tests hand in their own list and watch.
    LinuxInterfaceAddresses(Reader read, NetlinkChangeWatch watch);

    std::optional<std::vector<InterfaceAddress>> list() override;

    // The whole list from getifaddrs, read now.
    static std::optional<std::vector<InterfaceAddress>> readNow();

    // One entry of the list in our form; exposed for tests.
    static InterfaceAddress translate(const ifaddrs& entry);

private:
    Reader read_;
    NetlinkChangeWatch watch_;
    std::optional<std::vector<InterfaceAddress>> kept_;
};

}  // namespace corvane
