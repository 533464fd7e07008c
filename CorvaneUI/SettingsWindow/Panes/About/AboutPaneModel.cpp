/*
 * Turns the build's version and a system snapshot into the About pane's strings. Through
 * orUnavailable and the checks on cores and memory, a fact the snapshot lacks reads as
 * MetricFormatter::unavailable instead of a blank. machineRows gathers the seven rows in a fixed
 * order, using the formatter given for memory and uptime.
 */
#include "CorvaneUI/SettingsWindow/Panes/About/AboutPaneModel.h"

namespace corvane::AboutPaneModel {

namespace {

std::string orUnavailable(std::string text) {
    return text.empty() ? std::string(MetricFormatter::unavailable) : std::move(text);
}

}  // namespace

std::string versionText(const std::optional<std::string>& shortVersion) {
    // An empty version counts as none, so "" gives "Development build".
    if (!shortVersion || shortVersion->empty()) return "Development build";
    return "Version " + *shortVersion;
}

std::string identityAccessibleLabel(std::string_view version) {
    return std::string(applicationName) + ", " + std::string(version);
}

std::string coreText(const SystemInfoSnapshot& system) {
    // Zero or fewer logical cores means unknown, and the kinds and graphics cores are then left
    // out too.
    if (system.logicalCores <= 0) return std::string(MetricFormatter::unavailable);
    std::string text = std::to_string(system.logicalCores);
    // Either kind at 1 or more shows both counts, so 8 and 0 gives "8 (8 performance, 0
    // efficiency)".
    if (system.performanceCores >= 1 || system.efficiencyCores >= 1)
        text += " (" + std::to_string(system.performanceCores) + " performance, " +
                std::to_string(system.efficiencyCores) + " efficiency)";
    if (system.gpuCoreCount) text += " · " + std::to_string(*system.gpuCoreCount) + " GPU";
    return text;
}

std::string systemText(const SystemInfoSnapshot& system) {
    std::string text = system.osName;
    if (!system.osVersion.empty()) text += (text.empty() ? "" : " ") + system.osVersion;
    // Separators go in only after earlier text, so a build alone, say "6.1", reads "(6.1)".
    if (!system.osBuild.empty()) text += (text.empty() ? "(" : " (") + system.osBuild + ")";
    return orUnavailable(std::move(text));
}

std::vector<MachineRow> machineRows(const SystemInfoSnapshot& system, const MetricFormatter& formatter) {
    // Zero total bytes reads as unavailable instead of being formatted.
    const std::string memory = system.totalMemoryBytes > 0
                                   ? formatter.memory(static_cast<double>(system.totalMemoryBytes))
                                   : std::string(MetricFormatter::unavailable);
    // The uptime has no fallback: it is whatever the formatter makes of it.
    return {
        {"Computer", orUnavailable(system.computerName)},
        {"Model", orUnavailable(system.modelName)},
        {"Chip", orUnavailable(system.chipName)},
        {"Cores", coreText(system)},
        {"Memory", memory},
        {"System", systemText(system)},
        {"Uptime", formatter.compactUptime(system.uptime)},
    };
}

}  // namespace corvane::AboutPaneModel
