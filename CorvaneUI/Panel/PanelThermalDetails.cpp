#include "CorvaneUI/Panel/PanelThermalDetails.h"

#include <string>
#include <string_view>

namespace corvane {

namespace {

PanelDetailEntry entry(std::string_view label, std::string_view value) {
    return PanelDetailEntry{QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())),
                            QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))};
}

}  // namespace

std::vector<PanelDetailEntry> PanelThermalDetails::entriesOf(const ThermalSnapshot& t, const MetricFormatter& formatter) {
    std::vector<PanelDetailEntry> entries{entry("Pressure", label(t.pressure))};
    if (t.gpuCelsius) entries.push_back(entry("GPU", formatter.temperature(t.gpuCelsius, 0)));
    for (const FanInfo& fan : t.fans) entries.push_back(entry(fan.name, formatter.rpm(fan.currentRPM)));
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
