#pragma once

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/HardwarePorts.h"

namespace corvane {

// The hardware ports from /sys/class/net: an interface with a device behind it
// is Wi-Fi (a wireless/ or phy80211 entry), cellular (DEVTYPE=wwan) or Ethernet;
// a bond, bridge or VLAN is a port only when a hardware port lies beneath it.
// Display names are the generic ones ("Ethernet", "Wi-Fi", "Bridge" …).
class LinuxHardwarePorts final : public HardwarePorts {
public:
    explicit LinuxHardwarePorts(FileTree tree = FileTree());

    std::optional<std::vector<HardwarePortEntry>> copyAll() override;

private:
    // The port of one interface, absent when it is none; `depth` bounds the walk down stacked interfaces.
    std::optional<HardwarePortEntry> portOf(const std::string& name, int depth) const;
    std::string devType(const std::string& name) const;

    FileTree tree_;
};

}  // namespace corvane
