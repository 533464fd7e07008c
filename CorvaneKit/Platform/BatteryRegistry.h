#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "CorvaneKit/Platform/PowerProperty.h"

namespace corvane {

// The smart-battery service of the device registry: raw capacities, design
// capacity, cycle count, voltage, current, temperature and status flags.
class BatteryRegistry {
public:
    using Service = uint32_t;  // 0 is no service

    virtual ~BatteryRegistry() = default;
    // Looks up the first smart-battery service; 0 when the machine has none. The
    // caller owns a non-zero service and hands it back to release().
    virtual Service matchingService() = 0;
    virtual void release(Service service) = 0;
    // One property of the service, absent when it has no such property.
    virtual std::optional<PowerProperty> property(Service service, std::string_view name) = 0;
};

}  // namespace corvane
