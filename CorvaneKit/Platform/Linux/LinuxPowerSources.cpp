/*
 * Builds power-source descriptions as keyed dictionaries from the power_supply attributes that
 * LinuxPowerSupplies reads. powerSourcesInfo walks the machine's supplies and describes each
 * present battery and UPS, numbering the batteries in listing order. powerSourcesByType returns
 * the present accessory supplies, but only for the accessory type. externalPowerAdapterDetails
 * describes the first online adapter. The attributes are read from sysfs again on every call.
 */
#include "CorvaneKit/Platform/Linux/LinuxPowerSources.h"

#include <algorithm>

namespace corvane {

namespace {

// Health as the battery description words it, where the driver's health maps
// onto it; transient states (too hot, too cold) leave it out.
std::optional<std::string> batteryHealth(const std::optional<std::string>& health) {
    // Matches are exact, case included, so any driver string outside these four leaves the
    // BatteryHealth key out entirely.
    if (!health) return std::nullopt;
    if (*health == "Good") return "Good";
    if (*health == "Calibration required") return "Fair";
    if (*health == "Dead" || *health == "Unspecified failure") return "Poor";
    return std::nullopt;
}

}  // namespace

LinuxPowerSources::LinuxPowerSources(FileTree tree) : supplies_(std::move(tree)) {}

// index counts only the batteries that passed the filters in powerSourcesInfo, so the first one is
// "InternalBattery-0", and names can shift when a battery disappears.
PowerDescription LinuxPowerSources::batteryDescription(const std::string& supply, int index) const {
    PowerDescription d;
    d["Type"] = "InternalBattery";
    d["Name"] = "InternalBattery-" + std::to_string(index);
    d["Is Present"] = true;
    // capacity is a percentage, so a fixed Max Capacity of 100 lets Current over Max give the
    // charge fraction; without capacity both keys are left out.
    if (auto capacity = supplies_.integer(supply, "capacity")) {
        d["Current Capacity"] = *capacity;
        d["Max Capacity"] = int64_t{100};
    }
    const auto status = supplies_.status(supply);
    // A missing status reads as "Unknown", which makes both flags false; "Not charging" also
    // leaves Is Charging false.
    d["Is Charging"] = status == "Charging";
    d["Is Charged"] = status == "Full";
    d["Power Source State"] = supplies_.isOnExternalPower(supply) ? "AC Power" : "Battery Power";
    // These are 0 when the battery is not in that state and -1 when the time cannot be told.
    d["Time to Empty"] = supplies_.minutesToEmpty(supply);
    d["Time to Full Charge"] = supplies_.minutesToFull(supply);
    if (auto health = batteryHealth(supplies_.text(supply, "health"))) d["BatteryHealth"] = *health;
    return d;
}

PowerDescription LinuxPowerSources::upsDescription(const std::string& supply) const {
    PowerDescription d;
    d["Type"] = "UPS";
    // Without a model name the supply's directory name is used.
    d["Name"] = supplies_.text(supply, "model_name").value_or(supply);
    if (auto capacity = supplies_.integer(supply, "capacity")) {
        d["Current Capacity"] = *capacity;
        d["Max Capacity"] = int64_t{100};
    }
    d["Is Charging"] = supplies_.status(supply) == "Charging";
    // A UPS counts as on AC power only when its own online attribute says so; other adapters are
    // not consulted.
    d["Power Source State"] = supplies_.isOnline(supply) ? "AC Power" : "Battery Power";
    return d;
}

// An accessory's battery. Several supplies of one parent device are the parts of
// one accessory: they share the parent as group and each names its own part.
PowerDescription LinuxPowerSources::accessoryDescription(const std::string& supply,
                                                         const std::vector<std::string>& accessories) const {
    PowerDescription d;
    // A Device-scope supply of type UPS keeps "UPS"; any other type, Battery included, becomes
    // "Accessory Source".
    d["Type"] = supplies_.type(supply) == "UPS" ? "UPS" : "Accessory Source";
    d["Name"] = supplies_.text(supply, "model_name").value_or(supply);
    if (auto capacity = supplies_.integer(supply, "capacity")) {
        d["Current Capacity"] = *capacity;
        d["Max Capacity"] = int64_t{100};
    }
    d["Is Charging"] = supplies_.status(supply) == "Charging";
    if (auto serial = supplies_.text(supply, "serial_number")) d["Hardware Serial Number"] = *serial;

    // Takes the last path component of the supply's device link, so "../../devices/x/hid1/" gives
    // "hid1"; a link without a slash is returned whole.
    const auto parentOf = [&](const std::string& name) -> std::optional<std::string> {
        auto link = supplies_.tree().readLink("/sys/class/power_supply/" + name + "/device");
        if (!link || link->empty()) return std::nullopt;
        while (link->size() > 1 && link->back() == '/') link->pop_back();
        return link->substr(link->find_last_of('/') + 1);
    };
    if (const auto parent = parentOf(supply)) {
        // The count includes the supply itself, so more than 1 means another accessory shares the
        // parent; each call reads every accessory's link again.
        const auto siblings = std::count_if(accessories.begin(), accessories.end(),
                                            [&](const std::string& other) { return parentOf(other) == parent; });
        // A supply alone on its parent gets no group or part keys.
        if (siblings > 1) {
            d["Group Identifier"] = *parent;
            d["Part Identifier"] = supply;
        }
    }
    return d;
}

std::optional<PowerSourcesInfo> LinuxPowerSources::powerSourcesInfo() {
    // A missing class directory gives nullopt; a directory without batteries gives an empty list.
    if (!supplies_.isAvailable()) return std::nullopt;
    PowerSourcesInfo info;
    int batteries = 0;
    for (const auto& name : supplies_.names()) {
        // Device-scope supplies are left to powerSourcesByType; absent supplies and types other
        // than Battery and UPS, such as Mains, add nothing.
        if (supplies_.isDeviceScope(name) || !supplies_.isPresent(name)) continue;
        const auto kind = supplies_.type(name);
        if (kind == "Battery")
            info.sources->push_back(batteryDescription(name, batteries++));
        else if (kind == "UPS")
            info.sources->push_back(upsDescription(name));
    }
    return info;
}

std::optional<PowerSourcesInfo> LinuxPowerSources::powerSourcesByType(int type) {
    if (!supplies_.isAvailable()) return std::nullopt;
    PowerSourcesInfo info;
    // Any other type gets an empty list, not nullopt.
    if (type != kAccessorySourceType) return info;
    std::vector<std::string> accessories;
    for (const auto& name : supplies_.names())
        if (supplies_.isDeviceScope(name) && supplies_.isPresent(name)) accessories.push_back(name);
    // Siblings are counted only among present Device-scope supplies.
    for (const auto& name : accessories) info.sources->push_back(accessoryDescription(name, accessories));
    return info;
}

std::optional<PowerDescription> LinuxPowerSources::externalPowerAdapterDetails() {
    const auto adapter = supplies_.onlineAdapter();
    if (!adapter) return std::nullopt;
    PowerDescription d;
    // USB Power Delivery ports tell the negotiated maximum; plain mains adapters tell no rating.
    const auto volts = supplies_.integer(*adapter, "voltage_max");
    const auto amps = supplies_.integer(*adapter, "current_max");
    // Both figures must be positive. Microvolts times microamperes is in units of 1e-12 W, and
    // +0.5 rounds: 20,000,000 µV × 3,000,000 µA = 6e13, giving 60 W.
    if (volts && amps && *volts > 0 && *amps > 0)
        d["Watts"] = static_cast<int64_t>(static_cast<double>(*volts) * static_cast<double>(*amps) / 1e12 + 0.5);
    // Name and manufacturer keys are set only when the adapter reports them.
    if (auto name = supplies_.text(*adapter, "model_name")) d["Name"] = *name;
    if (auto maker = supplies_.text(*adapter, "manufacturer")) d["Manufacturer"] = *maker;
    return d;
}

}  // namespace corvane
