#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartSeries.h"
#include "CorvaneUI/Charts/CompositionSegment.h"
#include "CorvaneUI/Charts/MetricGaugeModel.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// What the developer sheet of sample charts shows: the eleven sections, the
// sample series (some read from the history, some made up to reach the cases that
// rarely happen by chance), the composition bars and the gauges of a snapshot.
// Nothing in the running application builds the sheet.
struct ChartGalleryModel {
    SystemSnapshot snapshot;
    MetricHistory history;
    ChartSettings settings;
    Appearance appearance = Appearance::light;

    static constexpr int sectionCount = 11;
    static const std::array<const char*, sectionCount>& sectionTitles();
    // The title as the sheet shows it: upper-cased.
    static std::string shownTitle(const std::string& title);

    static constexpr qreal constrainedWidths[3] = {52, 68, 96};
    static constexpr qreal labelWidth = 68;
    static constexpr qreal gaugeDiameter = 44;
    static constexpr qreal gaugeLineWidth = 4;

    // The sample series.
    ChartSeries cpuSeries() const;
    ChartSeries sparseSeries() const;   // 0.21 and 0.58
    ChartSeries emptySeries() const;
    ChartSeries peggedSeries() const;   // 15 at 1.0, 9 at 0.34, five times over
    ChartSeries floorSeries() const;    // 0.02 at every 17th sample, else 0
    ChartSeries bandedTemperature() const;  // CPU temperature pinned to 30...100
    ChartSeries temperatureSeries() const;  // the same without a domain
    ChartSeries downloadSeries() const;
    ChartSeries diskReadSeries() const;
    // "Down" in the network colour and "Up" in the GPU colour.
    std::vector<ChartSeries> networkSeries() const;

    // The sparkline settings of one style row: the sheet's duration, that style.
    ChartSettings styleSettings(ChartStyle style) const;

    // The composition bars: none for a failing state (the note shows instead).
    std::optional<std::vector<CompositionSegment>> memorySegments() const;
    // The root volume's parts; none when no volume is the root.
    std::optional<std::vector<CompositionSegment>> diskSegments() const;

    // One gauge slot: the failure of its state, else the gauge (none for the
    // battery of a machine without a percentage).
    struct GaugeSlot {
        std::optional<MetricFailure> failure;
        std::optional<MetricGaugeModel> gauge;
        bool operator==(const GaugeSlot&) const = default;
    };
    // CPU, memory, battery. Captions use fixed settings, not the user's.
    std::array<GaugeSlot, 3> gauges() const;
    static MetricFormatter gaugeFormatter();
};

}  // namespace corvane
