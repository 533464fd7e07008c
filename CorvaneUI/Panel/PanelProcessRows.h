#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Model/ProcessSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneKit/Settings/PanelSettings.h"

namespace corvane {

// The process lists of the panel: the busiest processes by processor share (the
// processes section) and by memory (under the memory details). Both sorts are
// stable, so processes with equal figures keep the snapshot's order, and both keep
// the first five.
struct PanelProcessRows {
    // One shown process: its identity, name, executable and the value at the right.
    struct Row {
        int32_t pid = 0;
        std::string name;
        std::optional<std::string> executablePath;
        std::string value;
        bool operator==(const Row&) const = default;
    };

    static constexpr std::size_t rowCount = PanelSettings::processRowCount;
    static constexpr const char* memoryHeading = "Top processes";

    // Largest processor share first; values above 100 percent stay as they are.
    static std::vector<ProcessRow> topByCPU(const ProcessSnapshot& snapshot);
    static std::vector<ProcessRow> topByMemory(const ProcessSnapshot& snapshot);

    // "180.0%": one decimal, only negatives raised to 0.
    static std::vector<Row> cpuRows(const ProcessSnapshot& snapshot, const MetricFormatter& formatter);
    // "1.2 GB" in memory units.
    static std::vector<Row> memoryRows(const ProcessSnapshot& snapshot, const MetricFormatter& formatter);
    // The memory section's list: none when the process state is a failure of any kind.
    static std::optional<std::vector<Row>> memoryList(const MetricState<ProcessSnapshot>& state,
                                                      const MetricFormatter& formatter);
};

}  // namespace corvane
