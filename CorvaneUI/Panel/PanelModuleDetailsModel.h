#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "CorvaneKit/Model/MetricFailure.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Panel/PanelBatteryDetails.h"
#include "CorvaneUI/Panel/PanelCPUDetails.h"
#include "CorvaneUI/Panel/PanelDiskDetails.h"
#include "CorvaneUI/Panel/PanelGPUDetails.h"
#include "CorvaneUI/Panel/PanelMemoryDetails.h"
#include "CorvaneUI/Panel/PanelNetworkDetails.h"
#include "CorvaneUI/Panel/PanelProcessRows.h"
#include "CorvaneUI/Panel/PanelSystemDetails.h"
#include "CorvaneUI/Panel/PanelThermalDetails.h"

namespace corvane {

// What an expanded panel section shows under its header: the unavailable note of
// a module without a reading, or the module's details; and whether the history
// chart closes the section.
struct PanelModuleDetailsModel {
    using Content = std::variant<std::monostate, PanelCPUDetails, PanelMemoryDetails, PanelGPUDetails,
                                 PanelNetworkDetails, PanelDiskDetails, PanelBatteryDetails, PanelThermalDetails,
                                 std::vector<PanelProcessRows::Row>, PanelSystemDetails>;

    PanelModule module = PanelModule::cpu;
    // The rows take their colours from it: a change of appearance rebuilds them.
    Appearance appearance = Appearance::light;
    std::optional<MetricFailure> failure;  // the module's state is not a reading
    Content content;                       // monostate with a failure
    // The module has data to chart: always for processor, memory, network and
    // disk; the device's utilization, the battery's percentage, the processor
    // temperature for the other three; never for processes and system.
    bool chartAvailable = false;
    // The chart is shown: available, switched on in the settings and the module
    // has a history series.
    bool showsChart = false;

    static constexpr qreal chartHeight = 64;
    static constexpr qreal chartTopPadding = 6;
    static constexpr qreal processListTopPadding = 6;
    static constexpr qreal stackSpacing = 4;

    static PanelModuleDetailsModel make(PanelModule module, const SystemSnapshot& snapshot, const PanelSettings& panel,
                                        const MetricFormatter& formatter, Appearance appearance);

    bool operator==(const PanelModuleDetailsModel&) const = default;
};

}  // namespace corvane
