/*
 * Tests LinuxGraphicsDevices over a scratch tree of DRM cards. The card helper builds each card's
 * sysfs shape, and the test checks how the backend describes each card from its parent device. It
 * then opens an accelerator service for one card and reads its statistics. Finally it removes that
 * card's class link to show that a held service loses its identity.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CorvaneKit/Platform/Linux/LinuxGraphicsDevices.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

// A DRM card whose device directory holds the given files.
void card(const testing::ScratchTree& tree, int number, const std::string& device,
          const std::map<std::string, std::string>& files) {
    // The card directory sits under its parent device, and dev holds major 226 with the card
    // number as minor.
    const std::string cardDir = "/sys/devices/" + device + "/drm/card" + std::to_string(number);
    tree.write(cardDir + "/dev", "226:" + std::to_string(number) + "\n");
    for (const auto& [name, content] : files) tree.write("/sys/devices/" + device + "/" + name, content);
    const auto root = std::filesystem::path(tree.root());
    std::filesystem::create_directories(root / "sys/class/drm");
    // From .../drm/cardN, three levels up reach the parent of the device directory, and the
    // device's last path component leads back down to the device directory itself.
    std::filesystem::create_symlink("../../../" + std::filesystem::path(device).filename().string(),
                                    root / cardDir.substr(1) / "device");
    std::filesystem::create_symlink("../../devices/" + device + "/drm/card" + std::to_string(number),
                                    root / ("sys/class/drm/card" + std::to_string(number)));
}

// Builds the entry ID form, major 226 above bit 32 and the minor below: drm(11) is (226 << 32) |
// 11.
uint64_t drm(uint32_t minor) { return (uint64_t{226} << 32) | minor; }

TEST(LinuxGraphicsDevicesTest, DescribesEachCardByWhereItSits) {
    testing::ScratchTree tree;
    card(tree, 2, "platform/fd4a0000.gpu", {{"uevent", "DRIVER=panfrost\nOF_NAME=gpu\n"}});
    card(tree, 10, "pci0000:00/0000:00:01.0/0000:01:00.0",
         {{"uevent", "DRIVER=nouveau\nPCI_ID=10DE:1C82\nPCI_SLOT_NAME=0000:01:00.0\n"}, {"removable", "fixed\n"}});
    card(tree, 11, "pci0000:00/0000:00:07.0/0000:3a:00.0",
         {{"uevent", "DRIVER=amdgpu\nPCI_SLOT_NAME=0000:3a:00.0\n"}, {"removable", "removable\n"},
          {"gpu_busy_percent", "5\n"}, {"mem_info_gtt_used", "4096\n"}});
    LinuxGraphicsDevices graphics{FileTree(tree.root())};

    const auto devices = graphics.allDevices();
    ASSERT_EQ(devices.size(), 3u);
    // The name is the DRIVER value, with PCI_ID added in parentheses when present. A platform
    // device is built in, a PCI device whose removable file says fixed sits in a slot, and one
    // marked removable is external. The first flag is set only for that external card, the second
    // only for the built-in one.
    EXPECT_EQ(devices[0], (GraphicsDeviceInfo{drm(2), "panfrost", GraphicsLocation::builtIn, false, true, 0}));
    EXPECT_EQ(devices[1], (GraphicsDeviceInfo{drm(10), "nouveau (10DE:1C82)", GraphicsLocation::slot, false, false, 0}));
    EXPECT_EQ(devices[2], (GraphicsDeviceInfo{drm(11), "amdgpu", GraphicsLocation::external, true, false, 0}));
    EXPECT_EQ(graphics.mainDisplayDevice(), std::nullopt);  // no boot VGA device

    const auto service = graphics.acceleratorService(drm(11));
    ASSERT_NE(service, 0u);
    EXPECT_EQ(graphics.registryEntryID(service), drm(11));
    // The figures come from the card's gpu_busy_percent and mem_info_gtt_used files; the nouveau
    // card lacks both and gets nullopt.
    EXPECT_EQ(graphics.performanceStatistics(service),
              (PerformanceStatistics{{"Device Utilization %", 5.0}, {"gartUsedBytes", 4096.0}}));
    EXPECT_EQ(graphics.integerProperty(service, "gpu-core-count"), std::nullopt);
    EXPECT_EQ(graphics.performanceStatistics(graphics.acceleratorService(drm(10))), std::nullopt);
    // An unknown card number yields service 0, and no service matches the AGXAccelerator class.
    EXPECT_EQ(graphics.acceleratorService(drm(99)), 0u);
    EXPECT_EQ(graphics.servicesOfClass("AGXAccelerator"), std::vector<GraphicsDevices::Service>{});

    // The card goes away: its service no longer has an identity.
    tree.remove("/sys/class/drm/card11");
    // Identity is looked up through /sys/class/drm on each call, so removing the link makes the
    // held service answer nothing.
    EXPECT_EQ(graphics.registryEntryID(service), std::nullopt);
    EXPECT_EQ(graphics.performanceStatistics(service), std::nullopt);
}

}  // namespace
}  // namespace corvane
