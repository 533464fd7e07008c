/*
 * Builds the processor section's model from one CPU snapshot. rows splits the cores by kind
 * through cores and gives each row a bar slot width; make adds the load-average and thread-count
 * entries beneath them. Nothing is kept between calls.
 */
#include "CorvaneUI/Panel/PanelCPUDetails.h"

#include <algorithm>
#include <cmath>

namespace corvane {

std::vector<CPULoad> PanelCPUDetails::cores(const CPUSnapshot& cpu, CoreKind kind) {
    std::vector<CPULoad> result;
    // With unequal lengths, kinds cannot be paired with cores, so both kind lists come back empty
    // and rows falls back to one row of all cores.
    if (cpu.coreKinds.size() != cpu.perCore.size()) return result;
    for (std::size_t i = 0; i < cpu.perCore.size(); ++i)
        if (cpu.coreKinds[i] == kind) result.push_back(cpu.perCore[i]);
    return result;
}

std::vector<PanelCPUDetails::CoreRow> PanelCPUDetails::rows(const CPUSnapshot& cpu) {
    const std::vector<CPULoad> efficiency = cores(cpu, CoreKind::efficiency);
    const std::vector<CPULoad> performance = cores(cpu, CoreKind::performance);
    if (!efficiency.empty() && !performance.empty()) {
        // Both rows share one slot width taken from the larger count, so their bars line up. For
        // example, 4 E and 6 P cores give 220 / 6 ≈ 36.7, which is capped to 28.
        const auto widest = static_cast<qreal>(std::max(efficiency.size(), performance.size()));
        const qreal slot = std::min(stripBudget / widest, maximumSlot);
        return {
            CoreRow{std::to_string(efficiency.size()) + " E-cores", efficiency, cpu.efficiencyBusy, slot, labelWidth},
            CoreRow{std::to_string(performance.size()) + " P-cores", performance, cpu.performanceBusy, slot,
                    labelWidth},
        };
    }
    const std::size_t n = cpu.perCore.size();
    if (n == 0) return {};
    // The single row's busy share is user + system + nice of the total. NaN becomes 0, and any
    // other sum is clamped to 0...1.
    double busy = cpu.total.user + cpu.total.system + cpu.total.nice;
    busy = std::isnan(busy) ? 0 : std::clamp(busy, 0.0, 1.0);
    // For example, 10 cores give 220 / 10 = 22 per slot, which is under the 28 cap.
    const qreal slot = std::min(stripBudget / static_cast<qreal>(n), maximumSlot);
    return {CoreRow{std::to_string(n) + " cores", cpu.perCore, busy, slot, labelWidth}};
}

std::string PanelCPUDetails::loadAverage(const LoadAverage& load, const MetricFormatter& formatter) {
    return formatter.fixed(load.one, 1) + " · " + formatter.fixed(load.five, 1) + " · " + formatter.fixed(load.fifteen, 1);
}

PanelCPUDetails PanelCPUDetails::make(const CPUSnapshot& cpu, const MetricFormatter& formatter) {
    PanelCPUDetails details;
    details.coreRows = rows(cpu);
    details.entries = {
        PanelDetailEntry::make("Load", loadAverage(cpu.loadAverage, formatter)),
        PanelDetailEntry::make("Threads", formatter.count(cpu.threadCount)),
    };
    return details;
}

}  // namespace corvane
