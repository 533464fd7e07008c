#pragma once

#include <optional>
#include <vector>

#include "CorvaneKit/Model/MetricFailure.h"
#include "CorvaneKit/Model/ThermalSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Panel/PanelDetailEntry.h"

namespace corvane {

// What the temperature section shows: the thermal pressure, the graphics
// temperature and every fan, then a note when the sensors cannot be read. The
// processor temperature is the section's headline and is not repeated.
struct PanelThermalDetails {
    std::vector<PanelDetailEntry> entries;
    std::optional<MetricFailure> note;
    bool chartAvailable = false;

    static PanelThermalDetails make(const ThermalSnapshot& thermal, const MetricFormatter& formatter);
    static std::vector<PanelDetailEntry> entriesOf(const ThermalSnapshot& thermal, const MetricFormatter& formatter);

    bool operator==(const PanelThermalDetails&) const = default;
};

}  // namespace corvane
