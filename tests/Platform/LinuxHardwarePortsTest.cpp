/*
 * Tests which network interfaces LinuxHardwarePorts reports as hardware ports, over an interface
 * tree built with NetworkTreeDir. Physical devices are listed by their type. Bridges, bonds and
 * VLANs are listed only when their lower interfaces, followed through every level, reach hardware.
 */
#include <gtest/gtest.h>

#include "CorvaneKit/Platform/Linux/LinuxHardwarePorts.h"
#include "NetworkTreeDir.h"

namespace corvane {
namespace {

using testing::NetworkTreeDir;

TEST(LinuxHardwarePortsTest, ListsDevicesAndStacksWithHardwareBeneath) {
    NetworkTreeDir tree;
    tree.add("lo");
    tree.addDevice("eth0");
    tree.addDevice("eth1");
    tree.addDevice("wlan0");
    // wlan0 counts as Wi-Fi through its wireless subdirectory, wlp2s0 through phy80211.
    tree.add("wlan0/wireless");
    tree.addDevice("wlp2s0");
    tree.add("wlp2s0/phy80211");
    tree.addDevice("wwan0");
    // wwan0 is typed as cellular by the DEVTYPE line of its uevent.
    tree.write("wwan0", "uevent", "INTERFACE=wwan0\nDEVTYPE=wwan\n");
    // A bridge over a hardware port, and one over virtual members only.
    tree.write("br0", "uevent", "DEVTYPE=bridge\n");
    tree.add("br0/bridge");
    tree.lower("br0", "eth1");
    tree.write("docker0", "uevent", "DEVTYPE=bridge\n");
    tree.add("veth12");
    tree.lower("docker0", "veth12");
    // A bond, a VLAN over the bond, and a VLAN over a virtual interface.
    tree.add("bond0/bonding");
    tree.lower("bond0", "eth0");
    tree.write("bond0.7", "uevent", "DEVTYPE=vlan\n");
    tree.lower("bond0.7", "bond0");
    tree.write("veth12.3", "uevent", "DEVTYPE=vlan\n");
    tree.lower("veth12.3", "veth12");

    // The expected entries are sorted by name, not by the order they were added. lo, veth12,
    // docker0 (a bridge over veth12 only) and veth12.3 (a VLAN over veth12) are left out, while
    // bond0.7 qualifies through bond0 down to eth0.
    const auto ports = LinuxHardwarePorts(FileTree(tree.root())).copyAll();
    ASSERT_TRUE(ports.has_value());
    auto port = [](const char* name, std::string_view type, const char* displayName) {
        return HardwarePortEntry{name, std::string(type), displayName};
    };
    EXPECT_EQ(*ports, (std::vector<HardwarePortEntry>{
                          port("bond0", PortType::bond, "Bond"),
                          port("bond0.7", PortType::vlan, "VLAN"),
                          port("br0", PortType::bridge, "Bridge"),
                          port("eth0", PortType::ethernet, "Ethernet"),
                          port("eth1", PortType::ethernet, "Ethernet"),
                          port("wlan0", PortType::ieee80211, "Wi-Fi"),
                          port("wlp2s0", PortType::ieee80211, "Wi-Fi"),
                          port("wwan0", PortType::wwan, "Cellular"),
                      }));
}

TEST(LinuxHardwarePortsTest, WithoutTheClassDirectoryThereIsNoList) {
    NetworkTreeDir tree;
    // A missing class directory gives no list at all, while an existing tree with no interfaces
    // gives an empty list.
    EXPECT_EQ(LinuxHardwarePorts(FileTree(tree.root() + "/nowhere")).copyAll(), std::nullopt);
    EXPECT_EQ(LinuxHardwarePorts(FileTree(tree.root())).copyAll(), std::vector<HardwarePortEntry>{});
}

}  // namespace
}  // namespace corvane
