/*
 * Checks how LinuxBatteryRegistry turns power_supply attributes under a scratch root into
 * registry-style properties. Each case writes a fake BAT0 directory, builds a registry over a
 * FileTree rooted there, asks for the matching service and reads one property by name. The cases
 * cover unit conversions, the sign of current, and the health and status flags. The later tests
 * cover the choice among several supplies, releasing a service, and a battery vanishing while its
 * service is held.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CorvaneKit/Platform/Linux/LinuxBatteryRegistry.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

using Attributes = std::map<std::string, std::string>;

// Writes each attribute as its own newline-terminated file under /sys/class/power_supply/<name>,
// so the map's order never matters.
void writeSupply(const testing::ScratchTree& tree, const std::string& name, const Attributes& attributes) {
    for (const auto& [attribute, value] : attributes)
        tree.write("/sys/class/power_supply/" + name + "/" + attribute, value + "\n");
}

TEST(LinuxBatteryRegistryTest, RegistryValuesFromSupplyAttributes) {
    // expected is nullopt where the property must be absent, which the registry keeps distinct
    // from a zero or false value.
    struct Case {
        const char* name;
        Attributes battery;
        const char* property;
        std::optional<PowerProperty> expected;
    };
    // Most cases extend this base; with it alone ExternalConnected is false, BatteryInstalled is
    // true and PermanentFailureStatus is absent.
    const Attributes discharging{{"type", "Battery"}, {"status", "Discharging"}};
    // Merges base into the extra attributes; std::map::insert keeps keys already present, so the
    // extra map would win on a clash, though no case overlaps.
    const auto with = [&](Attributes more, const Attributes& base) {
        more.insert(base.begin(), base.end());
        return more;
    };
    // Worked figures: 43500000 µWh over the 11400000 µV design voltage is about 3815.8 mAh,
    // expected as 3816, and the design voltage is preferred even though voltage_now is given.
    // 50000000 over 12500000 gives 4000, and 18750000 µW over 12500000 µV gives 1500 mA. The sign
    // of current comes from status, not from the file: Discharging forces negative, Charging
    // forces positive, and any other status keeps the reported value. Energy or power with no
    // voltage gives no value.
    const Case cases[] = {
        {"energy over the design voltage",
         with({{"energy_now", "43500000"}, {"voltage_min_design", "11400000"}, {"voltage_now", "12500000"}}, discharging),
         "AppleRawCurrentCapacity", PowerProperty(int64_t{3816})},
        {"energy over the present voltage", with({{"energy_full", "50000000"}, {"voltage_now", "12500000"}}, discharging),
         "AppleRawMaxCapacity", PowerProperty(int64_t{4000})},
        {"energy without a voltage", with({{"energy_full", "50000000"}}, discharging), "AppleRawMaxCapacity",
         std::nullopt},
        {"charge in µAh", with({{"charge_full_design", "5200000"}}, discharging), "DesignCapacity",
         PowerProperty(int64_t{5200})},
        {"current while discharging is negative", with({{"current_now", "1500000"}}, discharging), "Amperage",
         PowerProperty(int64_t{-1500})},
        {"negative current stays negative", with({{"current_now", "-1500000"}}, discharging), "Amperage",
         PowerProperty(int64_t{-1500})},
        {"current while charging is positive", {{"type", "Battery"}, {"status", "Charging"}, {"current_now", "-2500000"}},
         "Amperage", PowerProperty(int64_t{2500})},
        {"current otherwise as reported", {{"type", "Battery"}, {"status", "Not charging"}, {"current_now", "-300000"}},
         "Amperage", PowerProperty(int64_t{-300})},
        {"current from power over voltage", with({{"power_now", "18750000"}, {"voltage_now", "12500000"}}, discharging),
         "Amperage", PowerProperty(int64_t{-1500})},
        {"power without a voltage", with({{"power_now", "18750000"}}, discharging), "Amperage", std::nullopt},
        {"voltage in mV", with({{"voltage_now", "12500000"}}, discharging), "Voltage", PowerProperty(int64_t{12500})},
        {"temperature in hundredths", with({{"temp", "305"}}, discharging), "Temperature", PowerProperty(int64_t{3050})},
        {"cycle count", with({{"cycle_count", "123"}}, discharging), "CycleCount", PowerProperty(int64_t{123})},
        {"a dead battery has failed", with({{"health", "Dead"}}, discharging), "PermanentFailureStatus",
         PowerProperty(int64_t{1})},
        {"a good battery has not", with({{"health", "Good"}}, discharging), "PermanentFailureStatus",
         PowerProperty(int64_t{0})},
        {"no health, no status", discharging, "PermanentFailureStatus", std::nullopt},
        {"charging", {{"type", "Battery"}, {"status", "Charging"}}, "IsCharging", PowerProperty(true)},
        {"full", {{"type", "Battery"}, {"status", "Full"}}, "FullyCharged", PowerProperty(true)},
        {"held back means connected", {{"type", "Battery"}, {"status", "Not charging"}}, "ExternalConnected",
         PowerProperty(true)},
        {"discharging means not connected", discharging, "ExternalConnected", PowerProperty(false)},
        {"installed", discharging, "BatteryInstalled", PowerProperty(true)},
        {"unknown property", discharging, "Serial", std::nullopt},
    };
    // Each case gets a fresh tree and registry so attributes cannot leak between cases; the case
    // name is streamed into each failure message to tell them apart.
    for (const auto& c : cases) {
        testing::ScratchTree tree;
        writeSupply(tree, "BAT0", c.battery);
        LinuxBatteryRegistry registry{FileTree(tree.root())};
        const auto service = registry.matchingService();
        // A zero service means no battery matched; ASSERT returns from the whole test, so later
        // cases are not run after such a failure.
        ASSERT_NE(service, 0u) << c.name;
        EXPECT_EQ(registry.property(service, c.property), c.expected) << c.name;
    }
}

// An online Mains supply makes ExternalConnected true although the battery's Discharging status
// alone would give false.
TEST(LinuxBatteryRegistryTest, AnOnlineAdapterMeansConnected) {
    testing::ScratchTree tree;
    writeSupply(tree, "AC", {{"type", "Mains"}, {"online", "1"}});
    writeSupply(tree, "BAT0", {{"type", "Battery"}, {"status", "Discharging"}});
    LinuxBatteryRegistry registry{FileTree(tree.root())};
    const auto service = registry.matchingService();
    EXPECT_EQ(registry.property(service, "ExternalConnected"), PowerProperty(true));
}

// The cycle counts tell which supply answered: BAT0 is skipped because present is 0, BAT1 is taken
// and answers 2. BAT2 has no present file but comes later, and the Device-scoped HID battery
// belongs to a peripheral, not the machine.
TEST(LinuxBatteryRegistryTest, TheServiceIsTheFirstPresentBatteryOfTheMachine) {
    testing::ScratchTree tree;
    writeSupply(tree, "AC", {{"type", "Mains"}, {"online", "1"}});
    writeSupply(tree, "BAT0", {{"type", "Battery"}, {"present", "0"}, {"cycle_count", "1"}});
    writeSupply(tree, "BAT1", {{"type", "Battery"}, {"present", "1"}, {"cycle_count", "2"}});
    writeSupply(tree, "BAT2", {{"type", "Battery"}, {"cycle_count", "3"}});
    writeSupply(tree, "hid-mouse-battery", {{"type", "Battery"}, {"scope", "Device"}, {"cycle_count", "4"}});
    LinuxBatteryRegistry registry{FileTree(tree.root())};
    const auto service = registry.matchingService();
    ASSERT_NE(service, 0u);
    EXPECT_EQ(registry.property(service, "CycleCount"), PowerProperty(int64_t{2}));

    // A released handle answers nothing, not the last values it read.
    registry.release(service);
    EXPECT_EQ(registry.property(service, "CycleCount"), std::nullopt);

    // The battery goes away while its service is held.
    const auto again = registry.matchingService();
    // The held service stays bound to BAT1 instead of moving on to BAT2, so removing BAT1 reports
    // BatteryInstalled false.
    tree.remove("/sys/class/power_supply/BAT1");
    EXPECT_EQ(registry.property(again, "BatteryInstalled"), PowerProperty(false));
}

TEST(LinuxBatteryRegistryTest, NoBatteryNoService) {
    testing::ScratchTree tree;
    writeSupply(tree, "AC", {{"type", "Mains"}, {"online", "1"}});
    writeSupply(tree, "hid-mouse-battery", {{"type", "Battery"}, {"scope", "Device"}});
    // A Device-scoped battery beside a mains adapter is not enough; the result is 0, the no-match
    // service.
    EXPECT_EQ(LinuxBatteryRegistry(FileTree(tree.root())).matchingService(), 0u);
}

}  // namespace
}  // namespace corvane
