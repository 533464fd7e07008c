#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// The cumulative counters one block-storage driver keeps since boot. A figure the
// driver does not offer, or offers in a form that is not a signed 64-bit number,
// is absent; the reader decides what an absent or negative figure means.
struct DriveStatistics {
    std::optional<int64_t> bytesRead;
    std::optional<int64_t> bytesWritten;
    std::optional<int64_t> readOperations;
    std::optional<int64_t> writeOperations;

    bool operator==(const DriveStatistics&) const = default;
};

// The block-storage drivers of the machine. A driver is known by a service handle
// the caller owns from matchDrivers() until it hands it back to release().
class BlockStorage {
public:
    using Service = uint32_t;

    virtual ~BlockStorage() = default;

    // Every driver present now, in the system's order; absent when the drivers
    // cannot be enumerated at all.
    virtual std::optional<std::vector<Service>> matchDrivers() = 0;
    // The stable identity of a driver across enumerations; absent when it cannot be read.
    virtual std::optional<uint64_t> entryID(Service service) = 0;
    // The driver's statistics; absent when they cannot be read (the drive went away).
    virtual std::optional<DriveStatistics> statistics(Service service) = 0;
    virtual void release(Service service) = 0;
};

}  // namespace corvane
