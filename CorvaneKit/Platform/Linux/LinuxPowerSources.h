#pragma once

#include "CorvaneKit/Platform/Linux/LinuxPowerSupplies.h"
#include "CorvaneKit/Platform/PowerSources.h"

namespace corvane {

// Power sources from /sys/class/power_supply. The machine's batteries are
// "InternalBattery" sources and its UPSes "UPS" sources; supplies whose scope is
// "Device" are the accessory sources; the first online mains or USB supply is the
// external adapter. Without the class directory there is no snapshot at all.
class LinuxPowerSources final : public PowerSources {
public:
    explicit LinuxPowerSources(FileTree tree = FileTree());

    std::optional<PowerSourcesInfo> powerSourcesInfo() override;
    std::optional<PowerSourcesInfo> powerSourcesByType(int type) override;
    std::optional<PowerDescription> externalPowerAdapterDetails() override;

private:
    PowerDescription batteryDescription(const std::string& supply, int index) const;
    PowerDescription upsDescription(const std::string& supply) const;
    PowerDescription accessoryDescription(const std::string& supply, const std::vector<std::string>& accessories) const;

    LinuxPowerSupplies supplies_;
};

}  // namespace corvane
