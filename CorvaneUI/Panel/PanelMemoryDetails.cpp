/*
 * Builds the memory section's details. It produces composition segments retinted for readability,
 * a pressure bar with its level and percentage, Swap and Total entries, and the memory process
 * list. readableSegments post-processes the segments from memorySegments before they are stored.
 */
#include "CorvaneUI/Panel/PanelMemoryDetails.h"

#include <algorithm>
#include <string>

#include "CorvaneUI/Charts/CompositionSegments.h"
#include "CorvaneUI/Charts/PlotShape.h"

namespace corvane {

std::vector<CompositionSegment> PanelMemoryDetails::readableSegments(std::vector<CompositionSegment> segments,
                                                                     Appearance appearance) {
    std::size_t named = 0;
    for (CompositionSegment& segment : segments) {
        if (segment.isRemainder) continue;
        // The negated test also catches NaN, which compares false with everything, and turns it
        // into 0.
        if (!(segment.value >= 0)) segment.value = 0;
        // Named segments take successive shades in order, and any past the end of the table reuse
        // its last shade. Remainder segments keep their tint and do not advance the count.
        const double shade = compositionShades[std::min<std::size_t>(named, compositionShades.size() - 1)];
        // Each shade acts as an opacity applied to the primary text colour.
        segment.tint = withOpacity(Design::Palette::primaryText(appearance), shade);
        ++named;
    }
    return segments;
}

std::string PanelMemoryDetails::pressureText(const MemorySnapshot& memory, const MetricFormatter& formatter) {
    // The pressure label and the whole-number percentage are joined with a middle dot.
    return std::string(label(memory.memoryPressure)) + " · " + formatter.percent(memory.pressureFraction, 0);
}

PanelMemoryDetails PanelMemoryDetails::make(const MemorySnapshot& memory,
                                            const MetricState<ProcessSnapshot>& processes,
                                            const MetricFormatter& formatter, Appearance appearance) {
    PanelMemoryDetails details;
    details.segments = readableSegments(memorySegments(memory, appearance), appearance);
    details.pressure = PanelDetailBar{"Pressure", pressureText(memory, formatter), memory.pressureFraction,
                                      PanelDetailBar::standardLabelWidth};
    details.entries = {
        PanelDetailEntry::make("Swap", formatter.memory(static_cast<double>(memory.swapUsedBytes))),
        PanelDetailEntry::make("Total", formatter.memory(static_cast<double>(memory.totalBytes))),
    };
    // Process rows come from the separate process metric state, so they may reflect a different
    // reading than the memory snapshot.
    details.processes = PanelProcessRows::memoryList(processes, formatter);
    return details;
}

}  // namespace corvane
