/*
 * Turns a thermal snapshot into the temperature section: the pressure first, the GPU temperature
 * only when a reading is present, then one entry per fan in snapshot order. make adds a note built
 * from the sensors' unavailable reason, and it allows the chart only when a CPU temperature
 * exists.
 */
#include "CorvaneUI/Panel/PanelThermalDetails.h"

#include <string>

namespace corvane {

std::vector<PanelDetailEntry> PanelThermalDetails::entriesOf(const ThermalSnapshot& t, const MetricFormatter& formatter) {
    std::vector<PanelDetailEntry> entries{PanelDetailEntry::make("Pressure", t.pressureLabel())};
    if (t.gpuCelsius) entries.push_back(PanelDetailEntry::make("GPU", formatter.temperature(t.gpuCelsius, 0)));
    for (const FanInfo& fan : t.fans)
        entries.push_back(PanelDetailEntry::make(fan.name, formatter.rpm(fan.currentRPM)));
    return entries;
}

PanelThermalDetails PanelThermalDetails::make(const ThermalSnapshot& t, const MetricFormatter& formatter) {
    PanelThermalDetails details;
    details.entries = entriesOf(t, formatter);
    if (t.sensorsUnavailableReason) details.note = MetricFailure::unsupported(*t.sensorsUnavailableReason);
    details.chartAvailable = t.cpuCelsius.has_value();
    return details;
}

}  // namespace corvane
