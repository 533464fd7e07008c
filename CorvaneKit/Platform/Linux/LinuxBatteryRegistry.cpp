/*
 * Answers battery registry property requests from the kernel's power-supply attributes.
 * matchingService records the first supply that isSystemBattery accepts under a new service
 * number, property looks up that supply and runs the row named by the property, and release
 * forgets the service. Each row reads its attributes when called, so no value is cached.
 */
#include "CorvaneKit/Platform/Linux/LinuxBatteryRegistry.h"

#include <functional>

namespace corvane {

namespace {

using Row = std::function<std::optional<PowerProperty>(const LinuxPowerSupplies&, const std::string&)>;

// An unreadable attribute becomes an absent property rather than a zero.
std::optional<PowerProperty> number(std::optional<int64_t> value) {
    if (!value) return std::nullopt;
    return PowerProperty(*value);
}

// Built once on first use; the transparent comparator lets property find rows by string_view
// without making a string.
const std::map<std::string, Row, std::less<>>& rows() {
    using S = LinuxPowerSupplies;
    static const std::map<std::string, Row, std::less<>> table{
        {"BatteryInstalled",
         [](const S& s, const std::string& b) { return PowerProperty(!s.type(b).empty() && s.isPresent(b)); }},
        {"ExternalConnected", [](const S& s, const std::string& b) { return PowerProperty(s.isOnExternalPower(b)); }},
        {"IsCharging", [](const S& s, const std::string& b) { return PowerProperty(s.status(b) == "Charging"); }},
        {"FullyCharged", [](const S& s, const std::string& b) { return PowerProperty(s.status(b) == "Full"); }},
        {"AppleRawCurrentCapacity", [](const S& s, const std::string& b) { return number(s.capacitymAh(b, "now")); }},
        {"AppleRawMaxCapacity", [](const S& s, const std::string& b) { return number(s.capacitymAh(b, "full")); }},
        {"DesignCapacity", [](const S& s, const std::string& b) { return number(s.capacitymAh(b, "full_design")); }},
        {"CycleCount", [](const S& s, const std::string& b) { return number(s.integer(b, "cycle_count")); }},
        {"Voltage", [](const S& s, const std::string& b) { return number(s.millivolts(b)); }},
        {"Amperage", [](const S& s, const std::string& b) { return number(s.milliamperes(b)); }},
        {"Temperature",
         [](const S& s, const std::string& b) -> std::optional<PowerProperty> {
             const auto tenths = s.integer(b, "temp");
             if (!tenths) return std::nullopt;
             // The attribute is in tenths of a degree and the registry reports hundredths: 253
             // becomes 2530.
             return PowerProperty(*tenths * 10);
         }},
        {"PermanentFailureStatus",
         [](const S& s, const std::string& b) -> std::optional<PowerProperty> {
             const auto health = s.text(b, "health");
             if (!health) return std::nullopt;
             // Only the health text "Dead" reports a permanent failure (1); any other readable
             // health reports 0.
             return PowerProperty(int64_t{*health == "Dead" ? 1 : 0});
         }},
    };
    return table;
}

}  // namespace

LinuxBatteryRegistry::LinuxBatteryRegistry(FileTree tree) : supplies_(std::move(tree)) {}

BatteryRegistry::Service LinuxBatteryRegistry::matchingService() {
    for (const auto& name : supplies_.names()) {
        if (!supplies_.isSystemBattery(name)) continue;
        // Each call hands out a fresh number even for the same supply, so each service needs its
        // own release.
        const Service service = nextService_++;
        services_.emplace(service, name);
        return service;
    }
    // 0 means that no battery was found.
    return 0;
}

void LinuxBatteryRegistry::release(Service service) { services_.erase(service); }

std::optional<PowerProperty> LinuxBatteryRegistry::property(Service service, std::string_view name) {
    const auto it = services_.find(service);
    // A released or unknown service, or an unknown property name, yields no property.
    if (it == services_.end()) return std::nullopt;
    const auto& table = rows();
    const auto row = table.find(name);
    if (row == table.end()) return std::nullopt;
    return row->second(supplies_, it->second);
}

}  // namespace corvane
