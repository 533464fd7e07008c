/*
 * Turns one snapshot into availability notes. A collector gives a note only when its state failed
 * as unsupported. A menu-bar or threshold metric first takes its source collector's note, then
 * looks in the snapshot's values for missing hardware. A family holding no value gives no
 * metric-specific note.
 */
#include "CorvaneUI/Services/MetricAvailability.h"

namespace corvane {

namespace {

// The failure's own text is the note; a state with no failure, or with any other kind of failure,
// yields none.
template <typename T>
std::optional<std::string> unsupportedMessage(const MetricState<T>& state) {
    const auto* failure = state.failure();
    if (failure && failure->kind() == MetricFailure::Kind::unsupported) return failure->text();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> MetricAvailability::note(CollectorID collector) const {
    switch (collector) {
    case CollectorID::cpu: return unsupportedMessage(snapshot.cpu);
    case CollectorID::memory: return unsupportedMessage(snapshot.memory);
    case CollectorID::gpu: return unsupportedMessage(snapshot.gpu);
    case CollectorID::network: return unsupportedMessage(snapshot.network);
    case CollectorID::disk: return unsupportedMessage(snapshot.disk);
    case CollectorID::power: return unsupportedMessage(snapshot.power);
    case CollectorID::thermal: return unsupportedMessage(snapshot.thermal);
    case CollectorID::processes: return unsupportedMessage(snapshot.processes);
    case CollectorID::system: return unsupportedMessage(snapshot.system);
    }
    // Every case returns, so this is reached only for a value outside the enumerators.
    return std::nullopt;
}

std::optional<std::string> MetricAvailability::note(MenuBarMetric metric) const {
    // The collector note comes first. With the thermal collector unsupported, cpuTemperature gives
    // the collector's text, not the sensor reason.
    if (auto collectorNote = note(requiredSource(metric))) return collectorNote;
    // Each row looks only at a family holding a value: a failed family gives no note.
    switch (metric) {
    case MenuBarMetric::cpuTemperature:
        // When thermal values exist without cpuCelsius, the note is the collector's stated reason,
        // or a fixed sentence when it gave none.
        if (const auto* thermal = snapshot.thermal.value(); thermal && !thermal->cpuCelsius) {
            return thermal->sensorsUnavailableReason.value_or("No readable CPU temperature sensor.");
        }
        return std::nullopt;
    case MenuBarMetric::cpuFrequency:
        // Once the source collector has no note, this sentence is given whatever the snapshot
        // holds.
        return "Rezavodi does not read core frequency on Linux.";
    case MenuBarMetric::gpuUsage:
        if (const auto* gpu = snapshot.gpu.value()) {
            const auto primary = gpu->primary();
            // Having no primary GPU and having a primary without a utilisation reading both count
            // as no source.
            if (!primary || !primary->utilization) return "No GPU utilisation source on this computer.";
        }
        return std::nullopt;
    case MenuBarMetric::battery:
    case MenuBarMetric::batteryTime:
        // battery and batteryTime are both judged by percentage alone.
        if (const auto* power = snapshot.power.value(); power && !power->percentage) {
            return "This computer has no battery.";
        }
        return std::nullopt;
    case MenuBarMetric::systemPower:
        if (const auto* power = snapshot.power.value(); power && !power->systemWatts) {
            return "Rezavodi does not read system power draw on Linux.";
        }
        return std::nullopt;
    case MenuBarMetric::fanSpeed:
        if (const auto* thermal = snapshot.thermal.value(); thermal && thermal->fans.empty()) {
            return "This computer reports no fans.";
        }
        return std::nullopt;
    case MenuBarMetric::cpuUsage:
    case MenuBarMetric::memoryUsage:
    case MenuBarMetric::memoryPressure:
    case MenuBarMetric::networkThroughput:
    case MenuBarMetric::networkUpload:
    case MenuBarMetric::networkDownload:
    case MenuBarMetric::diskActivity:
    case MenuBarMetric::diskFree:
    case MenuBarMetric::uptime:
        // These metrics rest on the collector note alone.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> MetricAvailability::note(ThresholdMetric metric) const {
    if (auto collectorNote = note(requiredSource(metric))) return collectorNote;
    // thermalPressure is the only threshold metric with a check of its own; each other one rests
    // on its collector note.
    if (metric == ThresholdMetric::thermalPressure) {
        if (const auto* thermal = snapshot.thermal.value(); thermal && !thermal->pressure) {
            return thermal->pressureUnavailableReason.value_or("This computer reports no thermal pressure.");
        }
    }
    return std::nullopt;
}

}  // namespace corvane
