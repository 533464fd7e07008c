/*
 * Checks how LinuxPowerSources turns power_supply directories in a scratch tree into power-source
 * descriptions: the list of internal batteries and UPSes, device-scope accessories with their
 * grouping, and the external adapter. writeSupply lays each attribute down as a one-line file, as
 * sysfs shows it. batteryDescription builds a tree with one battery and an optional adapter, reads
 * a snapshot, and returns its single description. Each case builds its own tree, so attributes
 * never carry over between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "CorvaneKit/Platform/Linux/LinuxPowerSources.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

using Attributes = std::map<std::string, std::string>;

// Appends a newline to each value, as sysfs does, so the reader must strip it.
void writeSupply(const testing::ScratchTree& tree, const std::string& name, const Attributes& attributes) {
    for (const auto& [attribute, value] : attributes)
        tree.write("/sys/class/power_supply/" + name + "/" + attribute, value + "\n");
}

// Returns the property stored under name, or nullopt, so an absent key can be compared directly.
std::optional<PowerProperty> key(const PowerDescription& d, const std::string& name) {
    if (auto it = d.find(name); it != d.end()) return it->second;
    return std::nullopt;
}

// A snapshot that is missing, or that has other than exactly one non-null source, collapses to an
// empty description, which then fails the key checks.
PowerDescription batteryDescription(const Attributes& battery, const Attributes& adapter = {}) {
    testing::ScratchTree tree;
    writeSupply(tree, "BAT0", battery);
    if (!adapter.empty()) writeSupply(tree, "AC", adapter);
    LinuxPowerSources sources{FileTree(tree.root())};
    const auto info = sources.powerSourcesInfo();
    if (!info || !info->sources || info->sources->size() != 1 || !info->sources->front()) return {};
    return *info->sources->front();
}

TEST(LinuxPowerSourcesTest, TheBatteryDescription) {
    const auto d = batteryDescription({{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "87"},
                                       {"time_to_empty_now", "5400"}, {"health", "Good"}});
    EXPECT_EQ(key(d, "Type"), PowerProperty("InternalBattery"));
    EXPECT_EQ(key(d, "Name"), PowerProperty("InternalBattery-0"));
    EXPECT_EQ(key(d, "Current Capacity"), PowerProperty(int64_t{87}));
    // With capacity given as a percentage, Max Capacity is expected to be 100.
    EXPECT_EQ(key(d, "Max Capacity"), PowerProperty(int64_t{100}));
    EXPECT_EQ(key(d, "Is Charging"), PowerProperty(false));
    EXPECT_EQ(key(d, "Is Charged"), PowerProperty(false));
    EXPECT_EQ(key(d, "Power Source State"), PowerProperty("Battery Power"));
    // time_to_empty_now is in seconds and the key is in minutes, so 5400 s becomes 90.
    EXPECT_EQ(key(d, "Time to Empty"), PowerProperty(int64_t{90}));
    // While discharging, the time to full charge is expected to be 0.
    EXPECT_EQ(key(d, "Time to Full Charge"), PowerProperty(int64_t{0}));
    EXPECT_EQ(key(d, "BatteryHealth"), PowerProperty("Good"));

    // Without a capacity attribute the registry's raw capacities have to serve.
    EXPECT_EQ(key(batteryDescription({{"type", "Battery"}}), "Current Capacity"), std::nullopt);
}

TEST(LinuxPowerSourcesTest, TimesAndStatesFollowTheStatus) {
    struct Case {
        const char* name;
        Attributes battery;
        Attributes adapter;
        const char* key;
        PowerProperty expected;
    };
    // Worked times in minutes: 43500000 over 18750000 is 2.32 h, or 139 min. 3000000 over the size
    // of -1500000 is 2 h, or 120 min, so the sign of the current is ignored. (5000000 − 2000000)
    // over 2500000 is 1.2 h, or 72 min. A driver figure of 2700 s gives 45. Energy without power
    // gives -1.
    const Case cases[] = {
        {"empty from energy over power",
         {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "43500000"}, {"power_now", "18750000"}},
         {}, "Time to Empty", int64_t{139}},
        {"empty from charge over current",
         {{"type", "Battery"}, {"status", "Discharging"}, {"charge_now", "3000000"}, {"current_now", "-1500000"}},
         {}, "Time to Empty", int64_t{120}},
        {"empty still estimating", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "43500000"}}, {},
         "Time to Empty", int64_t{-1}},
        {"full from the driver", {{"type", "Battery"}, {"status", "Charging"}, {"time_to_full_now", "2700"}}, {},
         "Time to Full Charge", int64_t{45}},
        {"full from charge over current",
         {{"type", "Battery"}, {"status", "Charging"}, {"charge_now", "2000000"}, {"charge_full", "5000000"},
          {"current_now", "2500000"}},
         {}, "Time to Full Charge", int64_t{72}},
        {"charging", {{"type", "Battery"}, {"status", "Charging"}}, {}, "Is Charging", true},
        {"full", {{"type", "Battery"}, {"status", "Full"}}, {}, "Is Charged", true},
        {"online adapter", {{"type", "Battery"}, {"status", "Full"}}, {{"type", "Mains"}, {"online", "1"}},
         "Power Source State", "AC Power"},
        {"offline adapter", {{"type", "Battery"}, {"status", "Discharging"}}, {{"type", "Mains"}, {"online", "0"}},
         "Power Source State", "Battery Power"},
        {"held back without an adapter entry", {{"type", "Battery"}, {"status", "Not charging"}}, {},
         "Power Source State", "AC Power"},
        {"calibration wanted", {{"type", "Battery"}, {"health", "Calibration required"}}, {}, "BatteryHealth", "Fair"},
        {"dead", {{"type", "Battery"}, {"health", "Dead"}}, {}, "BatteryHealth", "Poor"},
    };
    // A "Not charging" battery with no adapter entry is still expected on AC power. "Calibration
    // required" maps to Fair and "Dead" to Poor.
    for (const auto& c : cases)
        EXPECT_EQ(key(batteryDescription(c.battery, c.adapter), c.key), c.expected) << c.name;

    // A passing state is no verdict on health.
    EXPECT_EQ(key(batteryDescription({{"type", "Battery"}, {"health", "Overheat"}}), "BatteryHealth"), std::nullopt);
}

TEST(LinuxPowerSourcesTest, TheMachineListsBatteriesAndUPSesOnly) {
    testing::ScratchTree tree;
    writeSupply(tree, "AC", {{"type", "Mains"}, {"online", "1"}});
    // BAT0 is not present, the device-scope battery counts as an accessory, and mains is not a
    // source, so two sources remain.
    writeSupply(tree, "BAT0", {{"type", "Battery"}, {"present", "0"}});
    writeSupply(tree, "BAT1", {{"type", "Battery"}, {"capacity", "50"}});
    writeSupply(tree, "ups0", {{"type", "UPS"}, {"model_name", "Backup 700"}, {"capacity", "90"}});
    writeSupply(tree, "hid-mouse-battery", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "20"}});
    LinuxPowerSources sources{FileTree(tree.root())};
    const auto info = sources.powerSourcesInfo();
    ASSERT_TRUE(info && info->sources);
    ASSERT_EQ(info->sources->size(), 2u);
    // The listed battery is named InternalBattery-0 although its directory is BAT1, so the index
    // counts listed batteries rather than coming from the directory name.
    EXPECT_EQ(key(*(*info->sources)[0], "Name"), PowerProperty("InternalBattery-0"));
    EXPECT_EQ(key(*(*info->sources)[0], "Current Capacity"), PowerProperty(int64_t{50}));
    EXPECT_EQ(key(*(*info->sources)[1], "Type"), PowerProperty("UPS"));
    // A UPS takes its name from model_name.
    EXPECT_EQ(key(*(*info->sources)[1], "Name"), PowerProperty("Backup 700"));
}

TEST(LinuxPowerSourcesTest, AccessoriesAreTheDeviceScopeSupplies) {
    testing::ScratchTree tree;
    writeSupply(tree, "BAT0", {{"type", "Battery"}});
    writeSupply(tree, "hid-mouse-battery",
                {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "20"}, {"model_name", "Mouse"},
                 {"serial_number", "M-1"}, {"status", "Charging"}});
    // Not present, so it is expected to be skipped, which leaves four accessories.
    writeSupply(tree, "hid-gone-battery", {{"type", "Battery"}, {"scope", "Device"}, {"present", "0"}});
    writeSupply(tree, "left", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "80"}});
    writeSupply(tree, "right", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "60"}});
    writeSupply(tree, "ups1", {{"type", "UPS"}, {"scope", "Device"}, {"capacity", "60"}});
    const auto root = std::filesystem::path(tree.root()) / "sys/class/power_supply";
    // left and right link to the same device directory, one of them with a trailing slash, and
    // must share a Group Identifier. The mouse links alone and is expected to have none.
    std::filesystem::create_directory_symlink("../../../0005:1:2.3", root / "left/device");
    std::filesystem::create_directory_symlink("../../../0005:1:2.3/", root / "right/device");
    std::filesystem::create_directory_symlink("../../../0003:9:9.9", root / "hid-mouse-battery/device");

    LinuxPowerSources sources{FileTree(tree.root())};
    // A type other than the accessory type gives an empty snapshot, not nullopt.
    EXPECT_EQ(sources.powerSourcesByType(1), PowerSourcesInfo{});
    const auto info = sources.powerSourcesByType(PowerSources::kAccessorySourceType);
    ASSERT_TRUE(info && info->sources);
    ASSERT_EQ(info->sources->size(), 4u);
    // The expected order matches the supplies' directory names sorted.
    const auto& mouse = *(*info->sources)[0];
    EXPECT_EQ(key(mouse, "Name"), PowerProperty("Mouse"));
    EXPECT_EQ(key(mouse, "Type"), PowerProperty("Accessory Source"));
    EXPECT_EQ(key(mouse, "Current Capacity"), PowerProperty(int64_t{20}));
    EXPECT_EQ(key(mouse, "Is Charging"), PowerProperty(true));
    EXPECT_EQ(key(mouse, "Hardware Serial Number"), PowerProperty("M-1"));
    EXPECT_EQ(key(mouse, "Group Identifier"), std::nullopt);

    const auto& left = *(*info->sources)[1];
    const auto& right = *(*info->sources)[2];
    EXPECT_EQ(key(left, "Name"), PowerProperty("left"));
    EXPECT_EQ(key(left, "Group Identifier"), PowerProperty("0005:1:2.3"));
    EXPECT_EQ(key(right, "Group Identifier"), PowerProperty("0005:1:2.3"));
    // Part Identifier is the supply's directory name.
    EXPECT_EQ(key(left, "Part Identifier"), PowerProperty("left"));
    EXPECT_EQ(key(right, "Part Identifier"), PowerProperty("right"));
    // A device-scope UPS still reports type UPS among the accessories.
    EXPECT_EQ(key(*(*info->sources)[3], "Type"), PowerProperty("UPS"));
}

TEST(LinuxPowerSourcesTest, TheAdapterIsTheFirstOnlineMainsOrUSBSupply) {
    struct Case {
        const char* name;
        std::map<std::string, Attributes> supplies;
        std::optional<PowerDescription> expected;
    };
    // A device-scope mains supply is not the machine's adapter. 20000000 µV and 3250000 µA are 20
    // V × 3.25 A, or 65 W. Plain mains gives an empty description rather than none.
    const Case cases[] = {
        {"none", {{"BAT0", {{"type", "Battery"}}}}, std::nullopt},
        {"offline", {{"AC", {{"type", "Mains"}, {"online", "0"}}}}, std::nullopt},
        {"an accessory's charger is not the machine's", {{"AC", {{"type", "Mains"}, {"scope", "Device"}, {"online", "1"}}}},
         std::nullopt},
        {"plain mains", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, PowerDescription{}},
        {"USB power delivery",
         {{"AC", {{"type", "Mains"}, {"online", "0"}}},
          {"ucsi-source-psy-1", {{"type", "USB"}, {"online", "1"}, {"voltage_max", "20000000"},
                                 {"current_max", "3250000"}, {"model_name", "Brick"}, {"manufacturer", "Acme"}}}},
         PowerDescription{{"Watts", int64_t{65}}, {"Name", "Brick"}, {"Manufacturer", "Acme"}}},
    };
    for (const auto& c : cases) {
        testing::ScratchTree tree;
        for (const auto& [name, attributes] : c.supplies) writeSupply(tree, name, attributes);
        EXPECT_EQ(LinuxPowerSources(FileTree(tree.root())).externalPowerAdapterDetails(), c.expected) << c.name;
    }
}

TEST(LinuxPowerSourcesTest, WithoutThePowerSupplyClassThereIsNoSnapshot) {
    testing::ScratchTree tree;
    LinuxPowerSources sources{FileTree(tree.root())};
    // Without a power_supply directory, both calls give nullopt.
    EXPECT_EQ(sources.powerSourcesInfo(), std::nullopt);
    EXPECT_EQ(sources.powerSourcesByType(PowerSources::kAccessorySourceType), std::nullopt);

    tree.makeDirectory("/sys/class/power_supply");
    // Once the directory exists but is empty, the same object gives an empty snapshot, so the
    // directory is looked for on each call.
    EXPECT_EQ(sources.powerSourcesInfo(), PowerSourcesInfo{});
}

}  // namespace
}  // namespace corvane
