/*
 * Tests for the derived properties of the system snapshot types: clamped loads and fractions, the
 * choice of a primary GPU and a root volume, exact raw-value parsing of the enumerations,
 * field-by-field equality and the one shared empty snapshot. Each test builds plain values, sets
 * the fields that matter and checks what the accessors derive from them.
 */
#include <gtest/gtest.h>

#include "CorvaneKit/Model/SystemSnapshot.h"

namespace corvane {
namespace {

// busy() adds every field but the third and clamps the sum to 0…1: 0.6 + 0.3 + 0.2 = 1.1 gives
// 1.0, -0.5 - 0.2 + 0 gives 0, and 0.1 + 0.2 + 0.1 gives 0.4, while the 0.6 in the third field is
// left out.
TEST(CPULoadTest, BusyIsClampedAndIgnoresIdle) {
    EXPECT_DOUBLE_EQ((CPULoad{0.6, 0.3, 0, 0.2}).busy(), 1.0);
    EXPECT_DOUBLE_EQ((CPULoad{-0.5, -0.2, 2, 0}).busy(), 0.0);
    EXPECT_DOUBLE_EQ(CPULoad::idleLoad().busy(), 0.0);
    EXPECT_DOUBLE_EQ((CPULoad{0.1, 0.2, 0.6, 0.1}).busy(), 0.4);
}

// Parsing is exact and case sensitive, so "Performance", "diskio" and "Wi-Fi" are rejected.
// Numeric raw values past the last case give nullopt, and the pressure levels compare in order of
// severity.
TEST(EnumerationsTest, RawValuesAreExactAndOrdered) {
    EXPECT_EQ(fromRawValue<CoreKind>("Performance"), std::nullopt);
    EXPECT_EQ(fromRawValue<CoreKind>("performance"), CoreKind::performance);
    EXPECT_EQ(shortLabel(CoreKind::efficiency), "E");
    EXPECT_EQ(shortLabel(CoreKind::unknown), "");
    EXPECT_EQ(memoryPressureLevelFromRawValue(3), std::nullopt);
    EXPECT_LT(MemoryPressureLevel::warning, MemoryPressureLevel::critical);
    EXPECT_EQ(label(MemoryPressureLevel::warning), "Warning");
    EXPECT_EQ(thermalPressureFromRawValue(4), std::nullopt);
    EXPECT_LT(ThermalPressure::fair, ThermalPressure::serious);
    EXPECT_EQ(label(ThermalPressure::critical), "Critical");
    EXPECT_EQ(fromRawValue<ProcessSortKey>("diskio"), std::nullopt);
    EXPECT_EQ(fromRawValue<ProcessSortKey>("diskIO"), ProcessSortKey::diskIO);
    EXPECT_EQ(label(ProcessSortKey::diskIO), "Disk");
    EXPECT_EQ(fromRawValue<ConnectionType>("Wi-Fi"), std::nullopt);
    EXPECT_EQ(fromRawValue<ConnectionType>("wifi"), ConnectionType::wifi);
    EXPECT_EQ(label(ConnectionType::none), "Offline");
    EXPECT_EQ(rawValue(SensorCategory::storage), "storage");
}

// A zero total gives 0 rather than a division by zero, and the fraction is not clamped: 150 used
// of 100 gives 1.5.
TEST(MemorySnapshotTest, UsedFraction) {
    MemorySnapshot m;
    EXPECT_EQ(m.usedFraction(), 0.0);
    m.totalBytes = 100;
    m.usedBytes = 150;
    EXPECT_DOUBLE_EQ(m.usedFraction(), 1.5);
}

// primary() is the device whose id matches primaryDeviceID and otherwise the first one, so an
// unknown id such as "9" falls back to "A"; with no devices it is empty.
TEST(GPUSnapshotTest, PrimaryDevice) {
    GPUSnapshot gpu;
    EXPECT_FALSE(gpu.primary().has_value());
    gpu.devices = {GPUDevice{.id = "1", .name = "A"}, GPUDevice{.id = "2", .name = "B"}};
    EXPECT_EQ(gpu.primary()->name, "A");
    gpu.primaryDeviceID = "2";
    EXPECT_EQ(gpu.primary()->name, "B");
    gpu.primaryDeviceID = "9";
    EXPECT_EQ(gpu.primary()->name, "A");
    EXPECT_EQ(gpu.devices[0].memoryLabel(), "VRAM");
    gpu.devices[0].hasUnifiedMemory = true;
    EXPECT_EQ(gpu.devices[0].memoryLabel(), "Memory");
}

// Quality runs linearly from -100 dBm (0) to -50 dBm (1) and is clamped: -75 is halfway at 0.5,
// -101 stays 0 and -30 stays 1. Without an RSSI there is no quality.
TEST(WiFiInfoTest, SignalQuality) {
    const std::pair<int64_t, double> cases[] = {{-100, 0}, {-101, 0}, {-75, 0.5}, {-50, 1}, {-30, 1}};
    for (const auto& [rssi, quality] : cases) {
        WiFiInfo w;
        w.rssi = rssi;
        EXPECT_DOUBLE_EQ(*w.signalQuality(), quality) << rssi;
    }
    EXPECT_FALSE(WiFiInfo{}.signalQuality().has_value());
}

// Used space is total minus free, floored at zero, so 120 free of 100 gives 0 rather than an
// unsigned wrap. With 100 total and 20 free, 80 is used whatever the purgeable amount, giving 0.8;
// a zero total gives 0.
TEST(VolumeInfoTest, UsedBytesAndFraction) {
    struct Case {
        uint64_t total, free, purgeable, used;
        double fraction;
    };
    const Case cases[] = {{100, 120, 0, 0, 0}, {0, 0, 0, 0, 0}, {100, 20, 30, 80, 0.8}};
    for (const auto& c : cases) {
        VolumeInfo v{.id = "x", .name = "x", .path = "/", .totalBytes = c.total, .freeBytes = c.free,
                     .availableBytes = c.free + c.purgeable, .purgeableBytes = c.purgeable};
        EXPECT_EQ(v.usedBytes(), c.used);
        EXPECT_DOUBLE_EQ(v.usedFraction(), c.fraction);
    }
}

// The first volume flagged as root wins in list order, so "c" is never chosen while "b" comes
// before it.
TEST(DiskSnapshotTest, RootVolumeIsTheFirstRoot) {
    DiskSnapshot disk;
    EXPECT_FALSE(disk.rootVolume().has_value());
    disk.volumes = {VolumeInfo{.id = "a"}, VolumeInfo{.id = "b", .isRoot = true}, VolumeInfo{.id = "c", .isRoot = true}};
    EXPECT_EQ(disk.rootVolume()->id, "b");
}

// The fraction is (current - min) / (max - min), clamped to 0…1: (1200 - 1000) / 4000 = 0.05.
// Equal bounds or a missing bound give no fraction, so there is no division by zero.
TEST(FanInfoTest, LoadFraction) {
    struct Case {
        double current;
        std::optional<double> min, max, expected;
    };
    const Case cases[] = {
        {1200, 1000, 5000, 0.05}, {900, 1000, 5000, 0.0}, {6000, 1000, 5000, 1.0},
        {1200, 1000, 1000, std::nullopt}, {1200, std::nullopt, 5000, std::nullopt}, {1200, 1000, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        FanInfo fan{.id = 0, .name = "Fan 1", .currentRPM = c.current, .minRPM = c.min, .maxRPM = c.max};
        if (c.expected) {
            ASSERT_TRUE(fan.loadFraction().has_value());
            EXPECT_DOUBLE_EQ(*fan.loadFraction(), *c.expected);
        } else {
            EXPECT_FALSE(fan.loadFraction().has_value());
        }
    }
}

// Equality compares every field, including startTime and the text inside a failure, while id()
// stays the same when only startTime differs. A default power snapshot describes a machine with no
// battery that is plugged in.
TEST(SnapshotEqualityTest, FieldByField) {
    ProcessRow a{.pid = 5, .name = "x"};
    ProcessRow b = a;
    b.startTime = Date{} + std::chrono::seconds(1);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());

    NetworkSnapshot n1, n2;
    n1.publicIP = MetricFailure::failed("timeout");
    n2.publicIP = MetricFailure::failed("refused");
    EXPECT_NE(n1, n2);

    PowerSnapshot desktop;
    EXPECT_FALSE(desktop.hasBattery);
    EXPECT_TRUE(desktop.isPluggedIn);
    EXPECT_FALSE(desktop.percentage.has_value());
}

// empty() hands out the same object each time, with every metric pending. Equality includes
// capturedInstant, so even a 1 ns shift makes a copy unequal.
TEST(SystemSnapshotTest, EmptyIsOneSharedPendingValue) {
    const auto& first = SystemSnapshot::empty();
    const auto& second = SystemSnapshot::empty();
    EXPECT_EQ(first, second);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.cpu, MetricState<CPUSnapshot>::pending());
    EXPECT_EQ(first.system, MetricState<SystemInfoSnapshot>::pending());
    EXPECT_FALSE(first.processesSampled);

    SystemSnapshot other = first;
    other.capturedInstant += std::chrono::nanoseconds(1);
    EXPECT_NE(first, other);
}

}  // namespace
}  // namespace corvane
