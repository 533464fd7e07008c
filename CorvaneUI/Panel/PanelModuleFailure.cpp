/*
 * Finds the snapshot state that a panel module reads and returns a copy of its failure, or none
 * when that state holds a reading.
 */
#include "CorvaneUI/Panel/PanelModuleFailure.h"

namespace corvane {

std::optional<MetricFailure> panelModuleFailure(PanelModule module, const SystemSnapshot& s) {
    // A generic lambda, so one pick serves every MetricState type.
    const auto pick = [](const auto& state) -> std::optional<MetricFailure> {
        if (const auto* f = state.failure()) return *f;
        return std::nullopt;
    };
    switch (module) {
        case PanelModule::cpu: return pick(s.cpu);
        case PanelModule::memory: return pick(s.memory);
        case PanelModule::gpu: return pick(s.gpu);
        case PanelModule::network: return pick(s.network);
        case PanelModule::disk: return pick(s.disk);
        case PanelModule::battery: return pick(s.power);
        case PanelModule::thermal: return pick(s.thermal);
        case PanelModule::processes: return pick(s.processes);
        case PanelModule::system: return pick(s.system);
    }
    // Reached only for a value outside the listed modules.
    return std::nullopt;
}

}  // namespace corvane
