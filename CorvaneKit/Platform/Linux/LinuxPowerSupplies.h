#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"

namespace corvane {

// Reads the supplies of /sys/class/power_supply and derives from their
// attributes the values the power-source descriptions and the battery registry
// report. Supplies whose scope is "Device" belong to connected accessories;
// every other supply belongs to the machine.
class LinuxPowerSupplies {
public:
    explicit LinuxPowerSupplies(FileTree tree = FileTree());

    const FileTree& tree() const { return tree_; }
    // Whether the class directory exists at all.
    bool isAvailable() const;
    // Supply names, sorted.
    std::vector<std::string> names() const;

    std::optional<std::string> text(std::string_view supply, std::string_view attribute) const;
    std::optional<int64_t> integer(std::string_view supply, std::string_view attribute) const;

    std::string type(std::string_view supply) const;  // "Battery", "Mains", "USB", "UPS", …
    bool isDeviceScope(std::string_view supply) const;
    bool isPresent(std::string_view supply) const;    // without a "present" attribute: true
    bool isOnline(std::string_view supply) const;
    // A present battery of the machine (not of an accessory).
    bool isSystemBattery(std::string_view supply) const;
    // The first online mains or USB supply of the machine.
    std::optional<std::string> onlineAdapter() const;

    // "Charging", "Discharging", "Not charging", "Full" or "Unknown" (also when missing).
    std::string status(std::string_view supply) const;
    // Whether the machine runs on external power: an online adapter, or a battery
    // that charges or is held back from charging.
    bool isOnExternalPower(std::string_view battery) const;

    // Capacities in mAh from the charge attributes (µAh) or, failing those, from
    // the energy attributes (µWh) over the design minimum voltage (else the present one).
    std::optional<int64_t> capacitymAh(std::string_view battery, std::string_view which) const;  // "now", "full", "full_design"
    std::optional<int64_t> millivolts(std::string_view battery) const;
    // Signed current in mA: negative while discharging, positive while charging;
    // from current_now, else power_now over voltage_now.
    std::optional<int64_t> milliamperes(std::string_view battery) const;
    // Minutes until empty while discharging / full while charging: the driver's
    // own estimate, else the remaining charge or energy over the present rate; -1
    // while that cannot be told; 0 when the battery is not in that state.
    int64_t minutesToEmpty(std::string_view battery) const;
    int64_t minutesToFull(std::string_view battery) const;

private:
    std::string path(std::string_view supply, std::string_view attribute) const;
    std::optional<double> hoursAtPresentRate(std::string_view battery, bool toFull) const;

    FileTree tree_;
    // Listed at every sample: kept open, and the names' storage reused; a lock
    // of its own, since the other readers are const.
    mutable std::mutex classLock_;
    mutable KernelDirectory classDirectory_;
    mutable std::vector<std::string> names_;
};

}  // namespace corvane
