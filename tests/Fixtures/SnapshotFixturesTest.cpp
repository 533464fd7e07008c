/*
 * Checks the fixed values produced by the SnapshotFixtures builders. Four scenario builders
 * (nominal, underLoad, charging, degraded) return full SystemSnapshots, and their CPU, memory,
 * GPU, disk, power, thermal and process fields are compared against tables listed in the same
 * order as kValueScenarios. Parametric builders such as cpu, memory, disk, gpu and thermal are
 * probed at their threshold boundaries and with out-of-range fractions. Further cases cover the
 * failure states of degraded and pending, capture timestamps under VirtualTime, and the extra
 * field in fullyPopulated.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Fixtures/SnapshotFixtures.h"

namespace corvane {
namespace {

namespace fx = SnapshotFixtures;

// The published values are rounded to four decimals.
constexpr double kFourDecimals = 5e-5;

// Pairs a label for SCOPED_TRACE with the builder that makes that scenario's snapshot.
struct Scenario {
    const char* name;
    SystemSnapshot (*make)();
};
// Tables below are indexed by position in this array. Tables with three rows cover only nominal,
// underLoad and charging.
const Scenario kValueScenarios[] = {
    {"nominal", fx::nominal}, {"underLoad", fx::underLoad}, {"charging", fx::charging}, {"degraded", fx::degraded}};

TEST(SnapshotFixturesTest, ReferenceDate) {
    // referenceDate is checked both as Unix seconds and as a duration since the epoch, so the two
    // conversions must agree.
    EXPECT_EQ(unixSeconds(fx::referenceDate()), 1'767'225'600);
    EXPECT_EQ(fx::referenceDate().time_since_epoch(), std::chrono::seconds(1'767'225'600));
}

TEST(SnapshotFixturesTest, CPUValues) {
    struct Case {
        double user, system, idle, one, five, fifteen, performance, efficiency;
    };
    // In every row user + system + idle = 1, and busy time splits 0.62/0.38. For example, nominal
    // is 0.34 busy, which gives user 0.2108 and system 0.1292.
    const Case cases[] = {
        {0.2108, 0.1292, 0.66, 3.74, 2.856, 2.074, 0.3808, 0.2516},
        {0.6014, 0.3686, 0.03, 10.67, 8.148, 5.917, 1, 0.7178},
        {0.1302, 0.0798, 0.79, 2.31, 1.764, 1.281, 0.2352, 0.1554},
        {0.0744, 0.0456, 0.88, 1.32, 1.008, 0.732, 0.1344, 0.0888},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(kValueScenarios[i].name);
        const auto& c = cases[i];
        const SystemSnapshot s = kValueScenarios[i].make();
        ASSERT_TRUE(s.cpu.isAvailable());
        const CPUSnapshot& cpu = *s.cpu.value();
        EXPECT_NEAR(cpu.total.user, c.user, kFourDecimals);
        EXPECT_NEAR(cpu.total.system, c.system, kFourDecimals);
        EXPECT_NEAR(cpu.total.idle, c.idle, kFourDecimals);
        EXPECT_EQ(cpu.total.nice, 0);
        EXPECT_NEAR(cpu.loadAverage.one, c.one, kFourDecimals);
        EXPECT_NEAR(cpu.loadAverage.five, c.five, kFourDecimals);
        EXPECT_NEAR(cpu.loadAverage.fifteen, c.fifteen, kFourDecimals);
        EXPECT_NEAR(*cpu.performanceBusy, c.performance, kFourDecimals);
        EXPECT_NEAR(*cpu.efficiencyBusy, c.efficiency, kFourDecimals);
        EXPECT_EQ(cpu.processCount, 648);
        EXPECT_EQ(cpu.threadCount, 2314);
        ASSERT_EQ(cpu.perCore.size(), 11u);
        ASSERT_EQ(cpu.coreKinds.size(), 11u);
        // The first six cores are efficiency cores and the remaining five are performance cores.
        for (std::size_t k = 0; k < 11; ++k)
            EXPECT_EQ(cpu.coreKinds[k], k < 6 ? CoreKind::efficiency : CoreKind::performance) << k;
    }
}

// Each core's busy share is 0.97 times its factor, clamped at 1. Factor 1.14 gives 1.1058, which
// clamps to 1 with idle 0. Only factors above about 1.031 saturate, which is five of the eleven.
TEST(SnapshotFixturesTest, FullyBusyCoresAtNinetySevenPercent) {
    const CPUSnapshot cpu = fx::cpu(0.97);
    const double factors[] = {0.82, 1.14, 0.71, 1.28, 0.94, 1.06, 0.88, 1.21, 0.77, 1.09, 0.98};
    int saturated = 0;
    for (std::size_t k = 0; k < 11; ++k) {
        const CPULoad& core = cpu.perCore[k];
        const double c = std::min(0.97 * factors[k], 1.0);
        EXPECT_DOUBLE_EQ(core.user, c * 0.62) << k;
        EXPECT_DOUBLE_EQ(core.system, c * 0.38) << k;
        EXPECT_DOUBLE_EQ(core.idle, 1 - c) << k;
        if (factors[k] > 1.03) {
            EXPECT_EQ(core.idle, 0) << k;
            ++saturated;
        }
    }
    EXPECT_EQ(saturated, 5);
    EXPECT_EQ(cpu.performanceBusy, 1.0);
}

TEST(SnapshotFixturesTest, MemoryValues) {
    struct Case {
        uint64_t used, app, wired, compressed, cached, free, swapUsed;
        MemoryPressureLevel level;
        double pageIns, pageOuts, swapIns, swapOuts, compressions, decompressions;
    };
    // Each row keeps used + cached + free = total and app + wired + compressed = used. In nominal,
    // 5,067,631,913 + 1,982,986,400 + 3,965,972,801 = 11,016,591,114.
    const Case cases[] = {
        {11'016'591'114, 5'067'631'913, 1'982'986'400, 3'965'972'801, 4'321'596'093, 3'989'165'625, 618'475'290,
         MemoryPressureLevel::normal, 268.8, 38.4, 0, 0, 195.2, 137.6},
        {18'167'711'662, 8'357'147'365, 3'270'188'099, 6'540'376'198, 603'013'408, 556'627'762, 1'700'807'049,
         MemoryPressureLevel::critical, 739.2, 105.6, 39.6, 15.84, 536.8, 378.4},
        {9'277'129'359, 4'267'479'506, 1'669'883'284, 3'339'766'569, 5'226'116'205, 4'824'107'268, 502'511'173,
         MemoryPressureLevel::normal, 218.4, 31.2, 0, 0, 158.6, 111.8},
        {7'924'214'661, 3'645'138'746, 1'426'358'638, 2'852'717'277, 5'929'631'848, 5'473'506'323, 386'547'056,
         MemoryPressureLevel::normal, 168, 24, 0, 0, 122, 86},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(kValueScenarios[i].name);
        const auto& c = cases[i];
        const SystemSnapshot s = kValueScenarios[i].make();
        ASSERT_TRUE(s.memory.isAvailable());
        const MemorySnapshot& m = *s.memory.value();
        // Total memory and total swap are the same in every scenario.
        EXPECT_EQ(m.totalBytes, 19'327'352'832u);
        EXPECT_EQ(m.usedBytes, c.used);
        EXPECT_EQ(m.appBytes, c.app);
        EXPECT_EQ(m.wiredBytes, c.wired);
        EXPECT_EQ(m.compressedBytes, c.compressed);
        EXPECT_EQ(m.cachedBytes, c.cached);
        EXPECT_EQ(m.freeBytes, c.free);
        EXPECT_EQ(m.swapUsedBytes, c.swapUsed);
        EXPECT_EQ(m.swapTotalBytes, 3'221'225'472u);
        EXPECT_EQ(m.memoryPressure, c.level);
        EXPECT_NEAR(m.pageInsPerSecond, c.pageIns, kFourDecimals);
        EXPECT_NEAR(m.pageOutsPerSecond, c.pageOuts, kFourDecimals);
        EXPECT_NEAR(m.swapInsPerSecond, c.swapIns, kFourDecimals);
        EXPECT_NEAR(m.swapOutsPerSecond, c.swapOuts, kFourDecimals);
        EXPECT_NEAR(m.compressionsPerSecond, c.compressions, kFourDecimals);
        EXPECT_NEAR(m.decompressionsPerSecond, c.decompressions, kFourDecimals);
    }
}

TEST(SnapshotFixturesTest, MemoryPressureBoundaries) {
    struct Case {
        double pressure;
        MemoryPressureLevel level;
        bool swaps;
    };
    // The level is normal up to 0.6, warning from 0.61 through 0.8, and critical from 0.81. Swap
    // traffic starts only above 0.7.
    const Case cases[] = {
        {0.6, MemoryPressureLevel::normal, false},   {0.61, MemoryPressureLevel::warning, false},
        {0.7, MemoryPressureLevel::warning, false},  {0.71, MemoryPressureLevel::warning, true},
        {0.8, MemoryPressureLevel::warning, true},   {0.81, MemoryPressureLevel::critical, true},
    };
    for (const auto& c : cases) {
        const MemorySnapshot m = fx::memory(0.5, c.pressure);
        EXPECT_EQ(m.memoryPressure, c.level) << c.pressure;
        // The pressure fraction is compared exactly, so it must be stored as passed.
        EXPECT_EQ(m.pressureFraction, c.pressure);
        EXPECT_EQ(m.swapInsPerSecond > 0, c.swaps) << c.pressure;
        EXPECT_EQ(m.swapOutsPerSecond > 0, c.swaps) << c.pressure;
    }
}

TEST(SnapshotFixturesTest, GPUAndDiskValues) {
    struct Case {
        std::optional<uint64_t> vramUsed;
        uint64_t rootFree, rootAvailable;
        double readOps, writeOps;
    };
    // The degraded row has no VRAM value, which skips the GPU checks. In every row, available
    // exceeds free by exactly the 42,000,000,000 purgeable bytes.
    const Case cases[] = {
        {1'055'273'464, 143'371'590'737, 185'371'590'737, 128.1738, 18.3105},
        {5'804'004'055, 14'831'543'869, 56'831'543'869, 14'343.2617, 7'812.5},
        {410'384'125, 143'371'590'737, 185'371'590'737, 32.0435, 7.3242},
        {std::nullopt, 331'237'813'084, 373'237'813'084, 0, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(kValueScenarios[i].name);
        const auto& c = cases[i];
        const SystemSnapshot s = kValueScenarios[i].make();
        if (c.vramUsed) {
            ASSERT_TRUE(s.gpu.isAvailable());
            const GPUDevice device = *s.gpu.value()->primary();
            EXPECT_EQ(device.vramUsedBytes, *c.vramUsed);
            EXPECT_EQ(device.vramTotalBytes, 13'958'643'712u);
            EXPECT_EQ(device.name, "Apple M3 Pro");
        }
        ASSERT_TRUE(s.disk.isAvailable());
        const DiskSnapshot& disk = *s.disk.value();
        ASSERT_EQ(disk.volumes.size(), 2u);
        // Dereferenced only after the size assertion confirms both volumes exist.
        const VolumeInfo root = *disk.rootVolume();
        EXPECT_EQ(root.id, "root");
        EXPECT_EQ(root.freeBytes, c.rootFree);
        EXPECT_EQ(root.availableBytes, c.rootAvailable);
        EXPECT_EQ(root.purgeableBytes, 42'000'000'000u);
        EXPECT_NEAR(disk.readOpsPerSecond, c.readOps, kFourDecimals);
        EXPECT_NEAR(disk.writeOpsPerSecond, c.writeOps, kFourDecimals);
        EXPECT_EQ(disk.volumes[1].name, "Backup");
        EXPECT_TRUE(disk.volumes[1].isEjectable);
    }
}

TEST(SnapshotFixturesTest, PowerValues) {
    struct Case {
        std::optional<double> timeToEmpty, timeToFull;
        double amperage, batteryWatts;
        int64_t currentCapacity;
        bool charging;
    };
    // Rows cover nominal, underLoad and charging. The degraded power is checked in
    // DesktopPowerHasNoBattery. Only the charging row has a time to full and positive amperage and
    // wattage.
    const Case cases[] = {
        {21'432, std::nullopt, -923, -11.7, 4'369, false},
        {4'296, std::nullopt, -923, -11.7, 459, false},
        {std::nullopt, 2'820, 1'840, 23.4, 1'954, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(kValueScenarios[i].name);
        const auto& c = cases[i];
        const SystemSnapshot s = kValueScenarios[i].make();
        ASSERT_TRUE(s.power.isAvailable());
        const PowerSnapshot& p = *s.power.value();
        EXPECT_TRUE(p.hasBattery);
        // ASSERT rather than EXPECT, so the dereference on the next lines runs only when both
        // values are present.
        ASSERT_EQ(p.timeToEmpty.has_value(), c.timeToEmpty.has_value());
        if (c.timeToEmpty) {
            EXPECT_NEAR(*p.timeToEmpty, *c.timeToEmpty, kFourDecimals);
        }
        // std::optional equality also checks that the non-charging rows have no time to full.
        EXPECT_EQ(p.timeToFull, c.timeToFull);
        EXPECT_EQ(p.amperage, c.amperage);
        EXPECT_EQ(p.batteryWatts, c.batteryWatts);
        EXPECT_EQ(p.currentCapacitymAh, c.currentCapacity);
        EXPECT_EQ(p.isCharging, c.charging);
        EXPECT_EQ(p.isPluggedIn, c.charging);
        EXPECT_EQ(p.adapterWatts.has_value(), c.charging);
        EXPECT_EQ(p.systemWatts, std::nullopt);
        ASSERT_EQ(p.accessories.size(), 2u);
        EXPECT_EQ(p.accessories[0].parts.size(), 3u);
        EXPECT_EQ(p.accessories[1].isCharging, c.charging);  // the mouse charges with the battery
    }
    EXPECT_EQ(fx::charging().power.value()->adapterName, "96W USB-C Power Adapter");
}

TEST(SnapshotFixturesTest, DesktopPowerHasNoBattery) {
    const PowerSnapshot p = fx::desktopPower();
    PowerSnapshot expected;
    expected.hasBattery = false;
    expected.isPluggedIn = true;
    expected.adapterWatts = 143;
    expected.adapterName = "143W USB-C Power Adapter";
    // This is whole-struct equality, so every field not set above must match a default-constructed
    // PowerSnapshot.
    EXPECT_EQ(p, expected);
    const SystemSnapshot degraded = fx::degraded();
    ASSERT_TRUE(degraded.power.isAvailable());
    EXPECT_EQ(*degraded.power.value(), expected);
}

TEST(SnapshotFixturesTest, ThermalValues) {
    struct Case {
        ThermalPressure pressure;
        double sensors[6];
        double left, right;
    };
    // Sensor 4 stays at 30.5 in every row while the others shift together, for example +47 from
    // nominal to underLoad. The right fan always runs at 0.97 of the left, so 1,820 × 0.97 =
    // 1,765.4.
    const Case cases[] = {
        {ThermalPressure::nominal, {52, 46, 43, 30, 30.5, 38}, 1'820, 1'765.4},
        {ThermalPressure::serious, {99, 93, 90, 77, 30.5, 85}, 6'400, 6'208},
        {ThermalPressure::nominal, {47, 41, 38, 25, 30.5, 33}, 1'460, 1'416.2},
    };
    const char* ids[] = {"Tp0C", "Tp1C", "Tg0f", "Ts0S", "TB0T", "TN0S"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(kValueScenarios[i].name);
        const auto& c = cases[i];
        const SystemSnapshot s = kValueScenarios[i].make();
        ASSERT_TRUE(s.thermal.isAvailable());
        const ThermalSnapshot& t = *s.thermal.value();
        EXPECT_EQ(t.pressure, c.pressure);
        ASSERT_EQ(t.sensors.size(), 6u);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(t.sensors[k].id, ids[k]);
            EXPECT_NEAR(t.sensors[k].celsius, c.sensors[k], kFourDecimals) << ids[k];
        }
        // The CPU and GPU temperatures are exact copies of sensors 0 and 2.
        EXPECT_EQ(t.cpuCelsius, c.sensors[0]);
        EXPECT_EQ(t.gpuCelsius, c.sensors[2]);
        ASSERT_EQ(t.fans.size(), 2u);
        EXPECT_NEAR(t.fans[0].currentRPM, c.left, kFourDecimals);
        EXPECT_NEAR(t.fans[1].currentRPM, c.right, kFourDecimals);
        EXPECT_EQ(t.fans[1].maxRPM, 6800);
    }
    struct Boundary {
        double celsius;
        ThermalPressure pressure;
    };
    // Pressure is nominal up to 80, fair from 80.5 through 95, and serious above that.
    const Boundary boundaries[] = {{80, ThermalPressure::nominal}, {80.5, ThermalPressure::fair},
                                   {95, ThermalPressure::fair}, {95.5, ThermalPressure::serious},
                                   {200, ThermalPressure::serious}};
    for (const auto& b : boundaries) EXPECT_EQ(fx::thermal(b.celsius, 0).pressure, b.pressure) << b.celsius;
}

TEST(SnapshotFixturesTest, ProcessValues) {
    // Each row is a top value scaled by fixed ratios 0.42, 0.31, 0.24, 0.19, 0.08 and 0.05. For
    // example, 46.2 × 0.42 = 19.404.
    const double shares[3][7] = {
        {46.2, 19.404, 14.322, 11.088, 8.778, 3.696, 2.31},
        {412.6, 173.292, 127.906, 99.024, 78.394, 33.008, 20.63},
        {18.4, 7.728, 5.704, 4.416, 3.496, 1.472, 0.92},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kValueScenarios[i].name);
        const SystemSnapshot s = kValueScenarios[i].make();
        ASSERT_TRUE(s.processes.isAvailable());
        const ProcessSnapshot& p = *s.processes.value();
        EXPECT_EQ(p.totalProcessCount, 648);
        EXPECT_EQ(p.totalThreadCount, 2314);
        ASSERT_EQ(p.processes.size(), 7u);
        for (std::size_t k = 0; k < 7; ++k) {
            const ProcessRow& row = p.processes[k];
            EXPECT_NEAR(row.cpuPercent, shares[i][k], kFourDecimals) << k;
            // PIDs step by 137 from 420, so k = 2 gives 694.
            EXPECT_EQ(row.pid, static_cast<int32_t>(420 + 137 * k));
            EXPECT_EQ(row.parentPID, 1);
            EXPECT_EQ(row.executablePath, "/Applications/" + row.name + ".app");
            EXPECT_EQ(row.userName, "elsin");
            EXPECT_EQ(row.startTime, fx::referenceDate() - std::chrono::hours(1));
        }
        EXPECT_EQ(p.processes[0].name, "Xcode");
        EXPECT_EQ(p.processes[4].name, fx::compilerProcessName);
        EXPECT_EQ(p.processes[6].memoryBytes, 186'646'528u);
    }
}

TEST(SnapshotFixturesTest, SampleMachine) {
    const SystemInfoSnapshot s = fx::system();
    EXPECT_EQ(s.computerName, "Elsin's MacBook Pro");
    EXPECT_EQ(s.modelName, "MacBook Pro (14-inch, Nov 2023)");
    EXPECT_FALSE(s.hostName.empty());
    EXPECT_EQ(s.uptime, 372'060);
    // Boot time must equal the reference date minus the uptime.
    EXPECT_EQ(s.bootTime, fx::referenceDate() - std::chrono::seconds(372'060));
    EXPECT_EQ(s.performanceCores + s.efficiencyCores, s.logicalCores);
    // The machine's total memory must match the memory builder's fixed total.
    EXPECT_EQ(s.totalMemoryBytes, fx::memory(0, 0).totalBytes);
    EXPECT_EQ(s.gpuCoreCount, 14);
}

TEST(SnapshotFixturesTest, DegradedAndPendingFailures) {
    const SystemSnapshot d = fx::degraded();
    EXPECT_EQ(*d.gpu.failure(), MetricFailure::unsupported("No GPU utilisation source on this computer"));
    EXPECT_EQ(*d.network.failure(), MetricFailure::failed("No active network interface"));
    EXPECT_EQ(*d.thermal.failure(), MetricFailure::unsupported("no temperature sensors or fans under /sys/class/hwmon"));
    EXPECT_EQ(*d.processes.failure(), MetricFailure::denied("Process information requires additional permission"));
    // The four metrics without a failure must still be available, and power stays available
    // without a battery.
    EXPECT_TRUE(d.cpu.isAvailable() && d.memory.isAvailable() && d.disk.isAvailable() && d.system.isAvailable());
    EXPECT_FALSE(d.power.value()->hasBattery);

    const SystemSnapshot p = fx::pending();
    const MetricFailure pending = MetricFailure::pending();
    // Every metric of pending must carry the pending failure. ASSERT_NE guards the dereference
    // that follows.
    for (const MetricFailure* f : {p.cpu.failure(), p.memory.failure(), p.gpu.failure(), p.network.failure(),
                                   p.disk.failure(), p.power.failure(), p.thermal.failure(),
                                   p.processes.failure(), p.system.failure()}) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(*f, pending);
    }
}

TEST(SnapshotFixturesTest, CaptureTimes) {
    // The test expects the value builders to take capturedAt from referenceDate but
    // capturedInstant from this virtual clock. pending instead takes its wall time from the clock.
    VirtualTime time(dateFromUnixSeconds(1'800'000'000));
    for (const auto& s : kValueScenarios) {
        const SystemSnapshot snapshot = s.make();
        EXPECT_EQ(snapshot.capturedAt, fx::referenceDate()) << s.name;
        EXPECT_EQ(snapshot.capturedInstant, time.now()) << s.name;
        EXPECT_FALSE(snapshot.processesSampled);
    }
    EXPECT_EQ(fx::pending().capturedAt, time.wallNow());
    EXPECT_EQ(fx::pending().capturedInstant, time.now());

    // Two reads differ only in the monotonic instant.
    SystemSnapshot first = fx::nominal();
    // Advancing the clock changes only capturedInstant, which is why copying it across makes the
    // two snapshots equal.
    time.advance(5);
    const SystemSnapshot second = fx::nominal();
    EXPECT_NE(first, second);
    first.capturedInstant = second.capturedInstant;
    EXPECT_EQ(first, second);
}

TEST(SnapshotFixturesTest, FullyPopulatedAddsSystemPowerOnly) {
    VirtualTime time;
    SystemSnapshot full = fx::fullyPopulated();
    EXPECT_EQ(full.power.value()->systemWatts, 18.4);
    full.power.value()->systemWatts.reset();
    // With systemWatts removed, fullyPopulated must equal nominal field for field.
    EXPECT_EQ(full, fx::nominal());
}

TEST(SnapshotFixturesTest, BuildersNeverWrapByteCounts) {
    // Negative, above-one, huge and NaN fractions must still give exact unsigned sums, with no
    // wraparound.
    for (double fraction : {-0.5, 1.5, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        const MemorySnapshot m = fx::memory(fraction, fraction);
        EXPECT_LE(m.usedBytes, m.totalBytes) << fraction;
        EXPECT_EQ(m.usedBytes + m.cachedBytes + m.freeBytes, m.totalBytes) << fraction;
        EXPECT_EQ(m.appBytes + m.wiredBytes + m.compressedBytes, m.usedBytes) << fraction;
        const VolumeInfo root = *fx::disk(0, 0, fraction).rootVolume();
        EXPECT_LE(root.freeBytes, root.totalBytes) << fraction;
    }
    // Out-of-range inputs clamp to zero: negative swap and VRAM usage, and free space when the
    // fraction is 1.
    EXPECT_EQ(fx::memory(-1, -1).swapUsedBytes, 0u);
    EXPECT_EQ(fx::gpu(-0.3).devices[0].vramUsedBytes, 0u);
    EXPECT_EQ(fx::memory(1, 0).freeBytes, 0u);
    EXPECT_EQ(fx::disk(0, 0, 1).rootVolume()->freeBytes, 0u);
}

}  // namespace
}  // namespace corvane
