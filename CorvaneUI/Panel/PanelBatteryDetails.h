#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Model/PowerSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Panel/PanelDetailEntry.h"

namespace corvane {

// What the battery section shows: the charge bar and the battery's figures when
// there is a battery, the adapter, and one row per connected accessory. A machine
// without a battery keeps the adapter and accessory rows.
struct PanelBatteryDetails {
    struct Accessory {
        std::string id;
        std::string name;
        std::string value;  // "80% · charging", "L 80%  R 75%⚡︎  Case 60%"
        double fraction = 0;  // 0...1
        bool operator==(const Accessory&) const = default;
    };

    std::optional<double> charge;  // 0...1, only with a battery and a percentage
    std::optional<PanelDetailEntry> adapter;
    std::vector<PanelDetailEntry> entries;
    std::vector<Accessory> accessories;
    bool chartAvailable = false;

    static PanelBatteryDetails make(const PowerSnapshot& power, const MetricFormatter& formatter);
    static std::vector<PanelDetailEntry> entriesOf(const PowerSnapshot& power, const MetricFormatter& formatter);
    static std::string accessoryValue(const AccessoryBattery& accessory, const MetricFormatter& formatter);
    // "L" for a part named left, "R" for right (in any case), else the name.
    static std::string shortPartName(const std::string& name);

    bool operator==(const PanelBatteryDetails&) const = default;
};

}  // namespace corvane
