/*
 * Tests the per-family description functions, each of which turns one snapshot into report lines.
 * Expected lines are exact, for fixture scenarios and for hand-built edge snapshots. Two
 * formatters differ only in locale. Comparing them shows which figures go through the formatter
 * (sizes, rates, temperatures, watts) and which keep a fixed full stop (percentages, voltages,
 * load averages). Most lines start with a label padded to a 13-character column. Absent optional
 * values print as a dash, and failure states print only their kind word.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneKit/Probe/ProbeDescriptions.h"

namespace corvane {
namespace {

namespace fx = SnapshotFixtures;
using Lines = std::vector<std::string>;

// Default locale: full-stop decimals throughout.
const MetricFormatter kFormat = MetricProbe::probeFormatter({});
// Locale with a comma as its first field. Its effect shows in the comma-locale test at the end.
const MetricFormatter kCommaFormat = MetricProbe::probeFormatter({",", "."});

// The nominal scenario, every family described, with a full stop and with a comma.
TEST(ProbeDescriptionsTest, SystemIdentity) {
    // Eight lines, with the core line splitting performance and efficiency counts.
    EXPECT_EQ(MetricProbe::describeSystem(fx::system(), kFormat),
              (Lines{
                  "model        MacBook Pro (14-inch, Nov 2023) (Mac15,6)",
                  "chip         Apple M3 Pro  applesilicon=true",
                  "cores        11 logical / 11 physical  P=5 E=6",
                  "gpu cores    14",
                  "memory       18 GB",
                  "os           macOS 26.5.2 (25F84)",
                  "host         Elsin's MacBook Pro / Elsins-MacBook-Pro.local",
                  "uptime       4d 7h  booted 2025-12-27 16:39:00 +0000",
              }));
    // Clearing the GPU core count keeps eight lines, with a dash in its place. The flag is printed
    // as false, not dropped.
    SystemInfoSnapshot bare = fx::system();
    bare.gpuCoreCount.reset();
    bare.isAppleSilicon = false;
    const Lines lines = MetricProbe::describeSystem(bare, kFormat);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "chip         Apple M3 Pro  applesilicon=false");
    EXPECT_EQ(lines[3], "gpu cores    —");
}

TEST(ProbeDescriptionsTest, CPU) {
    // Per-core tokens are the index, the kind letter, a colon, then the busy percent rounded to a
    // whole number and right-aligned in three columns. The cluster lines appear only when the
    // snapshot sets them.
    EXPECT_EQ(MetricProbe::describeCPU(fx::cpu(0.34), kFormat),
              (Lines{
                  "total        34.0%  user=21.1% sys=12.9% idle=66.0% nice=0.0%",
                  "loadavg      3.74 2.86 2.07",
                  "procs        648 processes / 2314 threads",
                  "P-cores      38.1%",
                  "E-cores      25.2%",
                  "per-core     0E: 28 1E: 39 2E: 24 3E: 44 4E: 32 5E: 36 6P: 30 7P: 41 8P: 26 9P: 37 10P: 33",
              }));
}

TEST(ProbeDescriptionsTest, CPUOptionalLinesAndCoreTokens) {
    // A default snapshot has no cluster lines, and its per-core line keeps the label with nothing
    // after it.
    CPUSnapshot plain;
    plain.total = CPULoad{0.8, 0.5, 0, 0.1};  // busy is clamped, the parts are not
    // At two decimals, 1.005 prints as 1.00 and 12.3456 as 12.35.
    plain.loadAverage = LoadAverage{1.005, 0, 12.3456};
    EXPECT_EQ(MetricProbe::describeCPU(plain, kFormat),
              (Lines{
                  "total        100.0%  user=80.0% sys=50.0% idle=0.0% nice=10.0%",
                  "loadavg      1.00 0.00 12.35",
                  "procs        0 processes / 0 threads",
                  "per-core     ",
              }));

    CPUSnapshot mixed;
    // Core 1 has an unknown kind and core 2 lies past the kind list, so neither gets a letter. The
    // width-3 field prints "  3" and "100". No efficiency figure is set, so only the P-cores line
    // joins the three fixed lines, giving five in total.
    mixed.perCore = {CPULoad{0.45, 0, 0.55, 0}, CPULoad{0.03, 0, 0.97, 0}, CPULoad{1, 0, 0, 0}};
    mixed.coreKinds = {CoreKind::performance, CoreKind::unknown};  // shorter than the core list
    mixed.performanceBusy = 0.5;
    const Lines lines = MetricProbe::describeCPU(mixed, kFormat);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "P-cores      50.0%");
    EXPECT_EQ(lines[4], "per-core     0P: 45 1:  3 2:100");
}

TEST(ProbeDescriptionsTest, Memory) {
    // The used line carries size and percent. Three indented lines break it down, and paging and
    // swapping are per-second counts.
    EXPECT_EQ(MetricProbe::describeMemory(fx::memory(0.57, 0.32), kFormat),
              (Lines{
                  "total        18 GB",
                  "used         10 GB  (57.0%)",
                  "  app        4.7 GB",
                  "  wired      1.8 GB",
                  "  compressed 3.7 GB",
                  "cached       4.0 GB",
                  "free         3.7 GB",
                  "pressure     Normal (32.0%)",
                  "swap         590 MB / 3.0 GB",
                  "paging       in=269/s out=38/s",
                  "swapping     in=0/s out=0/s",
              }));
    // The heavily loaded fixture moves the pressure word to Critical at 88% and shows non-zero
    // swapping.
    const Lines loaded = MetricProbe::describeMemory(fx::memory(0.94, 0.88), kFormat);
    ASSERT_EQ(loaded.size(), 11u);
    EXPECT_EQ(loaded[7], "pressure     Critical (88.0%)");
    EXPECT_EQ(loaded[10], "swapping     in=40/s out=16/s");

    // An empty snapshot still yields all eleven lines, and the used percent is 0.0% rather than a
    // division by zero.
    const Lines empty = MetricProbe::describeMemory(MemorySnapshot{}, kFormat);
    ASSERT_EQ(empty.size(), 11u);
    EXPECT_EQ(empty[1], "used         0 B  (0.0%)");
}

TEST(ProbeDescriptionsTest, GPU) {
    // One line per device. With no devices, one "no devices" line.
    EXPECT_EQ(MetricProbe::describeGPU(fx::gpu(0.18), kFormat),
              (Lines{"Apple M3 Pro  util=18.0%  unified-mem=1006 MB/13 GB  cores=14  builtin"}));
    EXPECT_EQ(MetricProbe::describeGPU(GPUSnapshot{}, kFormat), (Lines{"no devices"}));

    // A missing utilisation prints a dash, and a renderer figure does not stand in for it. vram
    // appears only when the used bytes are known: as used/total when both are known, or used
    // alone. Cores appear only when set. Each line ends in builtin or external.
    GPUDevice discrete{.name = "Radeon", .vramUsedBytes = 4'000'000'000, .vramTotalBytes = 8'600'000'000};
    GPUDevice bare{.name = "Plain", .isBuiltIn = true, .rendererUtilization = 0.5};
    GPUDevice usedOnly{.name = "Half", .utilization = 1.0, .vramUsedBytes = 512, .coreCount = 8};
    EXPECT_EQ(MetricProbe::describeGPU(GPUSnapshot{.devices = {discrete, bare, usedOnly}}, kFormat),
              (Lines{
                  "Radeon  util=—  vram=4.0 GB/8.6 GB  external",
                  "Plain  util=—  builtin",
                  "Half  util=100.0%  vram=512 B  cores=8  external",
              }));
}

TEST(ProbeDescriptionsTest, Network) {
    // The wi-fi line and one indented line per active interface follow the six summary lines.
    EXPECT_EQ(MetricProbe::describeNetwork(fx::network(2'400'000, 340'000), kFormat),
              (Lines{
                  "throughput   ↓ 2.4 MB/s   ↑ 340 KB/s",
                  "since boot   ↓ 1.9 GB  ↑ 647 MB",
                  "primary      en0 (Wi-Fi)  vpn=false",
                  "address      10.0.0.69",
                  "public ip    203.0.113.42",
                  "wi-fi        ssid=Sunnyvale rssi=-46 ch=6 rate=229 Mbps",
                  "  en0        wifi  ↓2.4 MB/s ↑340 KB/s",
              }));
}

TEST(ProbeDescriptionsTest, NetworkWithoutWiFiListsOnlyActiveInterfaces) {
    // Connection type none reads Offline, and the missing primary name and address print dashes. A
    // failed public IP shows only its kind word, not its message. The inactive en1 is left out.
    // Names are cut to ten characters, and rates of 1500 and 0.4 print as 1.5 KB/s and 0 B/s.
    // Without wi-fi data, the wi-fi line is left out.
    NetworkSnapshot s;
    s.connectionType = ConnectionType::none;
    s.isVPNActive = true;
    s.publicIP = MetricFailure::failed("lookup timed out");
    s.interfaces = {
        NetworkInterfaceStats{.name = "bridge100xyz", .type = ConnectionType::other, .isActive = true,
                              .uploadBytesPerSecond = 0.4, .downloadBytesPerSecond = 1500},
        NetworkInterfaceStats{.name = "en1", .type = ConnectionType::ethernet, .isActive = false},
        NetworkInterfaceStats{.name = "utun3", .type = ConnectionType::vpn, .isActive = true},
    };
    EXPECT_EQ(MetricProbe::describeNetwork(s, kFormat),
              (Lines{
                  "throughput   ↓ 0 B/s   ↑ 0 B/s",
                  "since boot   ↓ 0 B  ↑ 0 B",
                  "primary      — (Offline)  vpn=true",
                  "address      —",
                  "public ip    failed",
                  "  bridge100x other  ↓1.5 KB/s ↑0 B/s",
                  "  utun3      vpn  ↓0 B/s ↑0 B/s",
              }));

    struct Case {
        MetricState<std::string> publicIP;
        const char* expected;
    };
    const Case cases[] = {
        {MetricFailure::unsupported("Public IP lookup is off"), "public ip    unsupported"},
        {MetricFailure::denied("no"), "public ip    denied"},
        {MetricState<std::string>::pending(), "public ip    pending"},
    };
    for (const auto& c : cases) {
        s.publicIP = c.publicIP;
        // Index 4 is the public ip line, which shows each failure state by its kind word alone.
        EXPECT_EQ(MetricProbe::describeNetwork(s, kFormat)[4], c.expected);
    }

    // With wi-fi present but no ssid, rssi, channel or rate, each field prints a dash. The bssid
    // and noise set here are not printed.
    s.wifi = WiFiInfo{.bssid = "00:11:22:33:44:55", .noise = -90};
    EXPECT_EQ(MetricProbe::describeNetwork(s, kFormat)[5], "wi-fi        ssid=— rssi=— ch=— rate=—");
}

TEST(ProbeDescriptionsTest, Disk) {
    // Three activity lines, then one line per volume with used/total, percent, free space and
    // tags.
    EXPECT_EQ(MetricProbe::describeDisk(fx::disk(8'400'000, 1'200'000, 0.71), kFormat),
              (Lines{
                  "activity     read 8.4 MB/s  write 1.2 MB/s",
                  "ops          read 128/s  write 18/s",
                  "since boot   read 207 GB  write 41 GB",
                  "  Macintosh HD       351 GB / 494 GB (71.0%)  free 185 GB  [root]",
                  "  Backup             1.6 TB / 2.0 TB (79.4%)  free 412 GB  [removable]",
              }));
}

TEST(ProbeDescriptionsTest, DiskVolumeEdges) {
    DiskSnapshot s;
    // When the free figure exceeds the total, used clamps to 0 B at 0.0% instead of going
    // negative. The name is cut to eighteen characters. A zero-sized volume also gives 0.0%, and
    // its tags print root before removable.
    s.volumes = {
        VolumeInfo{.name = "Overfull free figure", .totalBytes = 1'000'000'000, .freeBytes = 2'000'000'000,
                   .availableBytes = 2'000'000'000},
        VolumeInfo{.name = "Empty", .isRemovable = true, .isRoot = true},
    };
    const Lines lines = MetricProbe::describeDisk(s, kFormat);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "  Overfull free figu 0 B / 1.0 GB (0.0%)  free 2.0 GB");
    EXPECT_EQ(lines[4], "  Empty              0 B / 0 B (0.0%)  free 0 B  [root]  [removable]");
}

TEST(ProbeDescriptionsTest, PowerWithBattery) {
    // Time to empty prints as hours:minutes, and an absent time to full prints a dash. Without
    // adapter or system figures, the adapter line keeps a trailing space and system power prints a
    // dash.
    EXPECT_EQ(MetricProbe::describePower(fx::power(76, false), kFormat),
              (Lines{
                  "charge       76%  charging=false plugged=false full=false",
                  "remaining    empty=5:57  full=—",
                  "health       92.0%  cycles=295  condition=Normal",
                  "capacity     4369 / 5749 mAh (design 6249)",
                  "electrical   12.72 V  -923 mA  11.7 W",
                  "temperature  30.5°C",
                  "adapter      — ",
                  "system power —",
                  "low power    false   optimized-hold=false",
              }));
    // When charging, the times swap sides, and under an hour prints in minutes ("47m"). The
    // adapter line joins its name and wattage, and 18.44 W prints as 18.4 W.
    PowerSnapshot charging = fx::power(34, true);
    charging.systemWatts = 18.44;
    charging.isLowPowerMode = true;
    const Lines lines = MetricProbe::describePower(charging, kFormat);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "charge       34%  charging=true plugged=true full=false");
    EXPECT_EQ(lines[1], "remaining    empty=—  full=47m");
    EXPECT_EQ(lines[6], "adapter      96W USB-C Power Adapter 96W");
    EXPECT_EQ(lines[7], "system power 18.4 W");
    EXPECT_EQ(lines[8], "low power    true   optimized-hold=false");
}

TEST(ProbeDescriptionsTest, PowerWithEveryBatteryFigureAbsent) {
    // A battery flagged present with every figure unset still gives all nine lines, with a dash
    // for each missing value. The booleans keep the values shown.
    PowerSnapshot s;
    s.hasBattery = true;
    EXPECT_EQ(MetricProbe::describePower(s, kFormat),
              (Lines{
                  "charge       —  charging=false plugged=true full=false",
                  "remaining    empty=—  full=—",
                  "health       —  cycles=—  condition=—",
                  "capacity     — / — mAh (design —)",
                  "electrical   —  —  —",
                  "temperature  —",
                  "adapter      — ",
                  "system power —",
                  "low power    false   optimized-hold=false",
              }));
}

TEST(ProbeDescriptionsTest, PowerWithoutBattery) {
    // Without a battery, only three lines remain. Dropping the adapter wattage leaves the name
    // with a trailing space. A negative system draw prints as its magnitude, so -31.25 shows 31.2
    // W.
    PowerSnapshot desktop = fx::desktopPower();
    EXPECT_EQ(MetricProbe::describePower(desktop, kFormat),
              (Lines{"no battery", "adapter      143W USB-C Power Adapter 143W", "system power —"}));
    desktop.adapterWatts.reset();
    desktop.systemWatts = -31.25;
    EXPECT_EQ(MetricProbe::describePower(desktop, kFormat),
              (Lines{"no battery", "adapter      143W USB-C Power Adapter ", "system power 31.2 W"}));
}

TEST(ProbeDescriptionsTest, Thermal) {
    // Pressure word, cpu and gpu temperatures, one line per fan, then one per sensor with padded
    // id and name.
    EXPECT_EQ(MetricProbe::describeThermal(fx::thermal(52, 1820), kFormat),
              (Lines{
                  "pressure     Nominal",
                  "cpu          52.0°C",
                  "gpu          43.0°C",
                  "  fan 0      1820 RPM min 1200 max 6800",
                  "  fan 1      1765 RPM min 1200 max 6800",
                  "  Tp0C     CPU Performance Cluster    52.0°C",
                  "  Tp1C     CPU Efficiency Cluster     46.0°C",
                  "  Tg0f     GPU                        43.0°C",
                  "  Ts0S     Enclosure Bottom           30.0°C",
                  "  TB0T     Battery                    30.5°C",
                  "  TN0S     SSD                        38.0°C",
              }));
}

TEST(ProbeDescriptionsTest, ThermalWithoutSensorsAndOddFans) {
    // A sensor failure reason takes a line after pressure. A negative current RPM and a NaN
    // maximum each print a dash, and an unset minimum or maximum is left out.
    ThermalSnapshot s;
    s.pressure = ThermalPressure::serious;
    s.sensorsUnavailableReason = "sensors not open";
    s.fans = {
        FanInfo{.id = 2, .currentRPM = 1499.5, .minRPM = 1200.9},
        FanInfo{.id = 3, .currentRPM = -1, .maxRPM = std::numeric_limits<double>::quiet_NaN()},
    };
    EXPECT_EQ(MetricProbe::describeThermal(s, kFormat),
              (Lines{
                  "pressure     Serious",
                  "sensors      unavailable: sensors not open",
                  "  fan 2      1500 RPM min 1200",
                  "  fan 3      — max —",
              }));
}

// A machine where nothing measures the pressure or a temperature: both are told
// unavailable, with why, and a pressure is never made up.
TEST(ProbeDescriptionsTest, ThermalWithoutAPressureSource) {
    // With no pressure value, the line says unavailable, followed by the reason when one is given.
    // No pressure word is made up.
    ThermalSnapshot s;
    s.pressure.reset();
    s.pressureUnavailableReason = "no readable thermal zone under /sys/class/thermal";
    s.sensorsUnavailableReason = "no temperature sensors or fans under /sys/class/hwmon";
    EXPECT_EQ(MetricProbe::describeThermal(s, kFormat),
              (Lines{
                  "pressure     unavailable: no readable thermal zone under /sys/class/thermal",
                  "sensors      unavailable: no temperature sensors or fans under /sys/class/hwmon",
              }));
    s.pressureUnavailableReason.reset();
    EXPECT_EQ(MetricProbe::describeThermal(s, kFormat).front(), "pressure     unavailable");
}

// At most 24 sensor lines are listed, with names cut to 25 characters. Beyond that, one line
// counts the rest, so 30 sensors give "… 6 more sensors". The expected size is the pressure line,
// the listed sensors and that optional line.
TEST(ProbeDescriptionsTest, ThermalListsAtMost24Sensors) {
    struct Case {
        std::size_t sensors;
        std::size_t sensorLines;
        const char* last;
    };
    const Case cases[] = {
        {0, 0, "pressure     Nominal"},
        {24, 24, "  S23      A sensor with a long name  -0.5°C"},
        {30, 24, "  … 6 more sensors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sensors);
        ThermalSnapshot s;
        for (std::size_t i = 0; i < c.sensors; ++i)
            s.sensors.push_back(TemperatureSensor{.id = "S" + std::to_string(i),
                                                  .name = "A sensor with a long name that is cut",
                                                  .celsius = -0.5});
        const Lines lines = MetricProbe::describeThermal(s, kFormat);
        const std::size_t overflow = c.sensors > 24 ? 1 : 0;
        EXPECT_EQ(lines.size(), 1 + c.sensorLines + overflow);
        EXPECT_EQ(lines.back(), c.last);
    }
}

TEST(ProbeDescriptionsTest, Processes) {
    // A totals line and a column header, then one row per process in the snapshot's order.
    EXPECT_EQ(MetricProbe::describeProcesses(fx::processes(46.2), kFormat),
              (Lines{
                  "648 processes / 2314 threads",
                  "  PID     CPU%    MEM        THR  NAME",
                  "  420       46.2  4.3 GB      41  Xcode",
                  "  557       19.4  1.8 GB     612  kernel_task",
                  "  694       14.3  969 MB      28  WindowServer",
                  "  831       11.1  742 MB      22  Google Chrome Helper (Renderer)",
                  "  968        8.8  1.3 GB       9  clang",
                  "  1105       3.7  413 MB      17  Music",
                  "  1242       2.3  187 MB      11  mds_stores",
              }));
}

TEST(ProbeDescriptionsTest, ProcessesListAtMost12Rows) {
    // Forty rows are cut to twelve, giving 14 lines, with no line counting the rest. A CPU figure
    // of 1234.56 prints as 1234.6, and wide thread counts keep their column. An empty snapshot
    // gives just the two header lines.
    ProcessSnapshot s;
    s.totalProcessCount = 40;
    for (int32_t pid = 1; pid <= 40; ++pid)
        s.processes.push_back(ProcessRow{.pid = pid * 1000, .name = "p" + std::to_string(pid), .cpuPercent = 1234.56,
                                         .memoryBytes = 999, .threadCount = 12345});
    const Lines lines = MetricProbe::describeProcesses(s, kFormat);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[2], "  1000    1234.6  999 B     12345  p1");
    EXPECT_EQ(lines[13], "  12000   1234.6  999 B     12345  p12");

    EXPECT_EQ(MetricProbe::describeProcesses(ProcessSnapshot{}, kFormat),
              (Lines{"0 processes / 0 threads", "  PID     CPU%    MEM        THR  NAME"}));
}

// The formatter's sizes, rates and temperatures take the locale's separator; the
// fixed-format figures keep their full stop.
TEST(ProbeDescriptionsTest, CommaLocaleChangesOnlyTheFormatterTexts) {
    // Sizes from the formatter take the comma, while the used percentage keeps its full stop.
    const Lines memory = MetricProbe::describeMemory(fx::memory(0.57, 0.32), kCommaFormat);
    EXPECT_EQ(memory[1], "used         10 GB  (57.0%)");
    EXPECT_EQ(memory[2], "  app        4,7 GB");
    EXPECT_EQ(memory[8], "swap         590 MB / 3,0 GB");

    EXPECT_EQ(MetricProbe::describeDisk(fx::disk(8'400'000, 1'200'000, 0.71), kCommaFormat),
              (Lines{
                  "activity     read 8,4 MB/s  write 1,2 MB/s",
                  "ops          read 128/s  write 18/s",
                  "since boot   read 207 GB  write 41 GB",
                  "  Macintosh HD       351 GB / 494 GB (71.0%)  free 185 GB  [root]",
                  "  Backup             1,6 TB / 2,0 TB (79.4%)  free 412 GB  [removable]",
              }));

    // Health and voltage are fixed-format and keep the full stop. Watts and temperature go through
    // the formatter and take the comma.
    const Lines power = MetricProbe::describePower(fx::power(76, false), kCommaFormat);
    EXPECT_EQ(power[2], "health       92.0%  cycles=295  condition=Normal");
    EXPECT_EQ(power[4], "electrical   12.72 V  -923 mA  11,7 W");
    EXPECT_EQ(power[5], "temperature  30,5°C");

    const Lines thermal = MetricProbe::describeThermal(fx::thermal(52, 1820), kCommaFormat);
    EXPECT_EQ(thermal[1], "cpu          52,0°C");
    EXPECT_EQ(thermal[9], "  TB0T     Battery                    30,5°C");

    EXPECT_EQ(MetricProbe::describeNetwork(fx::network(2'400'000, 340'000), kCommaFormat)[0],
              "throughput   ↓ 2,4 MB/s   ↑ 340 KB/s");
    EXPECT_EQ(MetricProbe::describeGPU(fx::gpu(0.18), kCommaFormat)[0],
              "Apple M3 Pro  util=18.0%  unified-mem=1006 MB/13 GB  cores=14  builtin");
    // No CPU figure goes through the formatter, so both locales give identical lines.
    EXPECT_EQ(MetricProbe::describeCPU(fx::cpu(0.34), kCommaFormat), MetricProbe::describeCPU(fx::cpu(0.34), kFormat));
    EXPECT_EQ(MetricProbe::describeProcesses(fx::processes(46.2), kCommaFormat)[6],
              "  968        8.8  1,3 GB       9  clang");
}

TEST(ProbeDescriptionsTest, KindWords) {
    // Each failure kind has its own lowercase word, the one the report's UNAVAILABLE lines carry.
    EXPECT_EQ(MetricProbe::kindWord(MetricFailure::Kind::unsupported), "unsupported");
    EXPECT_EQ(MetricProbe::kindWord(MetricFailure::Kind::failed), "failed");
    EXPECT_EQ(MetricProbe::kindWord(MetricFailure::Kind::denied), "denied");
    EXPECT_EQ(MetricProbe::kindWord(MetricFailure::Kind::pending), "pending");
}

}  // namespace
}  // namespace corvane
