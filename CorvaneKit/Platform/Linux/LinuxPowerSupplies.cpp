/*
 * Reads /sys/class/power_supply/<supply>/<attribute> through the FileTree, turning a missing or
 * empty attribute into nullopt. On top of these reads it derives battery values: status, whether
 * the machine runs on external power, capacities in mAh, a signed current, and minutes to empty or
 * to full. Only names() keeps state: the class directory stays open, and names_ is refilled under
 * classLock_ and returned as a copy. Every other value is read again on each call, so one derived
 * value may combine attributes read at slightly different moments.
 */
#include "CorvaneKit/Platform/Linux/LinuxPowerSupplies.h"

#include <cmath>
#include <cstdlib>

namespace corvane {

namespace {
constexpr std::string_view kClassDirectory = "/sys/class/power_supply";
}  // namespace

// classDirectory_ is built from tree_, which works only because tree_ is declared first in the
// header and so is initialised first.
LinuxPowerSupplies::LinuxPowerSupplies(FileTree tree) : tree_(std::move(tree)), classDirectory_(tree_, kClassDirectory) {}

bool LinuxPowerSupplies::isAvailable() const { return tree_.isDirectory(kClassDirectory); }

std::vector<std::string> LinuxPowerSupplies::names() const {
    const std::lock_guard lock(classLock_);
    // The lock covers the shared directory handle and names_ behind const; the copy is made while
    // the lock is held, so no caller sees a refill in progress.
    classDirectory_.list(names_);
    return names_;
}

// path("BAT0", "capacity") gives "/sys/class/power_supply/BAT0/capacity".
std::string LinuxPowerSupplies::path(std::string_view supply, std::string_view attribute) const {
    std::string result(kClassDirectory);
    result += '/';
    result += supply;
    result += '/';
    result += attribute;
    return result;
}

std::optional<std::string> LinuxPowerSupplies::text(std::string_view supply, std::string_view attribute) const {
    auto line = tree_.readLine(path(supply, attribute));
    // An empty line is treated like a missing one, so the value_or defaults below apply to it,
    // e.g. type gives "".
    if (!line || line->empty()) return std::nullopt;
    return line;
}

std::optional<int64_t> LinuxPowerSupplies::integer(std::string_view supply, std::string_view attribute) const {
    return tree_.readInteger(path(supply, attribute));
}

std::string LinuxPowerSupplies::type(std::string_view supply) const { return text(supply, "type").value_or(""); }

// A missing scope counts as belonging to the machine.
bool LinuxPowerSupplies::isDeviceScope(std::string_view supply) const { return text(supply, "scope") == "Device"; }

// Without a "present" attribute a supply counts as present; only an explicit 0 marks it absent.
bool LinuxPowerSupplies::isPresent(std::string_view supply) const { return integer(supply, "present").value_or(1) != 0; }

// Without an "online" attribute a supply counts as offline.
bool LinuxPowerSupplies::isOnline(std::string_view supply) const { return integer(supply, "online").value_or(0) != 0; }

bool LinuxPowerSupplies::isSystemBattery(std::string_view supply) const {
    return type(supply) == "Battery" && !isDeviceScope(supply) && isPresent(supply);
}

// names() is sorted, so when several adapters are online the first in name order wins; accessory
// adapters are skipped.
std::optional<std::string> LinuxPowerSupplies::onlineAdapter() const {
    for (const auto& name : names()) {
        const auto kind = type(name);
        if ((kind == "Mains" || kind == "USB") && !isDeviceScope(name) && isOnline(name)) return name;
    }
    return std::nullopt;
}

std::string LinuxPowerSupplies::status(std::string_view supply) const {
    return text(supply, "status").value_or("Unknown");
}

bool LinuxPowerSupplies::isOnExternalPower(std::string_view battery) const {
    // Any online adapter decides at once; otherwise "Not charging", a battery held back while on
    // power, also counts as external power.
    if (onlineAdapter()) return true;
    const auto state = status(battery);
    return state == "Charging" || state == "Not charging";
}

std::optional<int64_t> LinuxPowerSupplies::capacitymAh(std::string_view battery, std::string_view which) const {
    const std::string suffix(which);
    // The integer division truncates: 4,999,999 µAh gives 4999 mAh.
    if (auto charge = integer(battery, "charge_" + suffix)) return *charge / 1000;
    const auto energy = integer(battery, "energy_" + suffix);
    if (!energy) return std::nullopt;
    auto volts = integer(battery, "voltage_min_design");
    // The design minimum voltage is tried first; zero or negative voltages are rejected so the
    // division below is never by zero.
    if (!volts || *volts <= 0) volts = integer(battery, "voltage_now");
    // Multiplying by 1000 turns Ah into mAh and llround rounds: 50,000,000 µWh over 11,100,000 µV
    // is 4504.5, giving 4505.
    if (!volts || *volts <= 0) return std::nullopt;
    // µWh ÷ µV is Ah.
    return static_cast<int64_t>(std::llround(static_cast<double>(*energy) * 1000.0 / static_cast<double>(*volts)));
}

std::optional<int64_t> LinuxPowerSupplies::millivolts(std::string_view battery) const {
    const auto volts = integer(battery, "voltage_now");
    if (!volts) return std::nullopt;
    // Truncates µV to mV, so 12,345,678 µV gives 12345.
    return *volts / 1000;
}

std::optional<int64_t> LinuxPowerSupplies::milliamperes(std::string_view battery) const {
    std::optional<int64_t> magnitude;
    if (auto current = integer(battery, "current_now")) {
        // Truncates µA to mA.
        magnitude = *current / 1000;
    } else if (auto power = integer(battery, "power_now")) {
        const auto volts = integer(battery, "voltage_now");
        // Example: power_now 15,000,000 µW over voltage_now 12,000,000 µV gives 1250 mA.
        if (!volts || *volts <= 0) return std::nullopt;
        // µW ÷ µV is A.
        magnitude = std::llround(static_cast<double>(*power) * 1000.0 / static_cast<double>(*volts));
    } else {
        return std::nullopt;
    }
    // Drivers disagree on the sign; the status settles the direction.
    const auto state = status(battery);
    // Only these two states force a sign; "Full", "Not charging" and "Unknown" keep the driver's
    // own sign.
    if (state == "Discharging") return -std::llabs(*magnitude);
    if (state == "Charging") return std::llabs(*magnitude);
    return magnitude;
}

// Hours to go at the present rate, from energy (µWh over µW) or charge (µAh over µA).
std::optional<double> LinuxPowerSupplies::hoursAtPresentRate(std::string_view battery, bool toFull) const {
    // Counts to empty from the present amount and to full from full minus now; a battery reading
    // above its full value gives a negative figure, which the callers reject.
    const auto remaining = [&](std::string_view unit) -> std::optional<double> {
        const std::string prefix(unit);
        const auto now = integer(battery, prefix + "_now");
        if (!now) return std::nullopt;
        if (!toFull) return static_cast<double>(*now);
        const auto full = integer(battery, prefix + "_full");
        if (!full) return std::nullopt;
        return static_cast<double>(*full - *now);
    };
    // Energy over power is tried before charge over current. A zero rate is skipped so there is no
    // division by zero, and llabs ignores the driver's sign: 30,000,000 µWh over 10,000,000 µW
    // gives 3.0 hours.
    if (auto power = integer(battery, "power_now"); power && *power != 0) {
        if (auto amount = remaining("energy")) return *amount / static_cast<double>(std::llabs(*power));
    }
    if (auto current = integer(battery, "current_now"); current && *current != 0) {
        if (auto amount = remaining("charge")) return *amount / static_cast<double>(std::llabs(*current));
    }
    return std::nullopt;
}

int64_t LinuxPowerSupplies::minutesToEmpty(std::string_view battery) const {
    // Any other status gives 0, not -1.
    if (status(battery) != "Discharging") return 0;
    // The driver's own seconds are used only when positive and are truncated to minutes; 0 falls
    // back to the rate.
    if (auto seconds = integer(battery, "time_to_empty_now"); seconds && *seconds > 0) return *seconds / 60;
    const auto hours = hoursAtPresentRate(battery, false);
    // !(>= 0) also rejects NaN, and more than 1000 hours counts as unknown, giving -1.
    if (!hours || !(*hours >= 0) || *hours > 1000) return -1;
    // Truncates: 2.999 hours gives 179 minutes.
    return static_cast<int64_t>(*hours * 60.0);
}

int64_t LinuxPowerSupplies::minutesToFull(std::string_view battery) const {
    if (status(battery) != "Charging") return 0;
    if (auto seconds = integer(battery, "time_to_full_now"); seconds && *seconds > 0) return *seconds / 60;
    const auto hours = hoursAtPresentRate(battery, true);
    // Same bounds as minutesToEmpty, applied to the time until full.
    if (!hours || !(*hours >= 0) || *hours > 1000) return -1;
    return static_cast<int64_t>(*hours * 60.0);
}

}  // namespace corvane
