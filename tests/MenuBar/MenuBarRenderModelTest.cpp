/*
 * Tests how a readout's settings, the latest system snapshot and the metric history become the
 * render items and the whole menu bar model. The fixture renders one config at a time through a
 * formatter, settings and history that individual tests change before rendering. readings() gives
 * a known value for every metric family, and each test spoils or varies the one part it checks.
 * Further groups check the unavailable form, battery flags, two-line network and disk readouts,
 * recent-activity detection, captions, series normalisation, model assembly, the drawn-parts
 * reduction and tints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"

namespace corvane {
namespace {

using M = MenuBarMetric;
using S = MenuBarDisplayStyle;

// Each config gets a fresh random id, so items from repeated calls never compare equal by id.
MenuBarItemConfig config(M metric, S style = S::text, bool showsCaption = true) {
    return MenuBarItemConfig{UUID::random(), metric, style, true, showsCaption};
}

// A snapshot with a known reading in every family.
SystemSnapshot readings() {
    // The CPU reading sums to 0.25 + 0.125 + 0.005 = 0.38; the 0.5 field is left out of usage.
    SystemSnapshot s;
    s.cpu = CPUSnapshot{.total = CPULoad{0.25, 0.125, 0.5, 0.005}};
    s.memory = MemorySnapshot{.totalBytes = 1000, .usedBytes = 640, .pressureFraction = 0.315};
    // The primary device is the second one, so its 7% must win over the first device's 50%.
    GPUSnapshot gpu;
    gpu.devices = {GPUDevice{.id = "1", .name = "first", .utilization = 0.5},
                   GPUDevice{.id = "2", .name = "second", .utilization = 0.07}};
    gpu.primaryDeviceID = "2";
    s.gpu = gpu;
    s.network = NetworkSnapshot{.uploadBytesPerSecond = 340'000, .downloadBytesPerSecond = 2'400'000,
                                .connectionType = ConnectionType::wifi};
    // The first volume is not the root one, so disk free has to pick the root volume rather than
    // the first.
    DiskSnapshot disk;
    disk.volumes = {VolumeInfo{.id = "data", .availableBytes = 1, .isRoot = false},
                    VolumeInfo{.id = "root", .availableBytes = 123'400'000'000, .isRoot = true}};
    disk.readBytesPerSecond = 8'400'000;
    disk.writeBytesPerSecond = 1'200'000;
    s.disk = disk;
    s.power = PowerSnapshot{.hasBattery = true, .percentage = 76, .isCharging = false, .timeToEmpty = 3 * 3600 + 25 * 60,
                            .timeToFull = 600, .systemWatts = 12.34};
    // The second fan is unnamed and nearly still, so the fan readout must come from the first.
    s.thermal = ThermalSnapshot{.fans = {FanInfo{.name = "Fan 1", .currentRPM = 1820}, FanInfo{.currentRPM = 9}},
                                .cpuCelsius = 52.4};
    s.system = SystemInfoSnapshot{.uptime = 3 * 86400 + 7200};
    return s;
}

// 30 samples per series at a 2-second interval, with nothing recorded.
MetricHistory emptyHistory() { return MetricHistory(30, 2); }

struct ModelFixture : ::testing::Test {
    Settings settings;
    MetricFormatter formatter;
    MetricHistory history = emptyHistory();

    // Renders with the fixture's current formatter, history and settings, so changes made to them
    // earlier in a test apply.
    MenuBarItemRender render(const MenuBarItemConfig& c, const SystemSnapshot& s) const {
        return MenuBarRenderModel::render(c, s, history, formatter, settings);
    }
};

// ---- Readings, texts, labels and levels of every single-line metric.

TEST_F(ModelFixture, EachSingleLineMetricFormatsItsReading) {
    struct Case {
        M metric;
        std::string value;
        std::string label;
        std::optional<double> level;
        std::optional<std::string> caption;
        std::string symbol;
    };
    // Memory pressure 0.315 is shown rounded as "32%" while its level stays exact. Only percentage
    // metrics carry a level.
    const Case cases[] = {
        {M::cpuUsage, "38%", "CPU 38%", 0.38, "CPU", "cpu"},
        {M::cpuTemperature, "52°C", "CPU temperature 52°C", {}, "TEMP", "thermometer.medium"},
        {M::memoryUsage, "64%", "Memory 64%", 0.64, "MEM", "memorychip"},
        {M::memoryPressure, "32%", "Memory pressure 32%", 0.315, "PRESS", "memorychip"},
        // The primary device (the second one), not the first.
        {M::gpuUsage, "7%", "GPU 7%", 0.07, "GPU", "cube.transparent"},
        {M::networkUpload, formatter.networkRate(340'000), "Network upload " + formatter.networkRate(340'000), {},
         "NET ↑", "network"},
        {M::networkDownload, formatter.networkRate(2'400'000),
         "Network download " + formatter.networkRate(2'400'000), {}, "NET ↓", "network"},
        // The root volume's available bytes, not the first volume's.
        {M::diskFree, formatter.storage(123'400'000'000), "Disk free " + formatter.storage(123'400'000'000), {},
         "FREE", "internaldrive"},
        {M::battery, "76%", "Battery 76%", {}, "BATT", "battery.100"},
        // Not charging: the time to empty.
        {M::batteryTime, formatter.duration(3 * 3600 + 25 * 60),
         "Battery time " + formatter.duration(3 * 3600 + 25 * 60), {}, "LEFT", "battery.100"},
        {M::systemPower, "12.3 W", "System power 12.3 W", {}, "PWR", "bolt"},
        // The first fan.
        {M::fanSpeed, formatter.rpm(1820), "Fan " + formatter.rpm(1820), {}, "FAN", "fan"},
        {M::uptime, formatter.compactUptime(3 * 86400 + 7200), "Uptime " + formatter.compactUptime(3 * 86400 + 7200),
         {}, "UP", "clock"},
    };
    const auto snapshot = readings();
    for (const auto& c : cases) {
        // label() gives the metric's display name, which also starts the accessibility labels.
        SCOPED_TRACE(std::string(label(c.metric)));
        const auto cfg = config(c.metric);
        const auto item = render(cfg, snapshot);
        EXPECT_EQ(item.id, cfg.id);
        EXPECT_EQ(item.style, S::text);
        EXPECT_FALSE(item.isUnavailable);
        EXPECT_EQ(item.primary.valueText, c.value);
        // Every readout's widest sample comes from the formatter, so a fixed-width slot is sized
        // the same for any reading.
        EXPECT_EQ(item.primary.widestText, formatter.widestSample(c.metric));
        EXPECT_FALSE(item.primary.glyph);
        EXPECT_FALSE(item.secondary);
        EXPECT_EQ(item.accessibilityLabel, c.label);
        ASSERT_EQ(item.level.has_value(), c.level.has_value());
        if (c.level) {
            EXPECT_NEAR(*item.level, *c.level, 1e-12);
        }
        EXPECT_EQ(item.caption, c.caption);
        EXPECT_EQ(item.symbolName, c.symbol);
        EXPECT_FALSE(item.networkStatus);
        // The battery metric is left out of the charge checks here.
        if (c.metric != M::battery) {
            EXPECT_FALSE(item.batteryCharge);
            EXPECT_FALSE(item.batteryValueText);
        }
        EXPECT_FALSE(item.tint);
    }
}

TEST_F(ModelFixture, CPUSumIsCappedAtOneAndRaisedToZero) {
    struct Case {
        CPULoad load;
        std::string value;
        double level;
    };
    // First case: 0.7 + 0.5 + 0.1 = 1.3, capped to 1. Second: -0.5 + 0.1 + 0 = -0.4, raised to 0.
    // Third: only the excluded field is set, so usage reads 0.
    const Case cases[] = {
        {CPULoad{0.7, 0.5, 0, 0.1}, "100%", 1},
        {CPULoad{-0.5, 0.1, 1, 0}, "0%", 0},
        {CPULoad{0, 0, 1, 0}, "0%", 0},
    };
    for (const auto& c : cases) {
        auto snapshot = readings();
        snapshot.cpu = CPUSnapshot{.total = c.load};
        // Both text and bar styles must agree on the value and the level.
        for (const auto style : {S::text, S::bar}) {
            const auto item = render(config(M::cpuUsage, style), snapshot);
            EXPECT_EQ(item.primary.valueText, c.value);
            ASSERT_TRUE(item.level);
            EXPECT_EQ(*item.level, c.level);
        }
    }
}

TEST_F(ModelFixture, MemoryWithNoTotalReadsZeroAndPercentSignFollowsTheSettings) {
    auto snapshot = readings();
    // With no total the fraction would divide by zero. The readout reads 0% with level 0 instead.
    snapshot.memory = MemorySnapshot{.totalBytes = 0, .usedBytes = 5};
    auto item = render(config(M::memoryUsage), snapshot);
    EXPECT_EQ(item.primary.valueText, "0%");
    EXPECT_EQ(item.level, 0.0);

    // Without the percent sign, both the value and its widest sample drop it: "38" and "100".
    formatter.showsPercentSign = false;
    item = render(config(M::cpuUsage), readings());
    EXPECT_EQ(item.primary.valueText, "38");
    EXPECT_EQ(item.primary.widestText, "100");
}

TEST_F(ModelFixture, BatteryTimeWhileChargingIsTheTimeToFull) {
    auto snapshot = readings();
    // While charging, battery time reads the 600-second time to full rather than the time to
    // empty.
    snapshot.power.value()->isCharging = true;
    const auto item = render(config(M::batteryTime), snapshot);
    EXPECT_EQ(item.primary.valueText, formatter.duration(600));
    // Charging with no time to full leaves nothing to show, so the readout is unavailable.
    snapshot.power.value()->timeToFull.reset();
    EXPECT_TRUE(render(config(M::batteryTime), snapshot).isUnavailable);
}

// ---- Readouts without a reading.

TEST_F(ModelFixture, FailedPendingAndMissingReadingsGiveTheUnavailableForm) {
    struct Case {
        const char* name;
        M metric;
        // Spoils one part of an otherwise complete snapshot.
        std::function<void(SystemSnapshot&)> spoil;
        std::optional<SeriesKey> seriesKey;  // the series it still carries
    };
    // One failure value shared by every case that needs a plain failure.
    const auto failed = MetricFailure::failed("broken");
    const Case cases[] = {
        {"cpu failed", M::cpuUsage, [&](auto& s) { s.cpu = failed; }, SeriesKey::cpuTotal},
        {"cpu pending", M::cpuUsage, [](auto& s) { s.cpu = MetricState<CPUSnapshot>::pending(); }, SeriesKey::cpuTotal},
        {"thermal failed", M::cpuTemperature, [&](auto& s) { s.thermal = failed; }, SeriesKey::cpuTemperature},
        {"no cpu temperature", M::cpuTemperature, [](auto& s) { s.thermal.value()->cpuCelsius.reset(); },
         SeriesKey::cpuTemperature},
        {"frequency always", M::cpuFrequency, [](auto&) {}, std::nullopt},
        {"memory unsupported", M::memoryUsage, [](auto& s) { s.memory = MetricFailure::unsupported("no"); },
         SeriesKey::memoryUsed},
        {"pressure denied", M::memoryPressure, [](auto& s) { s.memory = MetricFailure::denied("no"); },
         SeriesKey::memoryPressure},
        {"gpu failed", M::gpuUsage, [&](auto& s) { s.gpu = failed; }, SeriesKey::gpuUtilization},
        {"gpu without devices", M::gpuUsage, [](auto& s) { s.gpu = GPUSnapshot{}; }, SeriesKey::gpuUtilization},
        {"gpu without utilization", M::gpuUsage,
         [](auto& s) {
             for (auto& d : s.gpu.value()->devices) d.utilization.reset();
         },
         SeriesKey::gpuUtilization},
        {"upload failed", M::networkUpload, [&](auto& s) { s.network = failed; }, SeriesKey::networkUpload},
        {"download failed", M::networkDownload, [&](auto& s) { s.network = failed; }, SeriesKey::networkDownload},
        {"disk failed", M::diskFree, [&](auto& s) { s.disk = failed; }, std::nullopt},
        {"no root volume", M::diskFree, [](auto& s) { s.disk.value()->volumes.pop_back(); }, std::nullopt},
        {"power failed", M::battery, [&](auto& s) { s.power = failed; }, SeriesKey::batteryPercent},
        {"no percentage", M::battery, [](auto& s) { s.power = SnapshotFixtures::desktopPower(); },
         SeriesKey::batteryPercent},
        {"percentage not a number", M::battery,
         [](auto& s) { s.power.value()->percentage = std::numeric_limits<double>::quiet_NaN(); },
         SeriesKey::batteryPercent},
        {"no time to empty", M::batteryTime, [](auto& s) { s.power.value()->timeToEmpty.reset(); }, std::nullopt},
        {"no system power", M::systemPower, [](auto& s) { s.power.value()->systemWatts.reset(); },
         SeriesKey::systemWatts},
        {"no fan", M::fanSpeed, [](auto& s) { s.thermal.value()->fans.clear(); }, SeriesKey::fanRPM},
        {"system failed", M::uptime, [&](auto& s) { s.system = failed; }, std::nullopt},
    };
    // Two samples of every series, so a carried series is not empty.
    for (const auto key : allCases<SeriesKey>()) {
        history.record(key, 0.25);
        history.record(key, 0.5);
    }
    // Each spoiled metric is checked in every style it supports.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto snapshot = readings();
        c.spoil(snapshot);
        for (const auto style : supportedStyles(c.metric)) {
            const auto cfg = config(c.metric, style);
            const auto item = render(cfg, snapshot);
            EXPECT_TRUE(item.isUnavailable);
            // The unavailable form shows an em dash but keeps the widest sample, so the slot width
            // does not change.
            EXPECT_EQ(item.primary.valueText, "—");
            EXPECT_EQ(item.primary.widestText, formatter.widestSample(c.metric));
            EXPECT_EQ(item.accessibilityLabel, std::string(label(c.metric)) + " unavailable");
            EXPECT_FALSE(item.level);
            EXPECT_FALSE(item.batteryCharge);
            EXPECT_FALSE(item.batteryValueText);
            EXPECT_FALSE(item.isBatteryLow);
            EXPECT_FALSE(item.isBatteryCharging);
            // Caption and symbol stay as for a live reading, so only the value changes when a
            // reading fails.
            EXPECT_EQ(item.caption, MenuBarRenderModel::caption(cfg));
            EXPECT_EQ(item.symbolName, MenuBarRenderModel::symbolName(c.metric));
            // History is independent of the snapshot: metrics with a series key still carry both
            // recorded samples, and the others carry none.
            EXPECT_EQ(item.primary.series.size(), c.seriesKey ? 2u : 0u);
        }
    }
}

TEST_F(ModelFixture, FrequencyIsAlwaysUnavailableWithItsSample) {
    const auto item = render(config(M::cpuFrequency), readings());
    EXPECT_EQ(item.accessibilityLabel, "CPU Frequency unavailable");
    EXPECT_EQ(item.primary.widestText, "1000 MHz");
    EXPECT_EQ(item.symbolName, "cpu");
    EXPECT_EQ(item.caption, "FREQ");
    EXPECT_TRUE(item.primary.series.empty());
}

// ---- Battery.

TEST_F(ModelFixture, BatteryChargeFlagsAndText) {
    struct Case {
        double percent;
        bool charging;
        std::string value;
        std::string label;
        double charge;
        std::string inside;
        bool low;
    };
    // Low means 20 or below while not charging, judged on the raw percentage: 20.4 shows "20%" but
    // is not low. Charge is percent / 100 clamped to [0, 1], so 100.4 gives 1 and -3 gives 0. The
    // text inside the battery is the rounded number without a sign.
    const Case cases[] = {
        {20, false, "20%", "Battery 20%, low", 0.2, "20", true},
        {20, true, "20%", "Battery 20%, charging", 0.2, "20", false},
        {20.4, false, "20%", "Battery 20%", 0.204, "20", false},
        {100.4, false, "100%", "Battery 100%", 1, "100", false},
        {0, false, "0%", "Battery 0%, low", 0, "0", true},
        {-3, false, "0%", "Battery 0%, low", 0, "0", true},
        {84.5, true, "85%", "Battery 85%, charging", 0.845, "85", false},  // halves away from zero
        {76, false, "76%", "Battery 76%", 0.76, "76", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        auto snapshot = readings();
        snapshot.power.value()->percentage = c.percent;
        snapshot.power.value()->isCharging = c.charging;
        const auto item = render(config(M::battery, S::battery), snapshot);
        EXPECT_FALSE(item.isUnavailable);
        EXPECT_EQ(item.primary.valueText, c.value);
        EXPECT_EQ(item.accessibilityLabel, c.label);
        ASSERT_TRUE(item.batteryCharge);
        EXPECT_NEAR(*item.batteryCharge, c.charge, 1e-12);
        EXPECT_EQ(item.batteryValueText, c.inside);
        EXPECT_EQ(item.isBatteryCharging, c.charging);
        EXPECT_EQ(item.isBatteryLow, c.low);
        EXPECT_FALSE(item.caption);  // the battery style has none
    }
}

// ---- Two-line readouts.

TEST_F(ModelFixture, NetworkPairCarriesBothLinesStatusAndLabel) {
    // The primary line is download and the secondary is upload, with the rates formatted in their
    // compact form.
    const auto item = render(config(M::networkThroughput, S::text), readings());
    EXPECT_FALSE(item.isUnavailable);
    EXPECT_EQ(item.primary.glyph, "↓");
    EXPECT_EQ(item.primary.valueText, formatter.networkRate(2'400'000, true));
    ASSERT_TRUE(item.secondary);
    EXPECT_EQ(item.secondary->glyph, "↑");
    EXPECT_EQ(item.secondary->valueText, formatter.networkRate(340'000, true));
    EXPECT_EQ(item.primary.widestText, "1000MB");
    EXPECT_EQ(item.secondary->widestText, item.primary.widestText);
    EXPECT_EQ(item.accessibilityLabel, "Network down " + formatter.networkRate(2'400'000) + ", up " +
                                           formatter.networkRate(340'000));
    // The three flags read as online, receiving and sending, all true here with 2.4 MB/s down and
    // 340 kB/s up.
    EXPECT_EQ(item.networkStatus, (MenuBarItemRender::NetworkStatus{true, true, true}));
    EXPECT_FALSE(item.caption);
    EXPECT_FALSE(item.level);
    EXPECT_EQ(item.symbolName, "network");
}

TEST_F(ModelFixture, NetworkOfflineKeepsRatesWithStatusAllOff) {
    auto snapshot = readings();
    // With no connection, the rates are still shown but every status flag is off.
    snapshot.network.value()->connectionType = ConnectionType::none;
    const auto item = render(config(M::networkThroughput, S::statusDot), snapshot);
    EXPECT_FALSE(item.isUnavailable);
    EXPECT_EQ(item.primary.valueText, formatter.networkRate(2'400'000, true));
    EXPECT_EQ(item.accessibilityLabel, "Network offline");
    EXPECT_EQ(item.networkStatus, (MenuBarItemRender::NetworkStatus{false, false, false}));
}

TEST_F(ModelFixture, NetworkFailureGivesDashesNoStatusButSeries) {
    history.record(SeriesKey::networkDownload, 100);
    history.record(SeriesKey::networkDownload, 400);
    auto snapshot = readings();
    snapshot.network = MetricFailure::failed("down");
    // A failed network gives dashes on both lines and no status, but history still feeds the
    // series.
    const auto item = render(config(M::networkThroughput), snapshot);
    EXPECT_TRUE(item.isUnavailable);
    EXPECT_EQ(item.primary.valueText, "—");
    ASSERT_TRUE(item.secondary);
    EXPECT_EQ(item.secondary->valueText, "—");
    EXPECT_FALSE(item.networkStatus);
    EXPECT_EQ(item.accessibilityLabel, "Network (Up & Down) unavailable");
    // Download samples 100 and 400 scale to their peak of 400, giving 0.25 and 1. The empty upload
    // ring gives no secondary series.
    EXPECT_EQ(item.primary.series, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_TRUE(item.secondary->series.empty());
}

TEST_F(ModelFixture, TwoLineWidestTextFollowsTheUnits) {
    struct Case {
        NetworkRateUnit unit;
        ByteUnitStyle style;
        std::string network;
        std::string disk;
    };
    // Network samples follow the rate unit first: in bits, "1000Mbps" appears whatever the byte
    // style. Disk samples follow only the byte style, so binary gives "1024MB".
    const Case cases[] = {
        {NetworkRateUnit::bits, ByteUnitStyle::decimal, "1000Mbps", "1000MB"},
        {NetworkRateUnit::bits, ByteUnitStyle::binary, "1000Mbps", "1024MB"},
        {NetworkRateUnit::bytes, ByteUnitStyle::binary, "1024MB", "1024MB"},
        {NetworkRateUnit::bytes, ByteUnitStyle::decimal, "1000MB", "1000MB"},
    };
    for (const auto& c : cases) {
        formatter.networkUnit = c.unit;
        formatter.byteStyle = c.style;
        const auto net = render(config(M::networkThroughput), readings());
        EXPECT_EQ(net.primary.widestText, c.network);
        EXPECT_EQ(net.secondary->widestText, c.network);
        const auto disk = render(config(M::diskActivity), readings());
        EXPECT_EQ(disk.primary.widestText, c.disk);
        EXPECT_EQ(disk.secondary->widestText, c.disk);
    }
}

TEST_F(ModelFixture, DiskPairReadsAndWrites) {
    auto item = render(config(M::diskActivity, S::textAndGraph), readings());
    EXPECT_FALSE(item.isUnavailable);
    EXPECT_EQ(item.primary.glyph, "R");
    EXPECT_EQ(item.primary.valueText, formatter.diskRate(8'400'000, true));
    EXPECT_EQ(item.secondary->glyph, "W");
    EXPECT_EQ(item.secondary->valueText, formatter.diskRate(1'200'000, true));
    EXPECT_EQ(item.accessibilityLabel,
              "Disk read " + formatter.diskRate(8'400'000) + ", write " + formatter.diskRate(1'200'000));
    EXPECT_FALSE(item.networkStatus);
    EXPECT_EQ(item.symbolName, "internaldrive");

    auto snapshot = readings();
    // A pending disk reading gives the unavailable form, which still keeps a second line, as a
    // dash.
    snapshot.disk = MetricFailure::pending();
    item = render(config(M::diskActivity), snapshot);
    EXPECT_TRUE(item.isUnavailable);
    EXPECT_EQ(item.accessibilityLabel, "Disk Activity unavailable");
    EXPECT_EQ(item.secondary->valueText, "—");
}

TEST_F(ModelFixture, ActivityHoldsForTheLastSamplesOfTheHoldTime) {
    struct Case {
        const char* name;
        double interval;
        std::vector<double> ring;  // oldest first
        double current;
        bool active;
    };
    // Derived hold: 4 samples at a 2-second interval, 16 at 0.5 seconds, both 8 seconds. 10000 is
    // active inclusively for the current value and for the ring. An interval of 0 is treated as
    // 0.1, which allows 80 samples, so a ring of 3 is fully inside the hold.
    const Case cases[] = {
        {"current at threshold", 2, {}, 10000, true},
        {"current below, empty ring", 2, {}, 9999, false},
        {"fourth newest active", 2, {10000, 0, 0, 0}, 9999, true},
        {"fifth newest too old", 2, {10000, 0, 0, 0, 0}, 9999, false},
        {"just below everywhere", 2, {9999, 9999}, 9999, false},
        {"half second: sixteen samples", 0.5, {10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, true},
        {"half second: seventeen back", 0.5, {10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, false},
        {"tiny interval floored at 0.1", 0.0, {10000, 0, 0}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capacity 40 holds every ring here, so no sample is dropped before the check.
        MetricHistory h(40, c.interval);
        for (const double v : c.ring) h.record(SeriesKey::networkDownload, v);
        EXPECT_EQ(MenuBarRenderModel::recentlyActive(c.current, h, SeriesKey::networkDownload), c.active);
    }
}

TEST_F(ModelFixture, ReceiveFlagUsesTheDownloadRingAndSendFlagTheUpload) {
    auto snapshot = readings();
    // The current download 9999 is just under the threshold and the current upload is 0. Only the
    // upload ring's 20000 makes sending active.
    snapshot.network.value()->downloadBytesPerSecond = 9999;
    snapshot.network.value()->uploadBytesPerSecond = 0;
    history.record(SeriesKey::networkUpload, 20000);
    auto item = render(config(M::networkThroughput, S::statusDot), snapshot);
    EXPECT_EQ(item.networkStatus, (MenuBarItemRender::NetworkStatus{true, false, true}));
    // One download sample at the threshold turns receiving on as well.
    history.record(SeriesKey::networkDownload, 10000);
    item = render(config(M::networkThroughput, S::statusDot), snapshot);
    EXPECT_EQ(item.networkStatus, (MenuBarItemRender::NetworkStatus{true, true, true}));
}

// ---- Captions.

TEST(MenuBarCaptionTest, CaptionFollowsStyleAndSwitch) {
    struct Case {
        M metric;
        S style;
        bool shows;
        std::optional<std::string> caption;
    };
    // Bars use the short side caption ("PRS" for memory pressure). Icon, battery and the two-line
    // metrics never have a caption, and turning captions off removes any caption.
    const Case cases[] = {
        {M::cpuUsage, S::text, true, "CPU"},
        {M::cpuUsage, S::text, false, std::nullopt},
        {M::cpuUsage, S::graph, true, "CPU"},
        {M::cpuUsage, S::textAndGraph, true, "CPU"},
        {M::cpuUsage, S::iconAndText, true, std::nullopt},
        {M::cpuUsage, S::bar, true, "CPU"},
        {M::memoryPressure, S::bar, true, "PRS"},
        {M::memoryPressure, S::text, true, "PRESS"},
        {M::memoryPressure, S::bar, false, std::nullopt},
        {M::battery, S::battery, true, std::nullopt},
        {M::networkThroughput, S::statusDot, true, std::nullopt},
        {M::networkThroughput, S::text, true, std::nullopt},
        {M::diskActivity, S::graph, true, std::nullopt},
        {M::networkUpload, S::text, true, "NET ↑"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(label(c.metric)) + " " + std::string(rawValue(c.style)));
        EXPECT_EQ(MenuBarRenderModel::caption(config(c.metric, c.style, c.shows)), c.caption);
    }
}

TEST(MenuBarCaptionTest, CaptionTableOfEveryMetric) {
    const std::pair<M, std::optional<std::string>> table[] = {
        {M::cpuUsage, "CPU"},       {M::cpuTemperature, "TEMP"},   {M::cpuFrequency, "FREQ"},
        {M::memoryUsage, "MEM"},    {M::memoryPressure, "PRESS"},  {M::gpuUsage, "GPU"},
        {M::networkThroughput, {}}, {M::networkUpload, "NET ↑"},   {M::networkDownload, "NET ↓"},
        {M::diskActivity, {}},      {M::diskFree, "FREE"},         {M::battery, "BATT"},
        {M::batteryTime, "LEFT"},   {M::systemPower, "PWR"},       {M::fanSpeed, "FAN"},
        {M::uptime, "UP"},
    };
    // The table must cover every metric, so adding a metric without a caption row fails here.
    ASSERT_EQ(std::size(table), allCases<M>().size());
    for (const auto& [metric, text] : table) {
        EXPECT_EQ(MenuBarRenderModel::captionText(metric), text);
        EXPECT_EQ(MenuBarRenderModel::sideCaptionText(metric), metric == M::memoryPressure ? "PRS" : text);
    }
}

// ---- History scaling.

TEST(MenuBarSeriesTest, NormalisationOfSingleSeries) {
    struct Case {
        const char* name;
        SeriesKey key;
        std::vector<double> samples;
        std::vector<float> expected;
    };
    // Fewer than two samples gives no series. Fraction keys are clamped to [0, 1] and not
    // rescaled. Every other key is divided by its own peak: upload 100, 400, 200 over 400 gives
    // 0.25, 1, 0.5. All zeros stay zero, and negative values clamp to 0.
    const Case cases[] = {
        {"no samples", SeriesKey::cpuTotal, {}, {}},
        {"one sample", SeriesKey::cpuTotal, {0.4}, {}},
        {"fraction clamped", SeriesKey::cpuTotal, {1.3, -0.2, 0.5}, {1, 0, 0.5}},
        {"fraction not rescaled", SeriesKey::memoryUsed, {0.1, 0.2}, {0.1f, 0.2f}},
        {"rate to its own peak", SeriesKey::networkUpload, {100, 400, 200}, {0.25, 1, 0.5}},
        {"rate of zeros", SeriesKey::networkDownload, {0, 0, 0}, {0, 0, 0}},
        {"temperature to its peak", SeriesKey::cpuTemperature, {40, 80}, {0.5, 1}},
        {"battery percent to its peak", SeriesKey::batteryPercent, {50, 100, 25}, {0.5, 1, 0.25}},
        {"negative rates clamp to zero", SeriesKey::systemWatts, {-5, -1}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MetricHistory h(10, 2);
        for (const double v : c.samples) h.record(c.key, v);
        const auto series = MenuBarRenderModel::normalizedSeries(h, c.key);
        ASSERT_EQ(series.size(), c.expected.size());
        for (std::size_t i = 0; i < series.size(); ++i) EXPECT_FLOAT_EQ(series[i], c.expected[i]) << i;
    }
}

TEST(MenuBarSeriesTest, SeriesRunsOldestFirstAfterTheRingWraps) {
    MetricHistory h(3, 2);
    // A ring of 3 keeps the last three of five samples, returned oldest first.
    for (const double v : {0.1, 0.2, 0.3, 0.4, 0.5}) h.record(SeriesKey::cpuTotal, v);
    EXPECT_EQ(MenuBarRenderModel::normalizedSeries(h, SeriesKey::cpuTotal), (std::vector<float>{0.3f, 0.4f, 0.5f}));
}

TEST(MenuBarSeriesTest, JointScaleSharesThePeak) {
    struct Case {
        const char* name;
        std::vector<double> a;
        std::vector<double> b;
        std::vector<float> expectedA;
        std::vector<float> expectedB;
    };
    // Both series share one peak. With a = 50 and b = 100, 200, the peak is 200, so a gives 0.25.
    // A single sample is kept when the other series is long enough, but both series are empty when
    // neither has two samples.
    const Case cases[] = {
        {"shared peak", {100, 200}, {400, 0}, {0.25, 0.5}, {1, 0}},
        {"both short", {100}, {400}, {}, {}},
        {"one short, one long", {50}, {100, 200}, {0.25}, {0.5, 1}},
        {"empty beside ten", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {},
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1}},
        {"all zero", {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MetricHistory h(20, 2);
        for (const double v : c.a) h.record(SeriesKey::networkUpload, v);
        for (const double v : c.b) h.record(SeriesKey::networkDownload, v);
        const auto [a, b] = MenuBarRenderModel::jointlyNormalized(h, SeriesKey::networkUpload, SeriesKey::networkDownload);
        ASSERT_EQ(a.size(), c.expectedA.size());
        ASSERT_EQ(b.size(), c.expectedB.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_FLOAT_EQ(a[i], c.expectedA[i]);
        for (std::size_t i = 0; i < b.size(); ++i) EXPECT_FLOAT_EQ(b[i], c.expectedB[i]);
    }
}

TEST_F(ModelFixture, SingleLineReadoutTakesTheSeriesOfItsKey) {
    const std::pair<M, std::optional<SeriesKey>> table[] = {
        {M::cpuUsage, SeriesKey::cpuTotal},         {M::cpuTemperature, SeriesKey::cpuTemperature},
        {M::cpuFrequency, {}},                      {M::memoryUsage, SeriesKey::memoryUsed},
        {M::memoryPressure, SeriesKey::memoryPressure}, {M::gpuUsage, SeriesKey::gpuUtilization},
        {M::networkUpload, SeriesKey::networkUpload}, {M::networkDownload, SeriesKey::networkDownload},
        {M::diskFree, {}},                          {M::battery, SeriesKey::batteryPercent},
        {M::batteryTime, {}},                       {M::systemPower, SeriesKey::systemWatts},
        {M::fanSpeed, SeriesKey::fanRPM},           {M::uptime, {}},
    };
    // Each series gets a distinct length, so the series tells which key it came from.
    const auto keys = allCases<SeriesKey>();
    // Key k gets k + 2 samples of 0.5, so the series length shows which key a readout used. The
    // 30-sample ring must exceed the count of keys plus one.
    for (std::size_t k = 0; k < keys.size(); ++k)
        for (std::size_t i = 0; i < k + 2; ++i) history.record(keys[k], 0.5);
    for (const auto& [metric, key] : table) {
        SCOPED_TRACE(std::string(label(metric)));
        const auto item = render(config(metric, S::graph), readings());
        EXPECT_EQ(item.primary.series.size(), key ? seriesIndex(*key) + 2 : 0);
    }
}

// ---- The whole model.

TEST(MenuBarRenderModelTest, ModelHoldsTheEnabledReadoutsInOrder) {
    Settings settings;
    // The middle config is disabled, so the model must skip it and keep the others in settings
    // order.
    settings.menuBar.items = {config(M::cpuUsage), config(M::memoryUsage), config(M::battery, S::battery)};
    settings.menuBar.items[1].isEnabled = false;
    settings.menuBar.isVisible = false;  // not the model's business
    const MetricHistory history(30, 2);
    // The last argument is the staleness flag, copied into the model.
    const auto model = MenuBarRenderModel::make(readings(), history, settings, false);
    ASSERT_EQ(model.items.size(), 2u);
    EXPECT_EQ(model.items[0].id, settings.menuBar.items[0].id);
    EXPECT_EQ(model.items[1].id, settings.menuBar.items[2].id);
    EXPECT_EQ(model.spacing, 8);
    EXPECT_TRUE(model.usesMonospacedDigits);
    EXPECT_TRUE(model.usesFixedWidth);
    EXPECT_FALSE(model.isStale);
    // The description joins the items' accessibility labels with ", ".
    EXPECT_EQ(model.accessibilityDescription(), "CPU 38%, Battery 76%");
}

TEST(MenuBarRenderModelTest, FormatterComesFromTheGeneralSettingsAndTheLocale) {
    Settings settings;
    settings.menuBar.items = {config(M::cpuTemperature), config(M::systemPower)};
    settings.general.temperatureUnit = TemperatureUnit::fahrenheit;
    settings.general.showsPercentSign = false;
    const auto model =
        MenuBarRenderModel::make(readings(), MetricHistory(30, 2), settings, false, NumberLocale{",", "."});
    EXPECT_EQ(model.items[0].primary.widestText, "212°F");
    EXPECT_EQ(model.items[0].primary.valueText, MetricFormatter(settings.general).temperature(52.4));
    EXPECT_EQ(model.items[1].primary.valueText, "12,3 W");
}

TEST(MenuBarRenderModelTest, NoEnabledReadoutGivesAnEmptyModel) {
    Settings settings;
    for (auto& item : settings.menuBar.items) item.isEnabled = false;
    const auto model = MenuBarRenderModel::make(readings(), MetricHistory(30, 2), settings, true);
    EXPECT_TRUE(model.items.empty());
    // With no items, the description is the empty string, and staleness is still reported.
    EXPECT_EQ(model.accessibilityDescription(), "");
    EXPECT_TRUE(model.isStale);
}

TEST(MenuBarRenderModelTest, EqualInputsGiveEqualModelsAndStalenessCounts) {
    Settings settings;
    const auto history = SnapshotFixtures::history(40, 2);
    const auto snapshot = SnapshotFixtures::nominal();
    const auto a = MenuBarRenderModel::make(snapshot, history, settings, false);
    const auto b = MenuBarRenderModel::make(snapshot, history, settings, false);
    EXPECT_EQ(a, b);
    // Staleness alone makes two models unequal, as does any change to one sample in a series.
    EXPECT_NE(a, MenuBarRenderModel::make(snapshot, history, settings, true));
    auto changed = b;
    changed.items[0].primary.series.back() += 0.01f;
    EXPECT_NE(a, changed);
}

// The model a host compares at every snapshot is the full model as drawn, for
// every metric in every style, with and without readings and history.
TEST(MenuBarRenderModelTest, TheDrawnModelIsTheFullModelAsDrawn) {
    Settings settings;
    settings.menuBar.items.clear();
    // One config for every metric in every style, including pairs that a metric may not support.
    for (const M metric : allCases<M>())
        for (const S style : allCases<S>()) settings.menuBar.items.push_back(config(metric, style));
    struct Case {
        const char* name;
        SystemSnapshot snapshot;
        MetricHistory history;
        bool stale;
    };
    const Case cases[] = {
        {"readings with history", readings(), SnapshotFixtures::history(60, 2), false},
        {"under load", SnapshotFixtures::underLoad(), SnapshotFixtures::history(60, 2), false},
        {"failures, stale", SnapshotFixtures::degraded(), SnapshotFixtures::history(60, 2), true},
        {"pending without history", SnapshotFixtures::pending(), MetricHistory(30, 2), false},
        {"one sample", readings(), SnapshotFixtures::history(1, 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto full = MenuBarRenderModel::make(c.snapshot, c.history, settings, c.stale);
        const auto drawn = MenuBarRenderModel::makeDrawn(c.snapshot, c.history, settings, c.stale);
        ASSERT_EQ(drawn.items.size(), full.items.size());
        for (std::size_t i = 0; i < drawn.items.size(); ++i) {
            SCOPED_TRACE(std::string(label(settings.menuBar.items[i].metric)) + " as " +
                         std::string(rawValue(settings.menuBar.items[i].style)));
            // makeDrawn must equal drawnParts() of the full model item by item, and drawnParts()
            // must be idempotent.
            EXPECT_EQ(drawn.items[i], full.drawnParts().items[i]);
        }
        EXPECT_EQ(drawn, full.drawnParts());
        EXPECT_EQ(drawn.drawnParts(), drawn) << "already as drawn";
    }
    // Not vacuous: a graph keeps its samples, a text readout has none to keep.
    const auto drawn = MenuBarRenderModel::makeDrawn(readings(), SnapshotFixtures::history(60, 2), settings, false);
    const auto at = [&](M metric, S style) {
        for (std::size_t i = 0; i < settings.menuBar.items.size(); ++i)
            if (settings.menuBar.items[i].metric == metric && settings.menuBar.items[i].style == style)
                return drawn.items[i];
        return MenuBarItemRender{};
    };
    // After reduction, a graph keeps its samples and a bar keeps its level, while a text readout
    // drops both.
    EXPECT_GT(at(M::cpuUsage, S::graph).primary.series.size(), 1u);
    EXPECT_GT(at(M::networkThroughput, S::textAndGraph).secondary->series.size(), 1u);
    EXPECT_TRUE(at(M::cpuUsage, S::text).primary.series.empty());
    EXPECT_TRUE(at(M::cpuUsage, S::bar).level.has_value());
    EXPECT_FALSE(at(M::cpuUsage, S::text).level.has_value());
}

TEST(MenuBarRenderModelTest, TintIsTheUsersColourOfTheMetricsSource) {
    Settings settings;
    // Tints are set per collector: fan speed takes the thermal colour and network throughput the
    // network colour, while CPU, with no colour set, has no tint.
    settings.theme.setColor(ThemeColor{1, 0, 0}, CollectorID::thermal);
    settings.theme.setColor(ThemeColor{0, 0, 1}, CollectorID::network);
    settings.menuBar.items = {config(M::fanSpeed), config(M::cpuUsage), config(M::networkThroughput)};
    const auto model = MenuBarRenderModel::make(readings(), MetricHistory(30, 2), settings, false);
    EXPECT_EQ(model.items[0].tint, (ThemeColor{1, 0, 0}));
    EXPECT_FALSE(model.items[1].tint);
    EXPECT_EQ(model.items[2].tint, (ThemeColor{0, 0, 1}));
}

}  // namespace
}  // namespace corvane
