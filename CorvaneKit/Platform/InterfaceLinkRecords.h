#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace corvane {

// The kernel's table of network interfaces as one block of back-to-back records
// of a fixed size: each record holds an interface's name, its flags word and its
// byte counters since boot, in native byte order. The caller owns the buffer and
// grows it when the kernel says it is too small.
class InterfaceLinkRecords {
public:
    static constexpr size_t recordSize = 180;
    static constexpr size_t nameOffset = 0;
    static constexpr size_t nameSize = 16;  // NUL-terminated unless the name fills it
    static constexpr size_t flagsOffset = 20;
    static constexpr size_t inBytesOffset = 116;
    static constexpr size_t outBytesOffset = 124;

    // Flag bits of the flags word.
    static constexpr uint32_t flagUp = 0x1;
    static constexpr uint32_t flagLoopback = 0x8;
    static constexpr uint32_t flagRunning = 0x40;

    virtual ~InterfaceLinkRecords() = default;

    // With a buffer: fills it and sets `size` (its capacity on entry) to the bytes
    // written; returns 0, ENOMEM when the records do not fit, or another error
    // number. Without a buffer (nullptr): sets `size` to the bytes needed.
    virtual int read(std::byte* buffer, size_t& size) = 0;
};

// Writes one record in the layout above (the unused fields zero).
inline void packLinkRecord(std::byte* record, std::string_view name, uint32_t flags, uint64_t inBytes,
                           uint64_t outBytes) {
    std::memset(record, 0, InterfaceLinkRecords::recordSize);
    std::memcpy(record + InterfaceLinkRecords::nameOffset, name.data(),
                name.size() < InterfaceLinkRecords::nameSize ? name.size() : InterfaceLinkRecords::nameSize);
    std::memcpy(record + InterfaceLinkRecords::flagsOffset, &flags, sizeof flags);
    std::memcpy(record + InterfaceLinkRecords::inBytesOffset, &inBytes, sizeof inBytes);
    std::memcpy(record + InterfaceLinkRecords::outBytesOffset, &outBytes, sizeof outBytes);
}

}  // namespace corvane
