/*
 * Turns each metric family's snapshot into what one widget module shows: a headline, an optional
 * bar fraction and keyed detail lines, all formatted through the given MetricFormatter. readout()
 * picks the family for a module and maps its state, so only an actual reading reaches a builder
 * below. The module view then asks details(), pendingLineCount() and showsHistory() how much to
 * lay out: one line when compact, how many invisible lines to hold while pending, and whether the
 * day's history is long enough for a silhouette.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetReadouts.h"

#include <algorithm>
#include <string>

#include "CorvaneUI/Charts/ModuleHistory.h"

namespace corvane::DesktopWidgetReadouts {

namespace {

// Headline and detail percentages are whole numbers.
std::string percent(const MetricFormatter& f, double fraction) { return f.percent(fraction, 0); }

// Used and total are both formatted as memory amounts and joined by "of", giving a line such as "6
// GB of 16 GB".
std::string amountOf(const MetricFormatter& f, double used, double total) {
    return f.memory(used) + " of " + f.memory(total);
}

}  // namespace

QColor tint(PanelModule module, Appearance appearance, const ThemeSettings& theme) {
    // The colour is looked up by the metric source the module requires, under the given appearance
    // and the user's theme.
    return Design::Palette::metric(requiredSource(module), appearance, theme);
}

DesktopWidgetReadout cpu(const CPUSnapshot& cpu, const MetricFormatter& f, QColor tint) {
    // busy() limits the sum to 0...1, so an overfull interval reads as 100 %.
    const double busy = cpu.total.busy();
    // The headline and the bar use the same busy share, so the text and the fill always agree.
    auto r = DesktopWidgetReadout::make(PanelModule::cpu, percent(f, busy), tint);
    r.fraction = busy;
    // Load is the one-minute average, shown as a plain number with two decimals rather than a
    // percent. Compact mode keeps only User.
    r.details = {
        {"user", "User", percent(f, cpu.total.user)},
        {"system", "System", percent(f, cpu.total.system)},
        {"load", "Load", f.fixed(cpu.loadAverage.one, 2)},
    };
    return r;
}

DesktopWidgetReadout memory(const MemorySnapshot& memory, const MetricFormatter& f, QColor tint) {
    const double used = memory.usedFraction();
    auto r = DesktopWidgetReadout::make(PanelModule::memory, percent(f, used), tint);
    r.fraction = used;
    // Compact mode keeps only the first of these lines, Used.
    r.details = {
        {"used", "Used", amountOf(f, static_cast<double>(memory.usedBytes), static_cast<double>(memory.totalBytes))},
        {"pressure", "Pressure", percent(f, memory.pressureFraction)},
        {"swap", "Swap", f.memory(static_cast<double>(memory.swapUsedBytes))},
    };
    return r;
}

DesktopWidgetReadout gpu(const GPUSnapshot& gpu, const MetricFormatter& f, QColor tint) {
    const std::optional<GPUDevice> primary = gpu.primary();
    // With no primary device, or no utilization reading, the headline says unavailable and the
    // fraction stays empty, so no bar is shown.
    const std::optional<double> utilization = primary ? primary->utilization : std::nullopt;
    auto r = DesktopWidgetReadout::make(
        PanelModule::gpu, utilization ? percent(f, *utilization) : std::string(MetricFormatter::unavailable), tint);
    r.fraction = utilization;
    // The VRAM line appears only when both amounts are known and the total is not zero. Without it
    // this module has no detail lines at all.
    if (primary && primary->vramUsedBytes && primary->vramTotalBytes && *primary->vramTotalBytes != 0) {
        r.details.push_back({"vram", std::string(primary->memoryLabel()),
                             amountOf(f, static_cast<double>(*primary->vramUsedBytes),
                                      static_cast<double>(*primary->vramTotalBytes))});
    }
    return r;
}

DesktopWidgetReadout network(const NetworkSnapshot& network, const MetricFormatter& f, QColor tint) {
    const std::string download = f.networkRate(network.downloadBytesPerSecond, false);
    // The download rate is the headline and upload moves to the details. No fraction is set, so
    // the bar's slot stays empty.
    auto r = DesktopWidgetReadout::make(PanelModule::network, "↓ " + download, tint);
    r.details = {
        {"up", "Upload", f.networkRate(network.uploadBytesPerSecond, false)},
        {"type", "Link", std::string(label(network.connectionType))},
    };
    // An empty name is no name: the line would say nothing.
    if (network.wifi && network.wifi->ssid && !network.wifi->ssid->empty())
        r.details.push_back({"ssid", "Network", *network.wifi->ssid});
    return r;
}

DesktopWidgetReadout disk(const DiskSnapshot& disk, const MetricFormatter& f, QColor tint) {
    const std::optional<VolumeInfo> root = disk.rootVolume();
    // usedFraction() counts free space beyond the total as nothing used, and an
    // empty volume as 0.
    const std::optional<double> used = root ? std::optional<double>(root->usedFraction()) : std::nullopt;
    // With no root volume the headline says unavailable and there is no Free line, but the read
    // and write rates are still listed.
    auto r = DesktopWidgetReadout::make(
        PanelModule::disk, used ? percent(f, *used) : std::string(MetricFormatter::unavailable), tint);
    r.fraction = used;
    if (root) r.details.push_back({"free", "Free", f.storage(static_cast<double>(root->freeBytes))});
    r.details.push_back({"read", "Read", f.diskRate(disk.readBytesPerSecond, false)});
    r.details.push_back({"write", "Write", f.diskRate(disk.writeBytesPerSecond, false)});
    return r;
}

// The checks run in priority order. Fully charged wins over charging. Charging without an estimate
// says "Charging". A discharge estimate gives "… left". With no estimate at all, the caption falls
// back to the plug state.
std::string batteryCaption(const PowerSnapshot& power, const MetricFormatter& f) {
    if (power.isFullyCharged) return "Fully charged";
    if (power.isCharging) return power.timeToFull ? f.duration(power.timeToFull) + " to full" : "Charging";
    if (power.timeToEmpty) return f.duration(power.timeToEmpty) + " left";
    return power.isPluggedIn ? "Plugged in" : "On battery";
}

DesktopWidgetReadout battery(const PowerSnapshot& power, const MetricFormatter& f, QColor tint) {
    // A percentage counts only when there is a battery. Without a charge, the headline falls back
    // to the system draw in watts and there is no bar.
    const bool hasCharge = power.hasBattery && power.percentage.has_value();
    auto r = DesktopWidgetReadout::make(
        PanelModule::battery, hasCharge ? f.percentValue(*power.percentage, 0) : f.watts(power.systemWatts, 1), tint);
    // The percentage is on a 0 to 100 scale, but the bar wants 0 to 1: 80 becomes 0.8.
    if (hasCharge) r.fraction = *power.percentage / 100;
    if (power.hasBattery) {
        r.details = {
            {"state", "Status", batteryCaption(power, f)},
            {"power", "Draw", f.watts(power.batteryWatts, 1)},
        };
    } else {
        // Without a battery the only line is the power source, which reads "Unknown" when the
        // machine is not plugged in.
        r.details = {{"source", "Source", power.isPluggedIn ? "AC power" : "Unknown"}};
    }
    return r;
}

DesktopWidgetReadout thermal(const ThermalSnapshot& thermal, const MetricFormatter& f, QColor tint) {
    auto r = DesktopWidgetReadout::make(PanelModule::thermal, f.temperature(thermal.cpuCelsius, 0), tint);
    r.details = {{"pressure", "Pressure", std::string(thermal.pressureLabel())}};
    // Only the first fan gets a line; its own name is the label.
    if (!thermal.fans.empty()) {
        const FanInfo& fan = thermal.fans.front();
        r.details.push_back({"fan", fan.name, f.rpm(fan.currentRPM)});
    }
    return r;
}

// Sorts a copy, leaving the snapshot untouched. The sort is stable, so processes with equal CPU
// keep their snapshot order: CPU values 5, 20a, 20b come out as 20a, 20b, 5. The list is then cut
// to shownProcessCount.
std::vector<ProcessRow> busiestProcesses(const ProcessSnapshot& processes) {
    std::vector<ProcessRow> rows = processes.processes;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProcessRow& a, const ProcessRow& b) { return a.cpuPercent > b.cpuPercent; });
    if (rows.size() > shownProcessCount) rows.resize(shownProcessCount);
    return rows;
}

DesktopWidgetReadout processes(const ProcessSnapshot& processes, const MetricFormatter& f, QColor tint) {
    // The headline is the total process count, not the number of lines shown.
    auto r = DesktopWidgetReadout::make(PanelModule::processes, f.count(processes.totalProcessCount), tint);
    // Each line is keyed by pid, so a process that stays among the busiest rolls its value in
    // place. The percent is unclamped, so values above 100 % are shown as they are.
    for (const ProcessRow& row : busiestProcesses(processes))
        r.details.push_back({"pid-" + std::to_string(row.pid), row.name, f.unclampedPercent(row.cpuPercent, 1)});
    return r;
}

DesktopWidgetReadout system(const SystemInfoSnapshot& system, const MetricFormatter& f, QColor tint) {
    // The headline is the uptime. On the OS line the OS name is the label and its version is the
    // value.
    auto r = DesktopWidgetReadout::make(PanelModule::system, f.uptime(system.uptime), tint);
    r.details = {
        {"chip", "Chip", system.chipName},
        {"os", system.osName, system.osVersion},
        {"host", "Host", system.computerName},
    };
    return r;
}

MetricState<DesktopWidgetReadout> readout(PanelModule module, const SystemSnapshot& s, const MetricFormatter& f,
                                          QColor tint) {
    // Runs the module's builder on a reading through the state's map(), with the formatter and
    // tint captured by reference.
    const auto with = [&](const auto& state, auto make) {
        return state.map([&](const auto& value) { return make(value, f, tint); });
    };
    switch (module) {
    case PanelModule::cpu: return with(s.cpu, cpu);
    case PanelModule::memory: return with(s.memory, memory);
    case PanelModule::gpu: return with(s.gpu, gpu);
    case PanelModule::network: return with(s.network, network);
    case PanelModule::disk: return with(s.disk, disk);
    case PanelModule::battery: return with(s.power, battery);
    case PanelModule::thermal: return with(s.thermal, thermal);
    case PanelModule::processes: return with(s.processes, processes);
    case PanelModule::system: return with(s.system, system);
    }
    // Reached only for a module value outside the listed enumerators.
    return MetricState<DesktopWidgetReadout>::pending();
}

std::vector<DesktopWidgetDetail> details(const DesktopWidgetReadout& readout, bool isCompact) {
    // Compact mode keeps only the first line. Readouts with zero or one line pass through
    // unchanged.
    if (!isCompact || readout.details.size() <= 1) return readout.details;
    return {readout.details.front()};
}

// The number of invisible lines held while a module is pending. A real reading may bring a
// different count; for example, network gains a third line when a Wi-Fi name is known.
int reservedLineCount(PanelModule module) {
    switch (module) {
    case PanelModule::cpu: return 3;
    case PanelModule::memory: return 3;
    case PanelModule::gpu: return 1;
    case PanelModule::network: return 2;
    case PanelModule::disk: return 2;
    case PanelModule::battery: return 1;
    case PanelModule::thermal: return 1;
    case PanelModule::processes: return 4;
    case PanelModule::system: return 3;
    }
    return 1;
}

// Compact mode holds one line, because details() keeps at most one.
int pendingLineCount(PanelModule module, bool isCompact) { return isCompact ? 1 : reservedLineCount(module); }

bool showsHistory(PanelModule module, bool showsHistorySetting, const MinuteHistory& day) {
    if (!showsHistorySetting) return false;
    const std::optional<ModuleHistory> history = historySeries(module);
    // The silhouette shows only if the setting is on, the module has a history series, and the
    // day's collected span for that series reaches historyMinimumSpan.
    return history && day.collectedSpan(history->key) >= historyMinimumSpan;
}

}  // namespace corvane::DesktopWidgetReadouts
