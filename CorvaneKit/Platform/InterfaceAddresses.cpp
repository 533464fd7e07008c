#include "CorvaneKit/Platform/InterfaceAddresses.h"

#include <algorithm>

namespace corvane {

std::vector<uint8_t> makeLinkAddress(std::string_view name, std::span<const uint8_t> hardware) {
    using namespace LinkAddressLayout;
    // Both lengths fit the one-byte fields with room to spare (names have at most
    // 15 characters, hardware addresses at most 8 bytes).
    const size_t nameLength = std::min<size_t>(name.size(), 100);
    const size_t addressLength = std::min<size_t>(hardware.size(), 100);
    const size_t total = std::max(minimumSize, dataOffset + nameLength + addressLength);
    std::vector<uint8_t> bytes(total, 0);
    bytes[totalLengthOffset] = static_cast<uint8_t>(total);
    bytes[nameLengthOffset] = static_cast<uint8_t>(nameLength);
    bytes[addressLengthOffset] = static_cast<uint8_t>(addressLength);
    std::copy_n(name.begin(), nameLength, bytes.begin() + dataOffset);
    std::copy_n(hardware.begin(), addressLength, bytes.begin() + static_cast<std::ptrdiff_t>(dataOffset + nameLength));
    return bytes;
}

}  // namespace corvane
