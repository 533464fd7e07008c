#include "CorvaneUI/Panel/PanelMemoryDetails.h"

#include <algorithm>
#include <string>

#include "CorvaneUI/Charts/CompositionSegments.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include <string_view>

namespace corvane {

namespace {

PanelDetailEntry entry(std::string_view label, std::string_view value) {
    return PanelDetailEntry{QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())),
                            QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))};
}

}  // namespace

std::vector<CompositionSegment> PanelMemoryDetails::readableSegments(std::vector<CompositionSegment> segments,
                                                                     Appearance appearance) {
    std::size_t named = 0;
    for (CompositionSegment& segment : segments) {
        if (segment.isRemainder) continue;
        if (!(segment.value >= 0)) segment.value = 0;
        const double shade = compositionShades[std::min<std::size_t>(named, compositionShades.size() - 1)];
        segment.tint = withOpacity(Design::Palette::primaryText(appearance), shade);
        ++named;
    }
    return segments;
}

std::string PanelMemoryDetails::pressureText(const MemorySnapshot& memory, const MetricFormatter& formatter) {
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
        entry("Swap", formatter.memory(static_cast<double>(memory.swapUsedBytes))),
        entry("Total", formatter.memory(static_cast<double>(memory.totalBytes))),
    };
    details.processes = PanelProcessRows::memoryList(processes, formatter);
    return details;
}

}  // namespace corvane
