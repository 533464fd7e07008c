/*
 * Maps each panel module to its symbol name and its feeding source, and keeps the panel's
 * accordion rule that at most one module is expanded. The constructor, and through it fromJSON,
 * pass every collapsed set through accordion. Accordion and collapsedModulesToggling both start
 * from defaultCollapsed, which holds every module, and remove at most one module from it. toJSON
 * writes the set back out in the set's own order.
 */
#include "CorvaneKit/Settings/PanelSettings.h"

#include "CorvaneKit/Settings/SettingsCoding.h"

namespace corvane {

using namespace SettingsCoding;

std::string_view symbolName(PanelModule module) {
    switch (module) {
    case PanelModule::cpu: return "cpu";
    case PanelModule::memory: return "memorychip";
    case PanelModule::gpu: return "cube.transparent";
    case PanelModule::network: return "network";
    case PanelModule::disk: return "internaldrive";
    case PanelModule::battery: return "battery.100";
    case PanelModule::thermal: return "thermometer.medium";
    case PanelModule::processes: return "list.bullet.rectangle";
    case PanelModule::system: return "desktopcomputer";
    }
    // Reached only for a value that matches none of the listed cases; it gives an empty name.
    return {};
}

CollectorID requiredSource(PanelModule module) {
    switch (module) {
    case PanelModule::cpu: return CollectorID::cpu;
    case PanelModule::memory: return CollectorID::memory;
    case PanelModule::gpu: return CollectorID::gpu;
    case PanelModule::network: return CollectorID::network;
    case PanelModule::disk: return CollectorID::disk;
    case PanelModule::battery: return CollectorID::power;
    case PanelModule::thermal: return CollectorID::thermal;
    case PanelModule::processes: return CollectorID::processes;
    case PanelModule::system: return CollectorID::system;
    }
    return CollectorID::system;
}

PanelSettings::PanelSettings(PanelModuleSet collapsed, bool showsChart)
    : collapsedModules(accordion(collapsed)), showsHistoryChart(showsChart) {}

const PanelModuleSet& PanelSettings::defaultCollapsed() {
    // Built once, on the first call, from allCases; every caller then shares this one set by
    // reference.
    static const PanelModuleSet all = [] {
        const auto cases = allCases<PanelModule>();
        return PanelModuleSet(cases.begin(), cases.end());
    }();
    return all;
}

PanelModuleSet PanelSettings::accordion(const PanelModuleSet& collapsed) {
    // For example, {cpu, gpu} leaves memory as the first module not collapsed, so the result
    // collapses everything but memory. A set that already holds every module is returned
    // unchanged.
    for (PanelModule module : allCases<PanelModule>()) {
        if (!collapsed.contains(module)) {
            PanelModuleSet result = defaultCollapsed();
            result.erase(module);
            return result;
        }
    }
    return collapsed;
}

PanelModuleSet PanelSettings::collapsedModulesToggling(PanelModule toggling) const {
    PanelModuleSet result = defaultCollapsed();
    if (collapsedModules.contains(toggling)) result.erase(toggling);
    return result;
}

std::optional<PanelSettings> PanelSettings::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    PanelModuleSet collapsed = defaultCollapsed();
    // If the member is absent or null, or readArray gives none, the set stays all collapsed.
    // Whatever is read is then cut to at most one expanded module by the constructor.
    if (const Json* list = member(object, "collapsedModules")) {
        if (auto modules = readArray<PanelModule>(*list, readEnum<PanelModule>))
            collapsed = PanelModuleSet(modules->begin(), modules->end());
    }
    return PanelSettings(collapsed, value(object, "showsHistoryChart", true));
}

Json PanelSettings::toJSON() const {
    // Declaration order (the set's own order) keeps saved files stable.
    Json modules = Json::array();
    for (PanelModule module : collapsedModules) modules.push_back(writeEnum(module));
    Json object = Json::object();
    object["collapsedModules"] = std::move(modules);
    object["showsHistoryChart"] = showsHistoryChart;
    return object;
}

}  // namespace corvane
