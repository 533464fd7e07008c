#pragma once

#include <array>
#include <optional>
#include <vector>

#include "CorvaneKit/Model/MemorySnapshot.h"
#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Model/ProcessSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/CompositionSegment.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Panel/PanelDetailBar.h"
#include "CorvaneUI/Panel/PanelDetailEntry.h"
#include "CorvaneUI/Panel/PanelProcessRows.h"

namespace corvane {

// What the memory section shows: the composition in shades of the text colour
// with its legend, the pressure bar, swap and total, and the processes using the
// most memory (absent while the process state fails).
struct PanelMemoryDetails {
    std::vector<CompositionSegment> segments;
    PanelDetailBar pressure;
    std::vector<PanelDetailEntry> entries;  // Swap, Total
    std::optional<std::vector<PanelProcessRows::Row>> processes;

    static constexpr std::array<double, 4> compositionShades{1.0, 0.85, 0.7, 0.55};
    static constexpr const char* compositionTitle = "Memory composition";
    static constexpr qreal barHeight = 6;

    static PanelMemoryDetails make(const MemorySnapshot& memory, const MetricState<ProcessSnapshot>& processes,
                                   const MetricFormatter& formatter, Appearance appearance);

    // The named parts in the text colour at falling opacities (the fifth and later
    // as the fourth), negative values raised to 0; the remainder unchanged.
    static std::vector<CompositionSegment> readableSegments(std::vector<CompositionSegment> segments,
                                                            Appearance appearance);
    // "Normal · 23%".
    static std::string pressureText(const MemorySnapshot& memory, const MetricFormatter& formatter);

    bool operator==(const PanelMemoryDetails&) const = default;
};

}  // namespace corvane
