/*
 * Decides for each interface under /sys/class/net whether it is a hardware port. copyAll() asks
 * portOf() about each name, and portOf() reads DEVTYPE through devType(). For bridges, bonds and
 * VLANs, portOf() recurses down the lower_ links.
 */
#include "CorvaneKit/Platform/Linux/LinuxHardwarePorts.h"

#include <string_view>

namespace corvane {

namespace {

std::string classNet(const std::string& name, std::string_view entry = {}) {
    std::string path = "/sys/class/net/" + name;
    if (!entry.empty()) {
        path += '/';
        path += entry;
    }
    return path;
}

HardwarePortEntry entry(const std::string& name, std::string_view type, std::string_view displayName) {
    return {name, std::string(type), std::string(displayName)};
}

}  // namespace

LinuxHardwarePorts::LinuxHardwarePorts(FileTree tree) : tree_(std::move(tree)) {}

// An unreadable uevent file, or one without a DEVTYPE line, gives an empty string, which matches
// no type below.
std::string LinuxHardwarePorts::devType(const std::string& name) const {
    const auto uevent = tree_.read(classNet(name, "uevent"));
    if (!uevent) return {};
    std::string_view rest = *uevent;
    constexpr std::string_view key = "DEVTYPE=";
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (line.starts_with(key)) return std::string(line.substr(key.size()));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

std::optional<HardwarePortEntry> LinuxHardwarePorts::portOf(const std::string& name, int depth) const {
    // depth starts at 0, so at most five levels of stacking are walked.
    if (depth > 4 || !tree_.isDirectory(classNet(name))) return std::nullopt;
    const std::string type = devType(name);
    // The bridge or bonding directory marks these even when DEVTYPE is absent; one that shows both
    // is reported as a bridge.
    const bool isBridge = type == "bridge" || tree_.isDirectory(classNet(name, "bridge"));
    const bool isBond = type == "bond" || tree_.isDirectory(classNet(name, "bonding"));
    const bool isVLAN = type == "vlan";
    if (isBridge || isBond || isVLAN) {
        // Stacked interfaces name what lies beneath them with lower_<name> links.
        bool hasHardwareMember = false;
        for (const auto& item : tree_.list(classNet(name))) {
            // "lower_eth0" names eth0; the first member found to be a port settles it.
            if (item.starts_with("lower_") && portOf(item.substr(6), depth + 1)) {
                hasHardwareMember = true;
                break;
            }
        }
        if (!hasHardwareMember) return std::nullopt;
        if (isBridge) return entry(name, PortType::bridge, "Bridge");
        if (isBond) return entry(name, PortType::bond, "Bond");
        return entry(name, PortType::vlan, "VLAN");
    }
    // A plain interface without a device entry is no port.
    if (!tree_.exists(classNet(name, "device"))) return std::nullopt;
    if (tree_.isDirectory(classNet(name, "wireless")) || tree_.exists(classNet(name, "phy80211")) || type == "wlan")
        return entry(name, PortType::ieee80211, "Wi-Fi");
    if (type == "wwan") return entry(name, PortType::wwan, "Cellular");
    return entry(name, PortType::ethernet, "Ethernet");
}

std::optional<std::vector<HardwarePortEntry>> LinuxHardwarePorts::copyAll() {
    // A missing directory gives no value at all, while a directory with no ports gives an empty
    // list.
    if (!tree_.isDirectory("/sys/class/net")) return std::nullopt;
    std::vector<HardwarePortEntry> ports;
    for (const auto& name : tree_.list("/sys/class/net"))
        if (auto port = portOf(name, 0)) ports.push_back(std::move(*port));
    return ports;
}

}  // namespace corvane
