#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class AddressFamily { link, inet, inet6, other };

// A link-layer socket address as the address list hands it out: a header of
// lengths, then the interface name and the hardware address back to back.
namespace LinkAddressLayout {
inline constexpr size_t totalLengthOffset = 0;
inline constexpr size_t familyOffset = 1;
inline constexpr size_t nameLengthOffset = 5;
inline constexpr size_t addressLengthOffset = 6;
inline constexpr size_t dataOffset = 8;
inline constexpr size_t minimumSize = 20;  // the header and a 12-byte data field
}  // namespace LinkAddressLayout

// Builds a link-layer socket address for `name` with the hardware address `hardware`.
std::vector<uint8_t> makeLinkAddress(std::string_view name, std::span<const uint8_t> hardware);

// One entry of the system's address list.
struct InterfaceAddress {
    std::string name;
    bool hasAddress = false;
    AddressFamily family = AddressFamily::other;
    // inet: the 4 address bytes; inet6: the 16 address bytes; link: a link-layer
    // socket address (LinkAddressLayout); other: empty.
    std::vector<uint8_t> bytes;

    bool operator==(const InterfaceAddress&) const = default;
};

// The addresses of every interface, one list per call.
class InterfaceAddresses {
public:
    virtual ~InterfaceAddresses() = default;
    // The whole list, in the system's order; absent when it cannot be read.
    virtual std::optional<std::vector<InterfaceAddress>> list() = 0;
};

}  // namespace corvane
