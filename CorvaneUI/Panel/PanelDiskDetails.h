#pragma once

#include <string>
#include <vector>

#include "CorvaneKit/Model/DiskSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Panel/PanelDetailEntry.h"

namespace corvane {

// What the disk section shows: one row per volume in the snapshot's order (name,
// eject mark, "used of total" and the used share), then the read and write rates.
struct PanelDiskDetails {
    struct Volume {
        std::string id;
        std::string name;
        bool isEjectable = false;
        std::string usage;  // "400 GB of 500 GB"
        double fraction = 0;  // used share, 0...1
        bool operator==(const Volume&) const = default;
    };

    std::vector<Volume> volumes;
    std::vector<PanelDetailEntry> entries;  // Read, Write

    static constexpr const char* ejectSymbol = "eject.fill";

    static PanelDiskDetails make(const DiskSnapshot& disk, const MetricFormatter& formatter);
    // Purgeable space counts as available here: the share uses the available bytes.
    static Volume volume(const VolumeInfo& info, const MetricFormatter& formatter);

    bool operator==(const PanelDiskDetails&) const = default;
};

}  // namespace corvane
