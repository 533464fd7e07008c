/*
 * Turns each collector's snapshot into the probe's report lines. Most lines go through line(),
 * which pads a label to labelWidth and appends its value. A value the snapshot lacks prints as the
 * formatter's unavailable dash. Sizes, rates, temperatures and durations go through the
 * MetricFormatter passed in, while percentages and counts are written directly with fixedPoint and
 * to_string. Each describe function reads one snapshot, shares no state with the others and
 * returns its lines in display order.
 */
#include "CorvaneKit/Probe/ProbeDescriptions.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "CorvaneKit/Probe/ProbeText.h"

namespace corvane::MetricProbe {

namespace {

using ProbeText::boolText;
using ProbeText::fixedPoint;

// The same dash the formatter prints for a missing value, so both kinds of gap look alike.
constexpr std::string_view dash = MetricFormatter::unavailable;

std::string line(std::string_view label, std::string_view value) {
    std::string text(label);
    // A label already at labelWidth or longer is neither cut nor followed by a space, so its value
    // follows it directly.
    if (text.size() < labelWidth) text.append(labelWidth - text.size(), ' ');
    text += value;
    return text;
}

// "%.1f%%" of a fraction times 100.
std::string percentText(double fraction) { return fixedPoint(fraction * 100, 1) + "%"; }

std::string integer(int64_t value) { return std::to_string(value); }

// An absent number prints as the dash, not as 0.
std::string optionalInteger(const std::optional<int64_t>& value) {
    return value ? integer(*value) : std::string(dash);
}

std::string optionalText(const std::optional<std::string>& value) {
    return value ? *value : std::string(dash);
}

// A whole number cut toward zero; a dash where no integer can hold it.
std::string truncatedWhole(double value) {
    // 9.2e18 stays just under the largest int64_t, so the cast below cannot overflow; NaN and the
    // infinities fail isfinite. For example, 1234.9 gives "1234" and −3.7 gives "−3".
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return std::string(dash);
    return integer(static_cast<int64_t>(std::trunc(value)));
}

std::string coreToken(std::size_t index, const CPULoad& load, const std::vector<CoreKind>& kinds) {
    std::string token = std::to_string(index);
    // The kind's short label appears only when coreKinds has an entry for this index; cores beyond
    // it print bare.
    if (index < kinds.size()) token += shortLabel(kinds[index]);
    token += ":";
    // The busy percentage has no decimals and is padded to three characters, so the tokens line up
    // across passes.
    token += ProbeText::rightAligned(fixedPoint(load.busy() * 100, 0), 3);
    return token;
}

std::string deviceLine(const GPUDevice& device, const MetricFormatter& format) {
    std::string text = device.name;
    text += "  util=";
    text += device.utilization ? percentText(*device.utilization) : std::string(dash);
    // The memory part appears only when the used amount is known, and a total only follows a used
    // amount. Unified memory is sized like system memory, and dedicated memory is sized like plain
    // bytes.
    if (device.vramUsedBytes) {
        const auto amount = [&](uint64_t bytes) {
            return device.hasUnifiedMemory ? format.memory(bytes) : format.bytes(bytes);
        };
        text += device.hasUnifiedMemory ? "  unified-mem=" : "  vram=";
        text += amount(*device.vramUsedBytes);
        if (device.vramTotalBytes) text += "/" + amount(*device.vramTotalBytes);
    }
    if (device.coreCount) text += "  cores=" + integer(*device.coreCount);
    text += device.isBuiltIn ? "  builtin" : "  external";
    return text;
}

std::string volumeLine(const VolumeInfo& volume, const MetricFormatter& format) {
    const uint64_t used = volume.usedBytes();
    const double fraction =
        volume.totalBytes == 0 ? 0.0 : static_cast<double>(used) / static_cast<double>(volume.totalBytes);
    std::string text = "  " + ProbeText::fitted(volume.name, 18) + " ";
    text += format.storage(used) + " / " + format.storage(volume.totalBytes);
    text += " (" + percentText(fraction) + ")  free " + format.storage(volume.availableBytes);
    if (volume.isRoot) text += "  [root]";
    if (volume.isRemovable) text += "  [removable]";
    return text;
}

std::string adapterLine(const PowerSnapshot& snapshot) {
    // The space after the name stays even when no wattage follows.
    std::string value = optionalText(snapshot.adapterName) + " ";
    if (snapshot.adapterWatts) value += integer(*snapshot.adapterWatts) + "W";
    return line("adapter", value);
}

}  // namespace

MetricFormatter probeFormatter(NumberLocale locale) {
    // The probe's units are fixed (decimal bytes, network rates in bytes, Celsius); only the
    // number separators come from the caller.
    return MetricFormatter(ByteUnitStyle::decimal, NetworkRateUnit::bytes, TemperatureUnit::celsius, true,
                           std::move(locale));
}

std::string_view kindWord(MetricFailure::Kind kind) {
    switch (kind) {
    case MetricFailure::Kind::unsupported: return "unsupported";
    case MetricFailure::Kind::failed: return "failed";
    case MetricFailure::Kind::denied: return "denied";
    case MetricFailure::Kind::pending: return "pending";
    }
    // Reached only by a kind value outside the four named ones, which prints as an empty word.
    return {};
}

std::vector<std::string> describeSystem(const SystemInfoSnapshot& s, const MetricFormatter& format) {
    // Always eight lines, in the same order, whatever the snapshot holds.
    return {
        line("model", s.modelName + " (" + s.modelIdentifier + ")"),
        line("chip", s.chipName + "  applesilicon=" + std::string(boolText(s.isAppleSilicon))),
        line("cores", integer(s.logicalCores) + " logical / " + integer(s.physicalCores) + " physical  P=" +
                          integer(s.performanceCores) + " E=" + integer(s.efficiencyCores)),
        line("gpu cores", optionalInteger(s.gpuCoreCount)),
        line("memory", format.memory(s.totalMemoryBytes)),
        line("os", s.osName + " " + s.osVersion + " (" + s.osBuild + ")"),
        line("host", s.computerName + " / " + s.hostName),
        line("uptime", format.uptime(s.uptime) + "  booted " + ProbeText::utcDateText(s.bootTime)),
    };
}

std::vector<std::string> describeCPU(const CPUSnapshot& s, const MetricFormatter&) {
    const CPULoad& t = s.total;
    // The busy percentage leads, and the user, sys, idle and nice shares follow it.
    std::vector<std::string> lines{
        line("total", percentText(t.busy()) + "  user=" + percentText(t.user) + " sys=" + percentText(t.system) +
                          " idle=" + percentText(t.idle) + " nice=" + percentText(t.nice)),
        line("loadavg", fixedPoint(s.loadAverage.one, 2) + " " + fixedPoint(s.loadAverage.five, 2) + " " +
                            fixedPoint(s.loadAverage.fifteen, 2)),
        line("procs", integer(s.processCount) + " processes / " + integer(s.threadCount) + " threads"),
    };
    // The performance and efficiency lines appear only when the snapshot measured them separately.
    if (s.performanceBusy) lines.push_back(line("P-cores", percentText(*s.performanceBusy)));
    if (s.efficiencyBusy) lines.push_back(line("E-cores", percentText(*s.efficiencyBusy)));
    std::string cores;
    for (std::size_t i = 0; i < s.perCore.size(); ++i) {
        if (i > 0) cores += " ";
        cores += coreToken(i, s.perCore[i], s.coreKinds);
    }
    // The per-core line is always added, even when perCore is empty and its value is blank.
    lines.push_back(line("per-core", cores));
    return lines;
}

std::vector<std::string> describeMemory(const MemorySnapshot& s, const MetricFormatter& format) {
    // Zero total memory gives 0.0% used instead of dividing by zero.
    const double usedFraction =
        s.totalBytes == 0 ? 0.0 : static_cast<double>(s.usedBytes) / static_cast<double>(s.totalBytes);
    return {
        line("total", format.memory(s.totalBytes)),
        line("used", format.memory(s.usedBytes) + "  (" + percentText(usedFraction) + ")"),
        line("  app", format.memory(s.appBytes)),
        line("  wired", format.memory(s.wiredBytes)),
        line("  compressed", format.memory(s.compressedBytes)),
        line("cached", format.memory(s.cachedBytes)),
        line("free", format.memory(s.freeBytes)),
        line("pressure", std::string(label(s.memoryPressure)) + " (" + percentText(s.pressureFraction) + ")"),
        line("swap", format.memory(s.swapUsedBytes) + " / " + format.memory(s.swapTotalBytes)),
        line("paging",
             "in=" + fixedPoint(s.pageInsPerSecond, 0) + "/s out=" + fixedPoint(s.pageOutsPerSecond, 0) + "/s"),
        line("swapping",
             "in=" + fixedPoint(s.swapInsPerSecond, 0) + "/s out=" + fixedPoint(s.swapOutsPerSecond, 0) + "/s"),
    };
}

std::vector<std::string> describeGPU(const GPUSnapshot& s, const MetricFormatter& format) {
    if (s.devices.empty()) return {"no devices"};
    std::vector<std::string> lines;
    for (const auto& device : s.devices) lines.push_back(deviceLine(device, format));
    return lines;
}

std::vector<std::string> describeNetwork(const NetworkSnapshot& s, const MetricFormatter& format) {
    std::string publicIP;
    // When the address is missing, the failure's kind word ("denied", "pending" and so on) takes
    // its place on the line.
    if (const auto* address = s.publicIP.value())
        publicIP = *address;
    else
        publicIP = kindWord(s.publicIP.failure()->kind());

    std::vector<std::string> lines{
        line("throughput", "↓ " + format.networkRate(s.downloadBytesPerSecond) + "   ↑ " +
                               format.networkRate(s.uploadBytesPerSecond)),
        line("since boot", "↓ " + format.bytes(s.totalDownloadBytes) + "  ↑ " + format.bytes(s.totalUploadBytes)),
        line("primary", optionalText(s.primaryInterfaceName) + " (" + std::string(label(s.connectionType)) +
                            ")  vpn=" + std::string(boolText(s.isVPNActive))),
        line("address", optionalText(s.localIPv4)),
        line("public ip", publicIP),
    };
    // The Wi-Fi line appears only for a snapshot with Wi-Fi information; each missing field inside
    // it prints as the dash.
    if (s.wifi) {
        const WiFiInfo& w = *s.wifi;
        const std::string rate = w.transmitRateMbps ? fixedPoint(*w.transmitRateMbps, 0) + " Mbps" : std::string(dash);
        lines.push_back(line("wi-fi", "ssid=" + optionalText(w.ssid) + " rssi=" + optionalInteger(w.rssi) +
                                          " ch=" + optionalInteger(w.channel) + " rate=" + rate));
    }
    for (const auto& interface : s.interfaces) {
        // Inactive interfaces are left out entirely, so the count of these lines can vary between
        // passes.
        if (!interface.isActive) continue;
        lines.push_back("  " + ProbeText::fitted(interface.name, 10) + " " + std::string(rawValue(interface.type)) +
                        "  ↓" + format.networkRate(interface.downloadBytesPerSecond) + " ↑" +
                        format.networkRate(interface.uploadBytesPerSecond));
    }
    return lines;
}

std::vector<std::string> describeDisk(const DiskSnapshot& s, const MetricFormatter& format) {
    std::vector<std::string> lines{
        line("activity",
             "read " + format.diskRate(s.readBytesPerSecond) + "  write " + format.diskRate(s.writeBytesPerSecond)),
        line("ops",
             "read " + fixedPoint(s.readOpsPerSecond, 0) + "/s  write " + fixedPoint(s.writeOpsPerSecond, 0) + "/s"),
        line("since boot", "read " + format.bytes(s.totalReadBytes) + "  write " + format.bytes(s.totalWriteBytes)),
    };
    // One line per volume follows the three summary lines, in the snapshot's order.
    for (const auto& volume : s.volumes) lines.push_back(volumeLine(volume, format));
    return lines;
}

std::vector<std::string> describePower(const PowerSnapshot& s, const MetricFormatter& format) {
    const std::string systemPower = line("system power", format.watts(s.systemWatts, 1));
    // Without a battery only three lines remain, and the adapter and system power lines still
    // show.
    if (!s.hasBattery) return {"no battery", adapterLine(s), systemPower};

    // Each battery figure the snapshot lacks prints as the dash on its own.
    const std::string charge = s.percentage ? fixedPoint(*s.percentage, 0) + "%" : std::string(dash);
    const std::string health = s.healthPercent ? fixedPoint(*s.healthPercent, 1) + "%" : std::string(dash);
    const std::string volts = s.voltage ? fixedPoint(*s.voltage, 2) + " V" : std::string(dash);
    const std::string milliamps = s.amperage ? fixedPoint(*s.amperage, 0) + " mA" : std::string(dash);
    return {
        line("charge", charge + "  charging=" + std::string(boolText(s.isCharging)) +
                           " plugged=" + std::string(boolText(s.isPluggedIn)) +
                           " full=" + std::string(boolText(s.isFullyCharged))),
        line("remaining", "empty=" + format.duration(s.timeToEmpty) + "  full=" + format.duration(s.timeToFull)),
        line("health", health + "  cycles=" + optionalInteger(s.cycleCount) +
                           "  condition=" + optionalText(s.condition)),
        line("capacity", optionalInteger(s.currentCapacitymAh) + " / " + optionalInteger(s.maxCapacitymAh) +
                             " mAh (design " + optionalInteger(s.designCapacitymAh) + ")"),
        line("electrical", volts + "  " + milliamps + "  " + format.watts(s.batteryWatts, 1)),
        line("temperature", format.temperature(s.temperatureCelsius, 1)),
        adapterLine(s),
        systemPower,
        line("low power", std::string(boolText(s.isLowPowerMode)) +
                              "   optimized-hold=" + std::string(boolText(s.isOptimizedChargingPaused))),
    };
}

std::vector<std::string> describeThermal(const ThermalSnapshot& s, const MetricFormatter& format) {
    // Told like the sensors when nothing measures it.
    const std::string pressure =
        s.pressure ? std::string(label(*s.pressure))
                   : "unavailable" + (s.pressureUnavailableReason ? ": " + *s.pressureUnavailableReason : std::string());
    // Pressure always comes first; with no measured pressure it shows "unavailable", plus its
    // reason when there is one.
    std::vector<std::string> lines{line("pressure", pressure)};
    // The sensors line shows only a reason; the sensor temperatures come from the list further
    // down.
    if (s.sensorsUnavailableReason) lines.push_back(line("sensors", "unavailable: " + *s.sensorsUnavailableReason));
    if (s.cpuCelsius) lines.push_back(line("cpu", format.temperature(s.cpuCelsius, 1)));
    if (s.gpuCelsius) lines.push_back(line("gpu", format.temperature(s.gpuCelsius, 1)));
    for (const auto& fan : s.fans) {
        std::string text = "  fan " + integer(fan.id) + "      " + format.rpm(fan.currentRPM);
        // The limits print as whole numbers cut toward zero, and the dash appears where no integer
        // could hold them.
        if (fan.minRPM) text += " min " + truncatedWhole(*fan.minRPM);
        if (fan.maxRPM) text += " max " + truncatedWhole(*fan.maxRPM);
        lines.push_back(std::move(text));
    }
    // At most listedSensors sensors are listed, taken from the front of the snapshot's list.
    for (std::size_t i = 0; i < s.sensors.size() && i < listedSensors; ++i) {
        const auto& sensor = s.sensors[i];
        lines.push_back("  " + ProbeText::fitted(sensor.id, 8) + " " + ProbeText::fitted(sensor.name, 26) + " " +
                        format.temperature(sensor.celsius, 1));
    }
    // The remainder is only counted: listedSensors + 3 sensors end with "… 3 more sensors".
    if (s.sensors.size() > listedSensors)
        lines.push_back("  … " + std::to_string(s.sensors.size() - listedSensors) + " more sensors");
    return lines;
}

std::vector<std::string> describeProcesses(const ProcessSnapshot& s, const MetricFormatter& format) {
    // The totals line and the column heading come before the rows, even when there are no
    // processes.
    std::vector<std::string> lines{
        integer(s.totalProcessCount) + " processes / " + integer(s.totalThreadCount) + " threads",
        "  PID     CPU%    MEM        THR  NAME",
    };
    // At most listedProcesses rows, in the snapshot's order; the name is not padded or cut.
    for (std::size_t i = 0; i < s.processes.size() && i < listedProcesses; ++i) {
        const auto& row = s.processes[i];
        // "%-7d %6.1f  %-9s %4d  %s"; the widths count bytes, as printf's do.
        lines.push_back("  " + ProbeText::leftAligned(std::to_string(row.pid), 7) + " " +
                        ProbeText::rightAligned(fixedPoint(row.cpuPercent, 1), 6) + "  " +
                        ProbeText::leftAligned(format.bytes(row.memoryBytes), 9) + " " +
                        ProbeText::rightAligned(integer(row.threadCount), 4) + "  " + row.name);
    }
    return lines;
}

}  // namespace corvane::MetricProbe
