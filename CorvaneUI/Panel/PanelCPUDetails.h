#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QtGlobal>

#include "CorvaneKit/Model/CPUSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Panel/PanelDetailEntry.h"

namespace corvane {

// What the processor section shows under its header: one row of core bars per
// kind of core (efficiency above performance) or one row for all cores, then the
// load averages and the thread count.
struct PanelCPUDetails {
    // One row of core bars.
    struct CoreRow {
        std::string label;  // "4 E-cores", "6 P-cores", "10 cores"
        std::vector<CPULoad> loads;
        std::optional<double> busy;
        qreal slotWidth = 0;
        qreal labelWidth = 64;
        bool operator==(const CoreRow&) const = default;
    };

    std::vector<CoreRow> coreRows;
    std::vector<PanelDetailEntry> entries;  // Load, Threads

    static constexpr qreal stripBudget = 220;  // the width the widest row's cores share
    static constexpr qreal maximumSlot = 28;
    static constexpr qreal labelWidth = 64;

    static PanelCPUDetails make(const CPUSnapshot& cpu, const MetricFormatter& formatter);

    // The cores of one kind in core order; none when the kinds do not match the cores.
    static std::vector<CPULoad> cores(const CPUSnapshot& cpu, CoreKind kind);
    static std::vector<CoreRow> rows(const CPUSnapshot& cpu);
    // "2.4 · 1.9 · 1.5", one decimal each with the locale's separator.
    static std::string loadAverage(const LoadAverage& load, const MetricFormatter& formatter);

    bool operator==(const PanelCPUDetails&) const = default;
};

}  // namespace corvane
