/*
 * Tests that GPUCollector turns graphics devices and their performance statistics into GPUSnapshot
 * values. The tests cover the 50 ms gate on utilisation reads, the order in which statistic keys
 * are tried and how values are limited, the choice of primary device, and rebuilding the device
 * list on wake, change, lost service or stop. Most tests script a FakeGraphicsDevices that the
 * collector owns, keep a raw pointer to it, and advance VirtualTime between samples. One test runs
 * the Linux backend over a copied sysfs fixture tree, and one runs on the live machine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CorvaneKit/Collectors/GPUCollector.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Platform/Fake/FakeGraphicsDevices.h"
#include "CorvaneKit/Platform/Linux/LinuxGraphicsDevices.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

// A non-first sample with one unit elapsed; afterWake adds the wake flag, which the tests expect
// to force a rescan of devices.
SampleContext sample() { return SampleContext{.elapsed = 1, .isFirstSample = false}; }
SampleContext afterWake() { return SampleContext{.elapsed = 1, .isFirstSample = false, .didWakeFromSleep = true}; }

// Gives the failure's text, or a placeholder when the state holds a value, so every assertion
// message can always be printed.
std::string failureText(const MetricState<GPUSnapshot>& state) {
    return state.failure() ? state.failure()->text() : "(a value)";
}

GraphicsDeviceInfo device(uint64_t id, const std::string& name, GraphicsLocation location) {
    return GraphicsDeviceInfo{.registryID = id, .name = name, .location = location};
}

// A collector over scripted graphics devices, on virtual time.
class GPUCollectorTest : public ::testing::Test {
protected:
    // Default script: one built-in device 4100 reporting 25/20/10 percent and 3e9 bytes, which the
    // tests expect back as 0.25, 0.20, 0.10 and 3'000'000'000.
    GPUCollectorTest() {
        graphics->devices = {device(4100, "Integrated", GraphicsLocation::builtIn)};
        graphics->accelerators[4100].statistics = PerformanceStatistics{
            {"Device Utilization %", 25.0}, {"Renderer Utilization %", 20.0}, {"Tiler Utilization %", 10.0},
            {"In use system memory", 3.0e9}};
    }

    // Records a failure if the state lacks a value or has other than one device, then hands back
    // the front device for field checks.
    const GPUDevice& only(const MetricState<GPUSnapshot>& state) {
        EXPECT_TRUE(state.value()) << failureText(state);
        EXPECT_EQ(state.value()->devices.size(), 1u);
        return state.value()->devices.front();
    }

    VirtualTime time;
    // Declared before collector so it is built first; the collector takes ownership on the next
    // line, and the fixture keeps this raw pointer to rescript devices while the collector lives.
    FakeGraphicsDevices* graphics = new FakeGraphicsDevices;
    GPUCollector collector{std::unique_ptr<GraphicsDevices>(graphics)};
};

// The first read comes 1 s after start; 0.049 s later is under the 50 ms gate, so only memory is
// reported.
TEST_F(GPUCollectorTest, UtilisationOnlyWhenTheLastReadIsAtLeastFiftyMillisecondsOld) {
    collector.start();
    time.advance(1);
    auto state = collector.collect(sample());
    const auto first = only(state);
    EXPECT_EQ(first.utilization, 0.25);
    EXPECT_EQ(first.rendererUtilization, 0.20);
    EXPECT_EQ(first.tilerUtilization, 0.10);
    EXPECT_EQ(first.vramUsedBytes, 3'000'000'000u);

    time.advance(0.049);
    state = collector.collect(sample());
    const auto quick = only(state);
    EXPECT_EQ(quick.utilization, std::nullopt);
    EXPECT_EQ(quick.rendererUtilization, std::nullopt);
    EXPECT_EQ(quick.tilerUtilization, std::nullopt);
    EXPECT_EQ(quick.vramUsedBytes, 3'000'000'000u);

    // The further 0.05 s makes at least 50 ms whether the gate counts from the utilisation read at
    // 1 s (0.099 s) or from the memory read at 1.049 s (exactly 0.05 s).
    time.advance(0.05);
    EXPECT_EQ(only(collector.collect(sample())).utilization, 0.25);
}

// Without start, the first collect builds the device list itself; with no earlier read to measure
// from, utilisation is absent, but memory is read at once.
TEST_F(GPUCollectorTest, TheFirstSampleWithoutStartRescansAndHasNoUtilisation) {
    const auto first = only(collector.collect(sample()));
    EXPECT_EQ(first.utilization, std::nullopt);
    EXPECT_EQ(first.vramUsedBytes, 3'000'000'000u);
    time.advance(1);
    EXPECT_EQ(only(collector.collect(sample())).utilization, 0.25);
}

TEST_F(GPUCollectorTest, StatisticKeysAreTriedInOrderAndLimited) {
    struct Case {
        const char* name;
        PerformanceStatistics statistics;
        std::optional<double> utilization;
        std::optional<double> renderer;
        std::optional<double> tiler;
        std::optional<uint64_t> memory;
    };
    // 2^64 is one past the largest uint64_t, so the case expects no memory value rather than a
    // wrapped one.
    const double twoTo64 = 18446744073709551616.0;
    // Read as: utilisation is percent / 100 clamped to [0, 1]. Keys are tried in a fixed order,
    // with "GPU Activity(%)" ahead of "GPU Core Utilization". A non-number moves on to the next
    // key, and fractional memory is truncated (30.9 gives 30). A negative memory value yields none
    // even though a later key holds 5.
    const Case cases[] = {
        {"over a hundred percent", {{"Device Utilization %", 130.0}}, 1.0, {}, {}, {}},
        {"only the core utilisation", {{"GPU Core Utilization", 42.0}}, 0.42, {}, {}, {}},
        {"activity key", {{"GPU Activity(%)", 7.0}, {"GPU Core Utilization", 99.0}}, 0.07, {}, {}, {}},
        {"a non-number is passed over",
         {{"Device Utilization %", std::nullopt}, {"Device Utilization", 55.0}}, 0.55, {}, {}, {}},
        {"negative utilisation", {{"Device Utilization", -3.0}, {"Tiler Utilization", -1.0}}, 0.0, {}, 0.0, {}},
        {"renderer and tiler second keys", {{"Renderer Utilization", 33.0}, {"Tiler Utilization", 150.0}},
         {}, 0.33, 1.0, {}},
        {"memory text then number", {{"In use system memory", std::nullopt}, {"vramUsedBytes", 1000.0}},
         {}, {}, {}, 1000u},
        {"memory keys in order", {{"gartUsedBytes", 20.0}, {"Alloc system memory", 30.0}}, {}, {}, {}, 20u},
        {"fractional memory truncated", {{"Alloc system memory", 30.9}}, {}, {}, {}, 30u},
        {"negative memory", {{"In use system memory", -1.0}, {"vramUsedBytes", 5.0}}, {}, {}, {}, {}},
        {"memory beyond 64 bits", {{"vramUsedBytes", twoTo64}}, {}, {}, {}, {}},
        {"nothing known", {{"Something Else", 12.0}}, {}, {}, {}, {}},
    };
    // Started once; each case advances 1 s so the gate never hides utilisation.
    collector.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Statistics are swapped in place; the device list is unchanged, so no rescan happens
        // between cases.
        graphics->accelerators[4100].statistics = c.statistics;
        time.advance(1);
        const auto d = only(collector.collect(sample()));
        EXPECT_EQ(d.utilization, c.utilization);
        EXPECT_EQ(d.rendererUtilization, c.renderer);
        EXPECT_EQ(d.tilerUtilization, c.tiler);
        EXPECT_EQ(d.vramUsedBytes, c.memory);
    }
}

// After a wake the list is rebuilt, so that sample has no earlier read for utilisation; memory is
// still reported, and the next sample recovers 0.25.
TEST_F(GPUCollectorTest, AWakeRescansAndCostsOneSampleOfUtilisation) {
    collector.start();
    time.advance(1);
    ASSERT_EQ(only(collector.collect(sample())).utilization, 0.25);
    time.advance(1);
    const auto woke = only(collector.collect(afterWake()));
    EXPECT_EQ(woke.utilization, std::nullopt);
    EXPECT_EQ(woke.vramUsedBytes, 3'000'000'000u);
    // A count of one shows the service from before the wake was released and not just joined by a
    // new one.
    EXPECT_EQ(graphics->openServiceCount(), 1u);  // the old service was given back
    time.advance(1);
    EXPECT_EQ(only(collector.collect(sample())).utilization, 0.25);
}

TEST_F(GPUCollectorTest, DeviceFieldsComeFromTheDeviceAndItsAccelerator) {
    graphics->devices = {
        GraphicsDeviceInfo{.registryID = 1, .name = "Built-in", .location = GraphicsLocation::builtIn,
                           .hasUnifiedMemory = true, .recommendedMaxWorkingSetSize = 0},
        GraphicsDeviceInfo{.registryID = 2, .name = "Enclosure", .location = GraphicsLocation::external,
                           .recommendedMaxWorkingSetSize = 8'000'000'000},
        GraphicsDeviceInfo{.registryID = 3, .name = "Card", .location = GraphicsLocation::slot, .isRemovable = true},
    };
    // Cleared so device 3 has no service at all, unlike device 2, whose service lacks statistics.
    graphics->accelerators.clear();
    graphics->accelerators[1].integers["gpu-core-count"] = 10;
    graphics->accelerators[1].statistics = PerformanceStatistics{{"Device Utilization %", 50.0}};
    // Device 2 has a service without statistics; device 3 has no service at all.
    graphics->accelerators[2].statistics = std::nullopt;

    collector.start();
    time.advance(1);
    const auto state = collector.collect(sample());
    ASSERT_TRUE(state.value()) << failureText(state);
    const auto& d = state.value()->devices;
    ASSERT_EQ(d.size(), 3u);
    // Identifiers are the registry IDs in decimal text.
    EXPECT_EQ(d[0].id, "1");
    EXPECT_EQ(d[0].name, "Built-in");
    EXPECT_TRUE(d[0].isBuiltIn);
    EXPECT_FALSE(d[0].isRemovable);
    EXPECT_TRUE(d[0].hasUnifiedMemory);
    EXPECT_EQ(d[0].coreCount, 10);
    // A recommended working set of 0 is expected to give no total rather than zero bytes.
    EXPECT_EQ(d[0].vramTotalBytes, std::nullopt);
    EXPECT_EQ(d[0].utilization, 0.5);
    EXPECT_FALSE(d[1].isBuiltIn);
    // An external location counts as removable even though isRemovable was not set.
    EXPECT_TRUE(d[1].isRemovable);  // external
    EXPECT_EQ(d[1].vramTotalBytes, 8'000'000'000u);
    EXPECT_EQ(d[1].coreCount, std::nullopt);
    EXPECT_EQ(d[1].utilization, std::nullopt);
    EXPECT_TRUE(d[2].isRemovable);  // says so itself
    EXPECT_EQ(d[2].utilization, std::nullopt);
    EXPECT_EQ(d[2].vramUsedBytes, std::nullopt);
    EXPECT_EQ(state.value()->primaryDeviceID, "1");  // the first built-in device
}

// Primary choice order: the device driving the main display, even one absent from the list (99);
// else the first built-in device; else the first device.
TEST_F(GPUCollectorTest, ThePrimaryDevice) {
    struct Case {
        const char* name;
        std::vector<GraphicsDeviceInfo> devices;
        std::optional<uint64_t> mainDisplay;
        std::optional<std::string> primary;
    };
    const Case cases[] = {
        {"the one driving the main display",
         {device(1, "A", GraphicsLocation::builtIn), device(2, "B", GraphicsLocation::slot)}, 2, "2"},
        {"the main display's, even when not listed", {device(1, "A", GraphicsLocation::builtIn)}, 99, "99"},
        {"else the first built-in one",
         {device(1, "A", GraphicsLocation::slot), device(2, "B", GraphicsLocation::builtIn)}, {}, "2"},
        {"else the first one",
         {device(5, "A", GraphicsLocation::slot), device(6, "B", GraphicsLocation::external)}, {}, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graphics->devices = c.devices;
        graphics->mainDisplay = c.mainDisplay;
        // Stop then start, so each case's device list is read fresh; the tests here check only
        // primaryDeviceID, so time is not advanced.
        collector.stop();
        collector.start();
        const auto state = collector.collect(sample());
        ASSERT_TRUE(state.value()) << failureText(state);
        EXPECT_EQ(state.value()->primaryDeviceID, c.primary);
    }
}

// With no devices the collector fails with this fixed text, the same text the Linux test expects.
TEST_F(GPUCollectorTest, NoDeviceIsAFailure) {
    graphics->devices.clear();
    collector.start();
    EXPECT_EQ(failureText(collector.collect(sample())), "No graphics device under /sys/class/drm");
}

// The extra device 4200 gets its own service, so two are open at first.
TEST_F(GPUCollectorTest, AChangedDeviceListIsRebuilt) {
    graphics->devices.push_back(device(4200, "eGPU", GraphicsLocation::external));
    graphics->accelerators[4200].statistics = PerformanceStatistics{{"Device Utilization %", 90.0}};
    collector.start();
    time.advance(1);
    auto state = collector.collect(sample());
    ASSERT_TRUE(state.value());
    ASSERT_EQ(state.value()->devices.size(), 2u);

    // Unplugged: the next sample lists only what is left, and gives its service back.
    graphics->devices.pop_back();
    time.advance(1);
    state = collector.collect(sample());
    ASSERT_EQ(state.value()->devices.size(), 1u);
    EXPECT_EQ(state.value()->devices[0].id, "4100");
    EXPECT_EQ(graphics->openServiceCount(), 1u);

    // The same devices in another order count as a change too.
    graphics->devices = {device(4200, "eGPU", GraphicsLocation::external), device(4100, "Integrated", GraphicsLocation::builtIn)};
    time.advance(1);
    // This sample sees the swapped order and rebuilds; swapping back below rebuilds again, which
    // is why utilisation is missing there.
    collector.collect(sample());
    graphics->devices = {device(4100, "Integrated", GraphicsLocation::builtIn), device(4200, "eGPU", GraphicsLocation::external)};
    time.advance(1);
    state = collector.collect(sample());
    ASSERT_EQ(state.value()->devices.size(), 2u);
    EXPECT_EQ(state.value()->devices[0].id, "4100");
    EXPECT_EQ(state.value()->devices[0].utilization, std::nullopt);  // rebuilt this sample
    EXPECT_EQ(graphics->openServiceCount(), 2u);
}

// A failed statistics read marks the service, and later samples skip it: three samples, one read.
TEST_F(GPUCollectorTest, UnreadableStatisticsAreNotAskedForAgainUntilARescan) {
    auto& accelerator = graphics->accelerators[4100];
    accelerator.statistics = std::nullopt;
    collector.start();
    for (int i = 0; i < 3; ++i) {
        time.advance(1);
        const auto d = only(collector.collect(sample()));
        EXPECT_EQ(d.vramUsedBytes, std::nullopt);
    }
    EXPECT_EQ(accelerator.statisticsReads, 1);

    accelerator.statistics = PerformanceStatistics{{"Device Utilization %", 60.0}};
    time.advance(1);
    // Statistics become readable, but only a rebuild clears the mark; this sample rebuilds, and
    // the next one gets 0.6.
    collector.collect(afterWake());  // the rebuild clears the mark
    time.advance(1);
    EXPECT_EQ(only(collector.collect(sample())).utilization, 0.6);
}

TEST_F(GPUCollectorTest, AServiceThatWentAwayRescansOnTheNextSample) {
    collector.start();
    auto& accelerator = graphics->accelerators[4100];
    accelerator.present = false;
    time.advance(1);
    EXPECT_EQ(only(collector.collect(sample())).utilization, std::nullopt);
    accelerator.present = true;  // a new service for the same device
    time.advance(1);
    const auto rescanned = only(collector.collect(sample()));
    EXPECT_EQ(rescanned.utilization, std::nullopt);   // rebuilt this sample
    EXPECT_EQ(rescanned.vramUsedBytes, 3'000'000'000u);  // and read again
    time.advance(1);
    EXPECT_EQ(only(collector.collect(sample())).utilization, 0.25);
    EXPECT_EQ(graphics->openServiceCount(), 1u);
}

// Stop releases every service, and a second stop is expected to do nothing. A collect after stop
// without start builds the list itself, so it has no utilisation.
TEST_F(GPUCollectorTest, StopGivesEveryServiceBackAndStartsOver) {
    collector.start();
    EXPECT_EQ(graphics->openServiceCount(), 1u);
    collector.stop();
    EXPECT_EQ(graphics->openServiceCount(), 0u);
    collector.stop();
    const auto d = only(collector.collect(sample()));
    EXPECT_EQ(d.utilization, std::nullopt);  // the sample rebuilt the list
}

// The collector over the Linux backend, on a fixture tree with an integrated GPU
// that drives the display and a discrete card whose driver reports statistics.
TEST(GPUCollectorLinuxTest, ReadsTheDrmCards) {
    VirtualTime time;
    testing::ScratchTree tree;
    // copy_symlinks keeps links as links instead of copying their targets, so the scratch tree
    // keeps the fixture's sysfs-style links.
    std::filesystem::copy(CORVANE_TEST_FIXTURES "/gpu", tree.root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    GPUCollector collector(std::make_unique<LinuxGraphicsDevices>(FileTree(tree.root())));
    collector.start();
    time.advance(1);
    auto state = collector.collect(sample());
    ASSERT_TRUE(state.value()) << failureText(state);
    const auto& d = state.value()->devices;
    ASSERT_EQ(d.size(), 2u);
    // The integrated card's expected name is its driver followed by its IDs in parentheses, and it
    // reports no utilisation or memory.
    EXPECT_EQ(d[0].name, "i915 (8086:9A49)");
    EXPECT_TRUE(d[0].isBuiltIn);
    EXPECT_TRUE(d[0].hasUnifiedMemory);
    EXPECT_EQ(d[0].utilization, std::nullopt);
    EXPECT_EQ(d[0].vramUsedBytes, std::nullopt);
    EXPECT_EQ(d[1].name, "AMD Radeon RX 6800 XT");
    EXPECT_FALSE(d[1].isBuiltIn);
    EXPECT_FALSE(d[1].isRemovable);
    EXPECT_FALSE(d[1].hasUnifiedMemory);
    EXPECT_EQ(d[1].utilization, 0.37);
    EXPECT_EQ(d[1].vramUsedBytes, 1073741824u);
    EXPECT_EQ(d[1].vramTotalBytes, 17163091968u);
    EXPECT_EQ(d[1].coreCount, std::nullopt);
    // The primary is the boot VGA device, the integrated card, not the card with statistics.
    EXPECT_EQ(state.value()->primary()->id, d[0].id);  // the boot VGA device

    // The discrete card goes away: the list is rebuilt without it.
    tree.remove("/sys/class/drm/card1");
    time.advance(1);
    state = collector.collect(sample());
    ASSERT_TRUE(state.value());
    ASSERT_EQ(state.value()->devices.size(), 1u);
    EXPECT_EQ(state.value()->devices[0].name, "i915 (8086:9A49)");

    // With the drm directory gone, no device is found and the sample fails.
    tree.remove("/sys/class/drm");
    EXPECT_EQ(failureText(collector.collect(sample())), "No graphics device under /sys/class/drm");
}

// The result depends on the host. Cards are counted through a separate LinuxGraphicsDevices after
// collecting, and the default-built collector is expected to fail with the same text when none
// exist.
TEST(GPUCollectorLiveTest, GivesDevicesOrItsFailure) {
    GPUCollector collector;
    collector.start();
    const auto state = collector.collect(sample());
    collector.stop();
    const bool hasCards = !LinuxGraphicsDevices().allDevices().empty();
    if (!hasCards) {
        EXPECT_EQ(failureText(state), "No graphics device under /sys/class/drm");
        return;
    }
    ASSERT_TRUE(state.value()) << failureText(state);
    ASSERT_FALSE(state.value()->devices.empty());
    for (const auto& d : state.value()->devices) {
        EXPECT_FALSE(d.name.empty());
        if (d.utilization) {
            // Any reported utilisation must lie in [0, 1], matching the clamping shown in the key
            // table.
            EXPECT_GE(*d.utilization, 0.0);
            EXPECT_LE(*d.utilization, 1.0);
        }
    }
    EXPECT_TRUE(state.value()->primary().has_value());
}

}  // namespace
}  // namespace corvane
