/*
 * Turns a power snapshot into the battery section's data: a charge share, an adapter line,
 * labelled detail entries and one row per accessory, with all text made through the formatter.
 */
#include "CorvaneUI/Panel/PanelBatteryDetails.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace corvane {

namespace {

double unitShare(double percent) {
    if (std::isnan(percent)) return 0;
    // Example: 45 gives 0.45, 150 gives 1 and a negative value gives 0; NaN is tested first
    // because clamp would pass it through.
    return std::clamp(percent / 100, 0.0, 1.0);
}

// The lightning sign in its text form.
constexpr const char* chargingMark = "\u26A1\uFE0E";

}  // namespace

std::string PanelBatteryDetails::shortPartName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Matched case-insensitively, so Left and LEFT both shorten; any other name is kept as given.
    if (lower == "left") return "L";
    if (lower == "right") return "R";
    return name;
}

std::string PanelBatteryDetails::accessoryValue(const AccessoryBattery& accessory, const MetricFormatter& formatter) {
    // Without parts the accessory shows one percent and a spelled-out charging note.
    if (accessory.parts.empty()) {
        std::string text = formatter.percentValue(accessory.percent, 0);
        if (accessory.isCharging) text += " · charging";
        return text;
    }
    std::string text;
    for (const AccessoryBattery::Part& part : accessory.parts) {
        // Example: parts Left (charging) and Right give L, its percent and the mark, two spaces,
        // then R and its percent.
        if (!text.empty()) text += "  ";
        text += shortPartName(part.name) + " " + formatter.percentValue(part.percent, 0);
        if (part.isCharging) text += chargingMark;
    }
    return text;
}

std::vector<PanelDetailEntry> PanelBatteryDetails::entriesOf(const PowerSnapshot& p, const MetricFormatter& formatter) {
    std::vector<PanelDetailEntry> entries;
    if (!p.hasBattery) return entries;
    // At most one time line: time to full only while charging, else time left, else Charged; a
    // charging battery with no time to full still shows time left when known.
    if (p.isCharging && p.timeToFull)
        entries.push_back(PanelDetailEntry::make("Full in", formatter.duration(p.timeToFull)));
    else if (p.timeToEmpty)
        entries.push_back(PanelDetailEntry::make("Time left", formatter.duration(p.timeToEmpty)));
    else if (p.isFullyCharged)
        entries.push_back(PanelDetailEntry::make("State", "Charged"));
    if (p.healthPercent)
        entries.push_back(PanelDetailEntry::make("Health", formatter.percentValue(*p.healthPercent, 0)));
    if (p.cycleCount) entries.push_back(PanelDetailEntry::make("Cycles", formatter.count(*p.cycleCount)));
    if (p.condition) entries.push_back(PanelDetailEntry::make("Condition", *p.condition));
    if (p.isLowPowerMode) entries.push_back(PanelDetailEntry::make("Power saver", "On"));
    return entries;
}

PanelBatteryDetails PanelBatteryDetails::make(const PowerSnapshot& p, const MetricFormatter& formatter) {
    PanelBatteryDetails details;
    // The charge and the chart need both a battery and a percentage; otherwise the charge keeps
    // its default and chartAvailable is false.
    const bool battery = p.hasBattery && p.percentage.has_value();
    if (battery) details.charge = unitShare(*p.percentage);
    // An adapter name wins over its wattage; with neither there is no adapter line.
    if (p.adapterName)
        details.adapter = PanelDetailEntry::make("Adapter", *p.adapterName);
    else if (p.adapterWatts)
        details.adapter = PanelDetailEntry::make("Adapter", formatter.count(*p.adapterWatts) + " W");
    details.entries = entriesOf(p, formatter);
    for (const AccessoryBattery& a : p.accessories)
        details.accessories.push_back(Accessory{a.id, a.name, accessoryValue(a, formatter), unitShare(a.percent)});
    details.chartAvailable = battery;
    return details;
}

}  // namespace corvane
