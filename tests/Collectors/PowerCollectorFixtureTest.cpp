// The power collector over its Linux backends, reading fixture trees of
// /sys/class/power_supply, and once over this machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "CorvaneKit/Collectors/PowerCollector.h"
#include "CorvaneKit/Platform/Linux/LinuxBatteryRegistry.h"
#include "CorvaneKit/Platform/Linux/LinuxLowPowerMode.h"
#include "CorvaneKit/Platform/Linux/LinuxPowerSources.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

// Fixture trees live under the compile-time CORVANE_TEST_FIXTURES directory. The trailing slash
// lets a tree name be appended directly, as in kFixtures + "desktop".
const std::string kFixtures = std::string(CORVANE_TEST_FIXTURES) + "/power/";

// All three Linux backends get a FileTree at the same root, so their absolute /sys paths resolve
// inside the given tree and the collector sees one consistent machine.
PowerCollector collectorAt(const std::string& root) {
    return PowerCollector(std::make_unique<LinuxPowerSources>(FileTree(root)),
                          std::make_unique<LinuxBatteryRegistry>(FileTree(root)),
                          std::make_unique<LinuxLowPowerMode>(FileTree(root)));
}

// Runs one full start, collect and stop cycle on a fresh collector, so no state carries over
// between calls.
MetricState<PowerSnapshot> sampleAt(const std::string& root) {
    auto collector = collectorAt(root);
    collector.start();
    auto state = collector.collect(SampleContext{});
    collector.stop();
    return state;
}

// A failed state is reported with its message as a non-fatal failure. The default PowerSnapshot
// then makes the caller's equality check fail too, instead of dereferencing an empty value.
PowerSnapshot valueAt(const std::string& root) {
    const auto state = sampleAt(root);
    EXPECT_TRUE(state.value()) << (state.failure() ? state.failure()->message() : "");
    return state.value() ? *state.value() : PowerSnapshot{};
}

// A writable copy of a fixture tree (its device links copied as links).
void copyFixture(const testing::ScratchTree& tree, const std::string& name) {
    // Without copy_symlinks, the recursive copy would follow each link and copy its target, and
    // the links themselves would be lost.
    std::filesystem::copy(kFixtures + name, tree.root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
}

TEST(PowerCollectorFixtureTest, ALaptopOnBatteryWithAccessories) {
    PowerSnapshot expected;
    expected.hasBattery = true;
    expected.percentage = 87.0;
    expected.isPluggedIn = false;
    // 43.5 / 18.75 is 2.32 h, which is 139.2 minutes. The expected time keeps only the whole 139
    // minutes, 8340 s.
    expected.timeToEmpty = 139 * 60.0;  // 43.5 Wh at 18.75 W
    expected.cycleCount = 123;
    // Health is the full capacity over the design capacity: 4386 / 5000 = 87.72 %.
    expected.healthPercent = 4386 * 100.0 / 5000;
    expected.condition = "Normal";
    expected.temperatureCelsius = 30.5;
    expected.voltage = 12.5;
    expected.amperage = -1500.0;
    // 12.5 V times -1.5 A. The sign follows the current, negative while discharging.
    expected.batteryWatts = -18.75;
    expected.designCapacitymAh = 5000;  // 57 Wh at 11.4 V
    expected.maxCapacitymAh = 4386;
    // 3816 of 4386 mAh is the 87 % expected above.
    expected.currentCapacitymAh = 3816;
    // The two earbud supplies are grouped into one Buds entry with both parts inside it, listed
    // ahead of the mouse, which has no parts.
    expected.accessories = {
        {"Buds", "Buds", std::nullopt, 60.0, true,
         {{"hid-buds-left-battery", 80.0, true}, {"hid-buds-right-battery", 60.0, false}}},
        {"4082-AB-CD", "Wireless Mouse", std::nullopt, 55.0, false, {}},
    };
    EXPECT_EQ(valueAt(kFixtures + "laptop-discharging"), expected);
}

TEST(PowerCollectorFixtureTest, ALaptopChargingFromUSB) {
    PowerSnapshot expected;
    expected.hasBattery = true;
    expected.percentage = 40.0;
    expected.isCharging = true;
    expected.isPluggedIn = true;
    // 5000 - 2000 mAh is still to fill. 3 / 2.5 = 1.2 h, which is 72 minutes or 4320 s.
    expected.timeToFull = 72 * 60.0;  // 3 Ah to go at 2.5 A
    expected.cycleCount = 10;
    expected.healthPercent = 5000 * 100.0 / 5200;
    expected.condition = "Normal";
    expected.temperatureCelsius = 25.0;
    expected.voltage = 12.0;
    expected.amperage = 2500.0;
    // 12 V times 2.5 A, positive while charging.
    expected.batteryWatts = 30.0;
    expected.designCapacitymAh = 5200;
    expected.maxCapacitymAh = 5000;
    expected.currentCapacitymAh = 2000;
    expected.adapterWatts = 65;
    expected.adapterName = "Acme";
    EXPECT_EQ(valueAt(kFixtures + "laptop-charging"), expected);
}

// Only the status file changes between cases. "Not charging" on a plugged-in laptop counts as
// paused charging, and only "Charging" yields a time to full.
TEST(PowerCollectorFixtureTest, PluggedInLaptopStates) {
    struct Case {
        const char* status;
        bool charging, full, held;
    };
    const Case cases[] = {
        {"Not charging", false, false, true},
        {"Full", false, true, false},
        {"Charging", true, false, false},
    };
    for (const auto& c : cases) {
        // A fresh scratch tree per case, so one case's status never leaks into the next.
        testing::ScratchTree tree;
        copyFixture(tree, "laptop-charging");
        tree.write("/sys/class/power_supply/BAT1/status", std::string(c.status) + "\n");
        const auto p = valueAt(tree.root());
        EXPECT_TRUE(p.isPluggedIn) << c.status;
        EXPECT_EQ(p.isCharging, c.charging) << c.status;
        EXPECT_EQ(p.isFullyCharged, c.full) << c.status;
        EXPECT_EQ(p.isOptimizedChargingPaused, c.held) << c.status;
        EXPECT_EQ(p.timeToFull.has_value(), c.charging) << c.status;
    }
}

TEST(PowerCollectorFixtureTest, ADesktop) {
    PowerSnapshot expected;
    expected.hasBattery = false;
    // With no battery, the machine counts as plugged in.
    expected.isPluggedIn = true;
    expected.accessories = {{"Keyboard", "Keyboard", std::nullopt, 72.0, false, {}}};
    EXPECT_EQ(valueAt(kFixtures + "desktop"), expected);
}

// The profile file is read on each sample: "low-power" turns the mode on, and "balanced" turns it
// off.
TEST(PowerCollectorFixtureTest, LowPowerModeFromThePlatformProfile) {
    testing::ScratchTree tree;
    copyFixture(tree, "desktop");
    tree.write("/sys/firmware/acpi/platform_profile", "low-power\n");
    EXPECT_TRUE(valueAt(tree.root()).isLowPowerMode);
    tree.write("/sys/firmware/acpi/platform_profile", "balanced\n");
    EXPECT_FALSE(valueAt(tree.root()).isLowPowerMode);
}

TEST(PowerCollectorFixtureTest, ABatteryThatIsRemovedBetweenSamples) {
    testing::ScratchTree tree;
    copyFixture(tree, "laptop-discharging");
    // One collector serves both samples, so the removal is seen by a running collector rather than
    // by a fresh one.
    auto collector = collectorAt(tree.root());
    collector.start();
    ASSERT_TRUE(collector.collect(SampleContext{}).value()->hasBattery);
    tree.remove("/sys/class/power_supply/BAT0");
    const auto state = collector.collect(SampleContext{});
    ASSERT_TRUE(state.value());
    EXPECT_FALSE(state.value()->hasBattery);
    EXPECT_TRUE(state.value()->isPluggedIn);
    // Battery-only fields such as the cycle count are cleared along with the battery flag.
    EXPECT_EQ(state.value()->cycleCount, std::nullopt);
}

TEST(PowerCollectorFixtureTest, WithoutThePowerSupplyClass) {
    testing::ScratchTree tree;
    // An empty tree has no /sys/class/power_supply at all.
    const auto state = sampleAt(tree.root());
    ASSERT_TRUE(state.failure());
    EXPECT_EQ(*state.failure(), MetricFailure::failed("/sys/class/power_supply is missing"));
}

// This machine: a value whose battery flag agrees with /sys, or the documented failure.
TEST(PowerCollectorFixtureTest, LiveOnThisMachine) {
    namespace fs = std::filesystem;
    // Default-constructed, it reads the real /sys. The second stop checks that stopping twice does
    // no harm.
    PowerCollector collector;
    collector.start();
    const auto state = collector.collect(SampleContext{});
    collector.stop();
    collector.stop();

    const fs::path supplies = "/sys/class/power_supply";
    // The error_code overloads keep these checks from throwing on a machine without /sys.
    std::error_code ec;
    if (!fs::is_directory(supplies, ec)) {
        ASSERT_TRUE(state.failure());
        EXPECT_EQ(*state.failure(), MetricFailure::failed("/sys/class/power_supply is missing"));
        return;
    }
    ASSERT_TRUE(state.value()) << state.failure()->message();
    // Reads the first whitespace-delimited word of a file. A missing or unreadable file gives an
    // empty string, which passes the scope and present checks below.
    const auto line = [](const fs::path& file) {
        std::string text;
        std::ifstream(file) >> text;
        return text;
    };
    bool battery = false;
    // A supply counts as a battery when its type is Battery, its scope is not Device and its
    // present file is not "0". This is the rule hasBattery is compared against.
    for (const auto& entry : fs::directory_iterator(supplies, ec)) {
        if (line(entry.path() / "type") == "Battery" && line(entry.path() / "scope") != "Device" &&
            line(entry.path() / "present") != "0")
            battery = true;
    }
    const auto& p = *state.value();
    EXPECT_EQ(p.hasBattery, battery);
    if (!battery) {
        EXPECT_TRUE(p.isPluggedIn);
    }
    if (p.percentage) {
        EXPECT_GE(*p.percentage, 0.0);
        EXPECT_LE(*p.percentage, 100.0);
    }
    // The collector is expected to leave systemWatts empty on this machine.
    EXPECT_EQ(p.systemWatts, std::nullopt);
}

}  // namespace
}  // namespace corvane
