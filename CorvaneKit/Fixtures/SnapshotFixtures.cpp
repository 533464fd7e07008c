/*
 * Builds fixed sample snapshots of one imagined machine. Per-family builders turn a few readings
 * into full family snapshots. The scenario functions pass chosen readings, or failures, through
 * scenario() into a SystemSnapshot. Shared constants keep the memory total, the process and thread
 * counts and the core counts the same across the families and the system information. Derived byte
 * counts go through truncatedBytes, so out-of-range fractions give 0 instead of negative or
 * wrapped values. Only the monotonic capture instant, and pending()'s capture time, come from a
 * clock.
 */
#include "CorvaneKit/Fixtures/SnapshotFixtures.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

namespace corvane::SnapshotFixtures {

namespace {

// Shared by memory() and system(), so the memory family's total and the system information's total
// agree.
constexpr uint64_t kTotalMemory = 19'327'352'832;   // 18 GiB
constexpr uint64_t kSwapTotal = 3'221'225'472;      // 3 GiB
constexpr uint64_t kVRAMTotal = 13'958'643'712;     // 13 GiB
constexpr uint64_t kRootVolumeTotal = 494'384'795'648;
constexpr uint64_t kPurgeable = 42'000'000'000;
// Used by both cpu() and processes(), so the two families report the same process and thread
// totals.
constexpr int64_t kProcessCount = 648;
constexpr int64_t kThreadCount = 2314;

// A byte count from a computed amount: truncated toward zero, never negative and
// never wrapped around.
uint64_t truncatedBytes(double amount) {
    // Written as !(amount > 0) so NaN, zero and negatives all give 0; casting NaN or a negative
    // double to an unsigned type is undefined behaviour.
    if (!(amount > 0)) return 0;
    // The literal is 2^64, the first double past the type's range; anything at or above it
    // saturates instead of reaching an undefined cast.
    if (amount >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(amount);
}

// The signed counterpart of truncatedBytes: NaN gives 0 and values outside the int64_t range
// saturate; -2^63 itself is representable and in range, hence the strict comparison for the
// minimum.
int64_t truncatedInteger(double amount) {
    if (std::isnan(amount)) return 0;
    if (amount >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (amount < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(amount);
}

// A fraction brought back into 0...1 (NaN gives 0).
double unitFraction(double value) { return value >= 0 ? std::min(value, 1.0) : 0.0; }

// The first two fields split busy 62 to 38, the third is 1 - busy and the fourth 0; busy is not
// clamped here, so cpu()'s total takes the argument as given.
CPULoad load(double busy) { return CPULoad{busy * 0.62, busy * 0.38, 1 - busy, 0}; }

// Each argument may be a finished family snapshot or a MetricFailure, as degraded() shows. Every
// scenario gets the same system information and the reference date as capture time, so only the
// monotonic instant differs between two calls.
SystemSnapshot scenario(MetricState<CPUSnapshot> cpuState, MetricState<MemorySnapshot> memoryState,
                        MetricState<GPUSnapshot> gpuState, MetricState<NetworkSnapshot> networkState,
                        MetricState<DiskSnapshot> diskState, MetricState<PowerSnapshot> powerState,
                        MetricState<ThermalSnapshot> thermalState, MetricState<ProcessSnapshot> processState) {
    SystemSnapshot snapshot;
    snapshot.cpu = std::move(cpuState);
    snapshot.memory = std::move(memoryState);
    snapshot.gpu = std::move(gpuState);
    snapshot.network = std::move(networkState);
    snapshot.disk = std::move(diskState);
    snapshot.power = std::move(powerState);
    snapshot.thermal = std::move(thermalState);
    snapshot.processes = std::move(processState);
    snapshot.processesSampled = false;
    snapshot.system = system();
    snapshot.capturedAt = referenceDate();
    snapshot.capturedInstant = Monotonic::now();
    return snapshot;
}

}  // namespace

// A function-local static, built once on first call; fixture dates are offsets from it, such as
// process start one hour before and boot time one uptime before.
Date referenceDate() {
    static const Date date{std::chrono::seconds(1'767'225'600)};
    return date;
}

// Everyday readings: CPU 34% busy, memory pressure 0.32 below the 0.6 warning threshold, 52
// degrees below the 80 fair threshold, battery discharging at 76%.
SystemSnapshot nominal() {
    return scenario(cpu(0.34), memory(0.57, 0.32), gpu(0.18), network(2'400'000, 340'000),
                    disk(8'400'000, 1'200'000, 0.71), power(76, false), thermal(52, 1820), processes(46.2));
}

// Every family near its limit: pressure 0.94 gives critical memory pressure and swap traffic, 99
// degrees gives serious thermal pressure, and busy 0.97 caps five of the eleven per-core loads at
// 1.
SystemSnapshot underLoad() {
    return scenario(cpu(0.97), memory(0.94, 0.88), gpu(0.99), network(118'000'000, 44'000'000),
                    disk(940'000'000, 512'000'000, 0.97), power(8, false), thermal(99, 6400), processes(412.6));
}

// The only scenario that passes charging true, so power carries time to full, the adapter fields
// and a positive amperage.
SystemSnapshot charging() {
    return scenario(cpu(0.21), memory(0.48, 0.26), gpu(0.07), network(640'000, 91'000),
                    disk(2'100'000, 480'000, 0.71), power(34, true), thermal(47, 1460), processes(18.4));
}

// Mixes working families with three failure kinds: unsupported for GPU and thermal, failed for
// network, denied for processes. Disk reports zero rates and power comes from the battery-less
// builder.
SystemSnapshot degraded() {
    return scenario(cpu(0.12), memory(0.41, 0.2),
                    MetricFailure::unsupported("No GPU utilisation source on this computer"),
                    MetricFailure::failed("No active network interface"), disk(0, 0, 0.33), desktopPower(),
                    MetricFailure::unsupported("no temperature sensors or fans under /sys/class/hwmon"),
                    MetricFailure::denied("Process information requires additional permission"));
}

// Starts from a default SystemSnapshot, so system is left at its default, and stamps the current
// wall-clock time instead of the reference date.
SystemSnapshot pending() {
    SystemSnapshot snapshot;  // every family pending
    snapshot.processesSampled = false;
    snapshot.capturedAt = WallClock::now();
    snapshot.capturedInstant = Monotonic::now();
    return snapshot;
}

// The guard assigns only when value() gives a non-null pointer; nominal()'s power state is built
// from power(76, false).
SystemSnapshot fullyPopulated() {
    SystemSnapshot snapshot = nominal();
    if (auto* p = snapshot.power.value()) p->systemWatts = 18.4;
    return snapshot;
}

CPUSnapshot cpu(double busy) {
    // Eleven factors, one per core, matching the six efficiency plus five performance kinds below
    // and the eleven cores in system(); with busy 0.34 the second core is 0.34 × 1.14 = 0.3876.
    static constexpr std::array<double, 11> factors{0.82, 1.14, 0.71, 1.28, 0.94, 1.06, 0.88, 1.21, 0.77, 1.09, 0.98};
    CPUSnapshot snapshot;
    snapshot.total = load(busy);
    // Each core's busy is capped at 1 before splitting: with busy 0.97 the 1.28 core gives 1.2416,
    // capped to 1, so its idle is 0.
    for (double f : factors) snapshot.perCore.push_back(load(std::min(busy * f, 1.0)));
    snapshot.coreKinds.assign(6, CoreKind::efficiency);
    snapshot.coreKinds.insert(snapshot.coreKinds.end(), 5, CoreKind::performance);
    // The three averages scale with busy: 0.34 gives 3.74, 2.856 and 2.074.
    snapshot.loadAverage = LoadAverage{11 * busy, 8.4 * busy, 6.1 * busy};
    snapshot.processCount = kProcessCount;
    snapshot.threadCount = kThreadCount;
    // Performance cores read busier and efficiency cores less busy than the total, each capped at
    // 1: busy 0.97 gives 1.0 and 0.7178.
    snapshot.performanceBusy = std::min(busy * 1.12, 1.0);
    snapshot.efficiencyBusy = std::min(busy * 0.74, 1.0);
    return snapshot;
}

MemorySnapshot memory(double usedFraction, double pressure) {
    // Only the used fraction is clamped, because it feeds byte counts; pressure is used as given.
    const double u = unitFraction(usedFraction);
    const double p = pressure;
    const uint64_t used = truncatedBytes(u * static_cast<double>(kTotalMemory));
    const uint64_t wired = truncatedBytes(static_cast<double>(used) * 0.18);
    const uint64_t compressed = truncatedBytes(static_cast<double>(used) * 0.36);
    // Cannot wrap: u is at most 1 and the total is exactly representable as a double, so used
    // never exceeds the total.
    const uint64_t unused = kTotalMemory - used;
    // For memory(0.57, 0.32), used is about 11.02e9 bytes, wired and compressed take 18% and 36%
    // of it, and the unused rest splits 52% cached and 48% free.
    const uint64_t cached = truncatedBytes(static_cast<double>(unused) * 0.52);

    MemorySnapshot snapshot;
    snapshot.totalBytes = kTotalMemory;
    snapshot.usedBytes = used;
    snapshot.wiredBytes = wired;
    snapshot.compressedBytes = compressed;
    // Wired plus compressed is at most 54% of used after truncation, so app bytes stay
    // non-negative and the three parts sum exactly to used.
    snapshot.appBytes = used - wired - compressed;
    snapshot.cachedBytes = cached;
    snapshot.freeBytes = unused - cached;
    // The thresholds are strict: 0.8 itself is a warning and 0.6 itself is normal.
    snapshot.memoryPressure = p > 0.8   ? MemoryPressureLevel::critical
                              : p > 0.6 ? MemoryPressureLevel::warning
                                        : MemoryPressureLevel::normal;
    snapshot.pressureFraction = p;
    // Swap use is 60% of the swap size scaled by pressure; truncatedBytes turns a negative
    // pressure into 0 instead of a wrapped count.
    snapshot.swapUsedBytes = truncatedBytes(p * static_cast<double>(kSwapTotal) * 0.6);
    snapshot.swapTotalBytes = kSwapTotal;
    snapshot.pageInsPerSecond = 840 * p;
    snapshot.pageOutsPerSecond = 120 * p;
    // Swap traffic appears only above pressure 0.7: 0.88 gives 39.6 ins and 15.84 outs per second,
    // while 0.32 gives none.
    snapshot.swapInsPerSecond = p > 0.7 ? 45 * p : 0;
    snapshot.swapOutsPerSecond = p > 0.7 ? 18 * p : 0;
    snapshot.compressionsPerSecond = 610 * p;
    snapshot.decompressionsPerSecond = 430 * p;
    return snapshot;
}

GPUSnapshot gpu(double utilization) {
    GPUDevice device;
    device.id = "builtin";
    device.name = "Apple M3 Pro";
    device.utilization = utilization;
    // VRAM use reaches 42% of the total at full utilization; 0.18 gives about 1.06e9 bytes, and a
    // negative utilization gives 0 through truncatedBytes.
    device.vramUsedBytes = truncatedBytes(utilization * static_cast<double>(kVRAMTotal) * 0.42);
    device.vramTotalBytes = kVRAMTotal;
    device.isBuiltIn = true;
    device.isRemovable = false;
    device.coreCount = 14;
    device.hasUnifiedMemory = true;

    GPUSnapshot snapshot;
    snapshot.devices = {device};
    // Matches the single device's id.
    snapshot.primaryDeviceID = "builtin";
    return snapshot;
}

// Only the two rates come from the arguments, copied unchanged to the interface and the totals;
// cumulative and session byte counts are the same whatever the rates.
NetworkSnapshot network(double down, double up) {
    constexpr uint64_t totalUp = 646'857'585;
    constexpr uint64_t totalDown = 1'920'994'388;

    NetworkInterfaceStats en0;
    en0.name = "en0";
    en0.displayName = "Wi-Fi";
    en0.type = ConnectionType::wifi;
    en0.isActive = true;
    en0.uploadBytesPerSecond = up;
    en0.downloadBytesPerSecond = down;
    en0.totalUploadBytes = totalUp;
    en0.totalDownloadBytes = totalDown;
    en0.ipv4 = "10.0.0.69";

    WiFiInfo wifi;
    wifi.ssid = "Sunnyvale";
    wifi.rssi = -46;
    wifi.noise = -92;
    wifi.channel = 6;
    wifi.band = "2.4 GHz";
    wifi.transmitRateMbps = 229;
    wifi.security = "WPA3 Personal";

    NetworkSnapshot snapshot;
    snapshot.uploadBytesPerSecond = up;
    snapshot.downloadBytesPerSecond = down;
    snapshot.totalUploadBytes = totalUp;
    snapshot.totalDownloadBytes = totalDown;
    snapshot.sessionUploadBytes = 18'400'221;
    snapshot.sessionDownloadBytes = 92'118'744;
    snapshot.interfaces = {en0};
    snapshot.primaryInterfaceName = "en0";
    snapshot.connectionType = ConnectionType::wifi;
    snapshot.wifi = wifi;
    snapshot.localIPv4 = "10.0.0.69";
    snapshot.publicIP = std::string("203.0.113.42");
    snapshot.isVPNActive = false;
    return snapshot;
}

DiskSnapshot disk(double read, double write, double usedFraction) {
    // For usedFraction 0.71, 29% of the volume is free, about 143.37e9 bytes, and available adds
    // the purgeable bytes for about 185.37e9. The clamp keeps 1 - fraction within 0 to 1.
    const uint64_t free = truncatedBytes((1 - unitFraction(usedFraction)) * static_cast<double>(kRootVolumeTotal));

    VolumeInfo root;
    root.id = "root";
    root.name = "Macintosh HD";
    root.path = "/";
    root.totalBytes = kRootVolumeTotal;
    root.freeBytes = free;
    root.availableBytes = free + kPurgeable;
    root.purgeableBytes = kPurgeable;
    root.isInternal = true;
    root.isRemovable = false;
    root.isRoot = true;
    root.isEjectable = false;
    root.fileSystem = "APFS";
    root.bsdName = "disk3s1s1";

    // The second volume has fixed figures that no argument changes.
    VolumeInfo backup;
    backup.id = "ext";
    backup.name = "Backup";
    backup.path = "/Volumes/Backup";
    backup.totalBytes = 2'000'398'934'016;
    backup.freeBytes = 412'316'860'416;
    backup.availableBytes = 412'316'860'416;
    backup.purgeableBytes = 0;
    backup.isInternal = false;
    backup.isRemovable = true;
    backup.isRoot = false;
    backup.isEjectable = true;
    backup.fileSystem = "APFS";
    backup.bsdName = "disk5s2";

    DiskSnapshot snapshot;
    snapshot.volumes = {root, backup};
    snapshot.readBytesPerSecond = read;
    snapshot.writeBytesPerSecond = write;
    // Operation rates assume 64 KiB per operation: 8,400,000 bytes per second reads as about 128.2
    // operations.
    snapshot.readOpsPerSecond = read / 65536;
    snapshot.writeOpsPerSecond = write / 65536;
    snapshot.totalReadBytes = 207'374'182'400;
    snapshot.totalWriteBytes = 40'802'189'312;
    return snapshot;
}

// Plugged in is tied to charging, so a discharging battery always shows as unplugged.
PowerSnapshot power(double percent, bool charging) {
    PowerSnapshot snapshot;
    snapshot.hasBattery = true;
    snapshot.percentage = percent;
    snapshot.isCharging = charging;
    snapshot.isPluggedIn = charging;
    snapshot.isFullyCharged = false;
    // Exactly one of the two times is set; percent 76 gives (76 × 4.2 + 38) × 60 = 21,432 for time
    // to empty, and percent 8 gives 4,296.
    if (charging) {
        snapshot.timeToFull = 2820;
    } else {
        snapshot.timeToEmpty = (percent * 4.2 + 38) * 60;
    }
    snapshot.cycleCount = 295;
    snapshot.healthPercent = 92;
    snapshot.condition = "Normal";
    snapshot.temperatureCelsius = 30.5;
    snapshot.voltage = 12.72;
    snapshot.amperage = charging ? 1840 : -923;
    snapshot.batteryWatts = charging ? 23.4 : -11.7;
    snapshot.designCapacitymAh = 6249;
    snapshot.maxCapacitymAh = 5749;
    // Percent of the 5749 maximum, truncated: 76 gives 4369.24, so 4369. truncatedInteger keeps a
    // NaN or huge percent away from an undefined cast.
    snapshot.currentCapacitymAh = truncatedInteger(percent * 5749 / 100);
    snapshot.isLowPowerMode = false;
    // Adapter fields are filled only while charging; otherwise they keep their defaults.
    if (charging) {
        snapshot.adapterWatts = 96;
        snapshot.adapterName = "96W USB-C Power Adapter";
    }
    snapshot.isOptimizedChargingPaused = false;
    // The mouse's charging flag follows the argument, while the headphone flags are fixed.
    snapshot.accessories = {
        AccessoryBattery{.id = "airpods",
                         .name = "AirPods Pro",
                         .category = "Headphones",
                         .percent = 64,
                         .isCharging = false,
                         .parts = {{"Left", 64, false}, {"Right", 71, false}, {"Case", 90, false}}},
        AccessoryBattery{.id = "mouse", .name = "Magic Mouse", .category = "Mouse", .percent = 23, .isCharging = charging},
    };
    return snapshot;
}

// A machine without a battery, running on an adapter, used by degraded(); percentage, times and
// capacities stay at their defaults.
PowerSnapshot desktopPower() {
    PowerSnapshot snapshot;
    snapshot.hasBattery = false;
    snapshot.isPluggedIn = true;
    snapshot.isCharging = false;
    snapshot.isFullyCharged = false;
    snapshot.isLowPowerMode = false;
    snapshot.isOptimizedChargingPaused = false;
    snapshot.adapterWatts = 143;
    snapshot.adapterName = "143W USB-C Power Adapter";
    return snapshot;
}

ThermalSnapshot thermal(double cpuTemp, double fanRPM) {
    const double t = cpuTemp;
    ThermalSnapshot snapshot;
    // Strict thresholds: above 95 is serious and above 80 is fair; 99 in underLoad() is serious,
    // while 52 and 47 are nominal.
    snapshot.pressure = t > 95 ? ThermalPressure::serious : t > 80 ? ThermalPressure::fair : ThermalPressure::nominal;
    snapshot.cpuCelsius = t;
    snapshot.gpuCelsius = t - 9;
    // Every sensor except the battery follows cpuTemp at a fixed offset; the battery reads 30.5,
    // the same as power()'s battery temperature.
    snapshot.sensors = {
        {"Tp0C", "CPU Performance Cluster", SensorCategory::cpu, t},
        {"Tp1C", "CPU Efficiency Cluster", SensorCategory::cpu, t - 6},
        {"Tg0f", "GPU", SensorCategory::gpu, t - 9},
        {"Ts0S", "Enclosure Bottom", SensorCategory::ambient, t - 22},
        {"TB0T", "Battery", SensorCategory::battery, 30.5},
        {"TN0S", "SSD", SensorCategory::storage, t - 14},
    };
    // The second fan runs at 97% of the first: 1820 gives 1765.4.
    snapshot.fans = {
        FanInfo{.id = 0, .name = "Left Fan", .currentRPM = fanRPM, .minRPM = 1200, .maxRPM = 6800},
        FanInfo{.id = 1, .name = "Right Fan", .currentRPM = fanRPM * 0.97, .minRPM = 1200, .maxRPM = 6800},
    };
    return snapshot;
}

ProcessSnapshot processes(double topCPU) {
    struct Row {
        std::string_view name;
        double share;
        uint64_t memoryBytes;
        int64_t threads;
    };
    // The first row has share 1, so the top process's CPU equals topCPU and the rest are fractions
    // of it; the compiler row uses compilerProcessName, the same name the day history's notes use.
    static constexpr std::array<Row, 7> rows{{
        {"Xcode", 1, 4'284'432'384, 41},
        {"kernel_task", 0.42, 1'842'216'960, 612},
        {"WindowServer", 0.31, 968'884'224, 28},
        {"Google Chrome Helper (Renderer)", 0.24, 742'391'808, 22},
        {compilerProcessName, 0.19, 1'284'046'848, 9},
        {"Music", 0.08, 412'663'808, 17},
        {"mds_stores", 0.05, 186'646'528, 11},
    }};
    // Every process started one hour before the reference date.
    const Date started = referenceDate() - std::chrono::seconds(3600);

    ProcessSnapshot snapshot;
    snapshot.totalProcessCount = kProcessCount;
    snapshot.totalThreadCount = kThreadCount;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        ProcessRow process;
        // Process ids step by 137 from 420, giving 420 through 1242 for the seven rows.
        process.pid = static_cast<int32_t>(420 + 137 * k);
        process.parentPID = 1;
        process.name = std::string(row.name);
        // Every row gets an application-bundle path built from its name, whatever kind of process
        // it is.
        process.executablePath = "/Applications/" + process.name + ".app";
        // processes(46.2) gives 46.2 for the first row and 46.2 × 0.42 = 19.404 for the second.
        process.cpuPercent = topCPU * row.share;
        process.memoryBytes = row.memoryBytes;
        process.threadCount = row.threads;
        process.userName = "elsin";
        process.startTime = started;
        process.isAppleSignedSystem = false;
        snapshot.processes.push_back(std::move(process));
    }
    return snapshot;
}

SystemInfoSnapshot system() {
    constexpr int64_t uptime = 372'060;  // 4 days, 7 hours, 21 minutes
    SystemInfoSnapshot snapshot;
    snapshot.hostName = "Elsins-MacBook-Pro.local";
    snapshot.computerName = "Elsin's MacBook Pro";
    snapshot.modelIdentifier = "Mac15,6";
    snapshot.modelName = "MacBook Pro (14-inch, Nov 2023)";
    snapshot.chipName = "Apple M3 Pro";
    snapshot.osName = "macOS";
    snapshot.osVersion = "26.5.2";
    snapshot.osBuild = "25F84";
    snapshot.uptime = static_cast<double>(uptime);
    // Boot time lies exactly one uptime before the reference date, so the two fields agree.
    snapshot.bootTime = referenceDate() - std::chrono::seconds(uptime);
    // Matches cpu(): 6 efficiency plus 5 performance kinds, 11 per-core entries.
    snapshot.physicalCores = 11;
    snapshot.logicalCores = 11;
    snapshot.performanceCores = 5;
    snapshot.efficiencyCores = 6;
    snapshot.totalMemoryBytes = kTotalMemory;
    snapshot.isAppleSilicon = true;
    // Matches the coreCount of gpu()'s device.
    snapshot.gpuCoreCount = 14;
    return snapshot;
}

}  // namespace corvane::SnapshotFixtures
