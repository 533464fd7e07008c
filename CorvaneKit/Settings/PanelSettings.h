#pragma once

#include <array>
#include <optional>
#include <set>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Model/ProcessSnapshot.h"

namespace corvane {

// The sections of the drop-down panel, in their order; also the modules of the
// desktop widget.
enum class PanelModule { cpu, memory, gpu, network, disk, battery, thermal, processes, system };

template <>
struct EnumTraits<PanelModule> {
    using P = PanelModule;
    static constexpr std::array rows{
        EnumRow<P>{P::cpu, "cpu", "CPU"},
        EnumRow<P>{P::memory, "memory", "Memory"},
        EnumRow<P>{P::gpu, "gpu", "GPU"},
        EnumRow<P>{P::network, "network", "Network"},
        EnumRow<P>{P::disk, "disk", "Disk"},
        EnumRow<P>{P::battery, "battery", "Battery"},
        EnumRow<P>{P::thermal, "thermal", "Temperature"},
        EnumRow<P>{P::processes, "processes", "Top Processes"},
        EnumRow<P>{P::system, "system", "System"},
    };
};

// The name of the symbol image drawn for the module.
std::string_view symbolName(PanelModule module);

// The source that feeds the module: the battery module is fed by power, every
// other module by the source of the same name.
CollectorID requiredSource(PanelModule module);

using PanelModuleSet = std::set<PanelModule>;

// Which panel sections are collapsed (at most one is expanded) and whether
// expanded sections show their history chart.
struct PanelSettings {
    PanelModuleSet collapsedModules = defaultCollapsed();
    bool showsHistoryChart = true;

    PanelSettings() = default;
    // Passes `collapsedModules` through `accordion`. Assigning the field directly
    // stores a set unchanged.
    PanelSettings(PanelModuleSet collapsedModules, bool showsHistoryChart);

    // Every module: everything collapsed.
    static const PanelModuleSet& defaultCollapsed();

    // All nine modules, or all but the first expanded one in declaration order.
    static PanelModuleSet accordion(const PanelModuleSet& collapsed);

    // The collapsed set after a click on the header of `toggling`: a collapsed
    // module becomes the only expanded one, an expanded one collapses everything.
    // (Named apart from the field, which C++ cannot overload.)
    PanelModuleSet collapsedModulesToggling(PanelModule toggling) const;

    // The panel's sections, all nine in declaration order, whatever is collapsed.
    static constexpr std::array<PanelModule, 9> visibleModules() { return allCases<PanelModule>(); }

    static constexpr double width = 380;  // points
    static constexpr int processRowCount = 5;
    static constexpr ProcessSortKey processSortKey = ProcessSortKey::cpu;
    static constexpr bool showsSparklines = false;
    static constexpr bool staysOpenOnFocusLoss = false;

    // None when `value` is not a JSON object.
    static std::optional<PanelSettings> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const PanelSettings&) const = default;
};

}  // namespace corvane
