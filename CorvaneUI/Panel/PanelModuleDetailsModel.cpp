/*
 * Turns the state of one module in a system snapshot into the section's model: either the module's
 * failure, or its details in the content variant together with whether it has data to chart. make
 * switches on the module to pick the matching snapshot member and details builder; the battery
 * module reads power. showsChart is worked out last, from chartAvailable, the panel setting and
 * whether a history series exists.
 */
#include "CorvaneUI/Panel/PanelModuleDetailsModel.h"

#include "CorvaneUI/Charts/ModuleHistory.h"

namespace corvane {

namespace {

// Fills the model from a module's state: its failure, or the details and the
// chart's availability that `build` makes of the reading.
template <typename Snapshot, typename Build>
void fill(PanelModuleDetailsModel& model, const MetricState<Snapshot>& state, Build build) {
    // A state is taken to hold either a value or a failure: when value() is null, failure() is
    // dereferenced.
    if (const Snapshot* value = state.value()) {
        build(*value);
    } else {
        // The content stays monostate and chartAvailable stays false.
        model.failure = *state.failure();
    }
}

}  // namespace

PanelModuleDetailsModel PanelModuleDetailsModel::make(PanelModule module, const SystemSnapshot& snapshot,
                                                      const PanelSettings& panel, const MetricFormatter& formatter,
                                                      Appearance appearance) {
    PanelModuleDetailsModel model;
    model.module = module;
    model.appearance = appearance;
    switch (module) {
    case PanelModule::cpu:
        fill(model, snapshot.cpu, [&](const CPUSnapshot& cpu) {
            model.content = PanelCPUDetails::make(cpu, formatter);
            model.chartAvailable = true;
        });
        break;
    case PanelModule::memory:
        fill(model, snapshot.memory, [&](const MemorySnapshot& memory) {
            model.content = PanelMemoryDetails::make(memory, snapshot.processes, formatter, appearance);
            model.chartAvailable = true;
        });
        break;
    case PanelModule::gpu:
        fill(model, snapshot.gpu, [&](const GPUSnapshot& gpu) {
            // GPU, battery and thermal details decide for themselves whether there is data to
            // chart.
            const PanelGPUDetails details = PanelGPUDetails::make(gpu, formatter);
            model.chartAvailable = details.chartAvailable;
            model.content = details;
        });
        break;
    case PanelModule::network:
        fill(model, snapshot.network, [&](const NetworkSnapshot& network) {
            model.content = PanelNetworkDetails::make(network, formatter);
            model.chartAvailable = true;
        });
        break;
    case PanelModule::disk:
        fill(model, snapshot.disk, [&](const DiskSnapshot& disk) {
            model.content = PanelDiskDetails::make(disk, formatter);
            model.chartAvailable = true;
        });
        break;
    case PanelModule::battery:
        fill(model, snapshot.power, [&](const PowerSnapshot& power) {
            const PanelBatteryDetails details = PanelBatteryDetails::make(power, formatter);
            model.chartAvailable = details.chartAvailable;
            model.content = details;
        });
        break;
    case PanelModule::thermal:
        fill(model, snapshot.thermal, [&](const ThermalSnapshot& thermal) {
            const PanelThermalDetails details = PanelThermalDetails::make(thermal, formatter);
            model.chartAvailable = details.chartAvailable;
            model.content = details;
        });
        break;
    case PanelModule::processes:
        fill(model, snapshot.processes,
             [&](const ProcessSnapshot& processes) { model.content = PanelProcessRows::cpuRows(processes, formatter); });
        break;
    case PanelModule::system:
        fill(model, snapshot.system,
             [&](const SystemInfoSnapshot& system) { model.content = PanelSystemDetails::make(system); });
        break;
    }
    // For example, memory with a reading, the chart switched on and a series gives true; processes
    // gives false whatever the setting.
    model.showsChart = model.chartAvailable && panel.showsHistoryChart && historySeries(module).has_value();
    return model;
}

}  // namespace corvane
