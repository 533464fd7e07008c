#pragma once

#include <ifaddrs.h>

#include "CorvaneKit/Platform/InterfaceAddresses.h"

namespace corvane {

// The address list of getifaddrs. Its packet-family entries (one per interface,
// with the hardware address) become link-layer socket addresses; loopback's
// address of zeros becomes an empty one.
class LinuxInterfaceAddresses final : public InterfaceAddresses {
public:
    std::optional<std::vector<InterfaceAddress>> list() override;

    // One entry of the list in our form; exposed for tests.
    static InterfaceAddress translate(const ifaddrs& entry);
};

}  // namespace corvane
