/*
 * Decides whether details on screen can follow a new model in place or must be rebuilt. skeleton
 * takes a copy of the model, clears its chart flags and lets a visitor blank every value in
 * whichever alternative the content variant holds. It keeps counts, labels and which optional
 * parts exist. between compares the full models first and then their skeletons.
 */
#include "CorvaneUI/Panel/PanelDetailsUpdate.h"

namespace corvane {

namespace {

void blank(PanelDetailEntry& entry) { entry.value.clear(); }

void blank(std::vector<PanelDetailEntry>& entries) {
    for (PanelDetailEntry& e : entries) blank(e);
}

void blank(PanelDetailBar& bar) {
    bar.value.clear();
    bar.fraction = 0;
}

void blank(std::vector<PanelProcessRows::Row>& rows) {
    // Only the number of rows shapes the list; which process a row shows is its value.
    for (PanelProcessRows::Row& row : rows) row = PanelProcessRows::Row{};
}

// Visitor over the content variant. Each alternative blanks its values but keeps vector sizes and
// the presence of its optionals, because those decide which widgets exist.
struct Blanker {
    void operator()(std::monostate&) const {}

    void operator()(PanelCPUDetails& cpu) const {
        for (PanelCPUDetails::CoreRow& row : cpu.coreRows) {
            // The number of cores sizes the strip: it stays part of the shape.
            row.loads.assign(row.loads.size(), CPULoad{});
            // Resetting drops busy entirely, so a core row gaining or losing a busy share still
            // counts as an in-place change.
            row.busy.reset();
        }
        blank(cpu.entries);
    }

    void operator()(PanelMemoryDetails& memory) const {
        for (CompositionSegment& s : memory.segments) s.value = 0;
        blank(memory.pressure);
        blank(memory.entries);
        // Only the rows' contents are blanked, so whether the process list exists stays part of
        // the skeleton.
        if (memory.processes) blank(*memory.processes);
    }

    void operator()(PanelGPUDetails& gpu) const {
        if (gpu.memory) blank(*gpu.memory);
        blank(gpu.entries);
        // The chart flag is cleared here as well as on the model, so chart availability alone
        // never forces a rebuild.
        gpu.chartAvailable = false;
    }

    void operator()(PanelNetworkDetails& network) const {
        blank(network.entries);
        if (network.publicAddress) blank(*network.publicAddress);
        if (network.signal) blank(*network.signal);
    }

    void operator()(PanelDiskDetails& disk) const {
        for (PanelDiskDetails::Volume& v : disk.volumes) {
            v.usage.clear();
            v.fraction = 0;
        }
        blank(disk.entries);
    }

    void operator()(PanelBatteryDetails& battery) const {
        // The charge is zeroed only when present, so having a charge stays part of the shape while
        // its level does not.
        if (battery.charge) battery.charge = 0;
        if (battery.adapter) blank(*battery.adapter);
        blank(battery.entries);
        for (PanelBatteryDetails::Accessory& a : battery.accessories) {
            a.value.clear();
            a.fraction = 0;
        }
        battery.chartAvailable = false;
    }

    void operator()(PanelThermalDetails& thermal) const {
        blank(thermal.entries);
        thermal.chartAvailable = false;
    }

    void operator()(std::vector<PanelProcessRows::Row>& rows) const { blank(rows); }

    void operator()(PanelSystemDetails& system) const {
        blank(system.model);
        blank(system.entries);
    }
};

}  // namespace

PanelModuleDetailsModel PanelDetailsUpdate::skeleton(PanelModuleDetailsModel model) {
    model.chartAvailable = false;
    model.showsChart = false;
    std::visit(Blanker{}, model.content);
    return model;
}

PanelDetailsUpdate::Kind PanelDetailsUpdate::between(const PanelModuleDetailsModel& shown,
                                                     const PanelModuleDetailsModel& next) {
    // Equal models need nothing. Otherwise, equal skeletons mean only values moved, such as a Read
    // rate changing, and the rows update in place. A volume added or removed changes the skeleton
    // and asks for a rebuild.
    if (shown == next) return Kind::none;
    return skeleton(shown) == skeleton(next) ? Kind::inPlace : Kind::rebuild;
}

}  // namespace corvane
