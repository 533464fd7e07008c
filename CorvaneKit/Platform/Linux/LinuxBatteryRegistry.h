#pragma once

#include <map>
#include <string>

#include "CorvaneKit/Platform/BatteryRegistry.h"
#include "CorvaneKit/Platform/Linux/LinuxPowerSupplies.h"

namespace corvane {

// The smart-battery registry values of the machine's first present battery in
// /sys/class/power_supply, read afresh on every property request: capacities in
// mAh, voltage in mV, signed current in mA, temperature in hundredths of °C,
// cycle count and the status flags.
class LinuxBatteryRegistry final : public BatteryRegistry {
public:
    explicit LinuxBatteryRegistry(FileTree tree = FileTree());

    Service matchingService() override;
    void release(Service service) override;
    std::optional<PowerProperty> property(Service service, std::string_view name) override;

private:
    LinuxPowerSupplies supplies_;
    std::map<Service, std::string> services_;  // open services and their supply
    Service nextService_ = 1;
};

}  // namespace corvane
