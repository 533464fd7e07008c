#pragma once

#include <optional>
#include <string>
#include <utility>

#include "CorvaneKit/History/SeriesKey.h"
#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneUI/Charts/ChartScale.h"
#include "CorvaneUI/Charts/ClosedRange.h"

namespace corvane {

// Which recorded series a module charts: the primary series, an optional second
// series drawn as a thin line, the glyphs that tell the two apart, an optional
// fixed value range and an optional series whose state shades the background.
struct ModuleHistory {
    SeriesKey key = SeriesKey::cpuTotal;
    std::optional<SeriesKey> secondary;
    std::string glyph;           // empty with a single series
    std::string secondaryGlyph;  // empty without a second series
    std::optional<ClosedRange> domain;
    std::optional<SeriesKey> shading;

    ModuleHistory() = default;
    explicit ModuleHistory(SeriesKey key, std::optional<SeriesKey> secondary = std::nullopt,
                           std::pair<std::string, std::string> glyphs = {},
                           std::optional<ClosedRange> domain = std::nullopt,
                           std::optional<SeriesKey> shading = std::nullopt);

    // The value range of every history view of the module for a peak: the domain,
    // else the key's natural top, else the nice ceiling of the peak (always rounded,
    // whatever the adaptive-scale setting says).
    ChartScale scale(double peak) const;

    bool operator==(const ModuleHistory&) const = default;
};

// The history a panel module charts; none for the process list and the system
// module, which have no history.
std::optional<ModuleHistory> historySeries(PanelModule module);

}  // namespace corvane
