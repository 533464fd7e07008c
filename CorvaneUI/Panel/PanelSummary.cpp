/*
 * Turns a module's reading into the texts of its section header. make picks the module's state
 * from the system snapshot and returns an empty summary when that state has no reading. Otherwise
 * a per-module helper formats the value and, where there is one, a caption, symbol or icon.
 * captionColumnWidth measures the captions of all summaries so that every header can reserve the
 * same width.
 */
#include "CorvaneUI/Panel/PanelSummary.h"

#include <algorithm>
#include <cmath>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

namespace {

using Emphasis = PanelSummary::Emphasis;

// Produces a summary with only the value, caption and emphasis set; icon and symbol stay empty.
PanelSummary valueOnly(std::string value, std::optional<std::string> caption = std::nullopt,
                       Emphasis emphasis = Emphasis::measurement) {
    PanelSummary s;
    s.value = std::move(value);
    s.caption = std::move(caption);
    s.emphasis = emphasis;
    return s;
}

// The family state of a module as "has a reading": a failure of any kind
// (pending included) gives the empty summary.
template <typename T>
const T* reading(const MetricState<T>& state) {
    // Null when the state holds no reading.
    return state.value();
}

PanelSummary cpuSummary(const CPUSnapshot& cpu, const MetricFormatter& f) {
    double busy = cpu.total.user + cpu.total.system + cpu.total.nice;
    // std::clamp passes NaN through, so NaN is caught after the clamp. A sum of 1.2 becomes 1, and
    // −0.1 becomes 0.
    busy = std::clamp(busy, 0.0, 1.0);
    if (std::isnan(busy)) busy = 0;
    return valueOnly(f.percent(busy, 0));
}

PanelSummary gpuSummary(const GPUSnapshot& gpu, const MetricFormatter& f) {
    const auto device = gpu.primary();
    // No primary device gives an empty summary. Without a utilization figure, the device name is
    // shown as a state word.
    if (!device) return {};
    if (device->utilization) return valueOnly(f.percent(*device->utilization, 0));
    return valueOnly(device->name, std::nullopt, Emphasis::state);
}

PanelSummary networkSummary(const NetworkSnapshot& net, const MetricFormatter& f) {
    PanelSummary s = valueOnly(f.networkRate(net.downloadBytesPerSecond, false));
    // The connection-type caption appears only when the snapshot has no wifi value.
    if (!net.wifi) s.caption = std::string(label(net.connectionType));
    s.symbol = "arrow.down";
    return s;
}

PanelSummary diskSummary(const DiskSnapshot& disk, const MetricFormatter& f) {
    const auto root = disk.rootVolume();
    // No root volume gives an empty summary.
    if (!root) return {};
    return valueOnly(f.storage(static_cast<double>(root->availableBytes)), "free");
}

PanelSummary batterySummary(const PowerSnapshot& power, const MetricFormatter& f) {
    // A percentage shows only with both a battery and a percentage. Otherwise the value is "AC"
    // when plugged in, else the unavailable text, with the plug icon in either case.
    if (power.hasBattery && power.percentage) {
        return valueOnly(f.percentValue(*power.percentage, 0),
                         power.isCharging ? std::optional<std::string>("charging") : std::nullopt);
    }
    PanelSummary s = valueOnly(power.isPluggedIn ? std::string("AC") : std::string(MetricFormatter::unavailable),
                               std::nullopt, Emphasis::state);
    s.icon = "powerplug";
    return s;
}

PanelSummary thermalSummary(const ThermalSnapshot& thermal, const MetricFormatter& f) {
    // Without a CPU temperature, the pressure label is shown as a state word.
    if (thermal.cpuCelsius) return valueOnly(f.temperature(thermal.cpuCelsius, 0));
    return valueOnly(std::string(thermal.pressureLabel()), std::nullopt, Emphasis::state);
}

}  // namespace

PanelSummary PanelSummary::make(PanelModule module, const SystemSnapshot& snapshot, const MetricFormatter& f) {
    // Every case returns the empty summary when its family has no reading.
    switch (module) {
        case PanelModule::cpu:
            if (const auto* v = reading(snapshot.cpu)) return cpuSummary(*v, f);
            return {};
        case PanelModule::memory:
            if (const auto* v = reading(snapshot.memory))
                return valueOnly(f.memory(static_cast<double>(v->usedBytes)), "used");
            return {};
        case PanelModule::gpu:
            if (const auto* v = reading(snapshot.gpu)) return gpuSummary(*v, f);
            return {};
        case PanelModule::network:
            if (const auto* v = reading(snapshot.network)) return networkSummary(*v, f);
            return {};
        case PanelModule::disk:
            if (const auto* v = reading(snapshot.disk)) return diskSummary(*v, f);
            return {};
        case PanelModule::battery:
            if (const auto* v = reading(snapshot.power)) return batterySummary(*v, f);
            return {};
        case PanelModule::thermal:
            if (const auto* v = reading(snapshot.thermal)) return thermalSummary(*v, f);
            return {};
        case PanelModule::processes:
            if (const auto* v = reading(snapshot.processes)) return valueOnly(f.count(v->totalProcessCount), "running");
            return {};
        case PanelModule::system:
            if (const auto* v = reading(snapshot.system)) return valueOnly(f.uptime(v->uptime), "uptime");
            return {};
    }
    return {};
}

PanelSummary PanelSummary::make(PanelModule module, const MetricsEngine& engine, const MetricFormatter& formatter) {
    // Reads the engine's current snapshot.
    return make(module, engine.snapshot(), formatter);
}

qreal PanelSummary::captionColumnWidth(const std::vector<PanelSummary>& summaries, const TextMeasure& measure) {
    qreal widest = 0;
    bool any = false;
    for (const auto& s : summaries) {
        if (!s.caption) continue;
        any = true;
        widest = std::max(widest, measure.width(QString::fromStdString(*s.caption)));
    }
    // Rounded up, so captions measuring 23.4 and 31.2 give 32; no caption at all gives 0.
    return any ? std::ceil(widest) : 0;
}

qreal PanelSummary::captionColumnWidth(const std::vector<PanelSummary>& summaries) {
    return captionColumnWidth(summaries, FontTextMeasure(Design::Text::caption()));
}

}  // namespace corvane
