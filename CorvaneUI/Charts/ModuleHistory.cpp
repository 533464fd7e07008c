/*
 * Describes which recorded series each panel module charts and how its value scale is chosen. The
 * constructor unpacks the glyph pair into the two glyph fields. scale passes the peak to
 * ChartScale::resolve together with the fixed domain and the key's natural upper bound.
 * historySeries maps each module to its description.
 */
#include "CorvaneUI/Charts/ModuleHistory.h"

#include "CorvaneUI/Charts/SeriesKeyBounds.h"

namespace corvane {

ModuleHistory::ModuleHistory(SeriesKey key_, std::optional<SeriesKey> secondary_,
                             std::pair<std::string, std::string> glyphs, std::optional<ClosedRange> domain_,
                             std::optional<SeriesKey> shading_)
    : key(key_),
      secondary(secondary_),
      glyph(std::move(glyphs.first)),
      secondaryGlyph(std::move(glyphs.second)),
      domain(domain_),
      shading(shading_) {}

ChartScale ModuleHistory::scale(double peak) const {
    // The last argument is a constant true rather than any user setting, so every history view of
    // the module resolves its scale the same way.
    return ChartScale::resolve(peak, domain, naturalUpperBound(key), true);
}

std::optional<ModuleHistory> historySeries(PanelModule module) {
    switch (module) {
        case PanelModule::cpu: return ModuleHistory(SeriesKey::cpuTotal);
        case PanelModule::memory: return ModuleHistory(SeriesKey::memoryUsed);
        case PanelModule::gpu: return ModuleHistory(SeriesKey::gpuUtilization);
        case PanelModule::network:
            // Network and disk pair two series; the first glyph marks the primary series and the
            // second marks the secondary.
            return ModuleHistory(SeriesKey::networkDownload, SeriesKey::networkUpload, {"↓", "↑"});
        case PanelModule::disk: return ModuleHistory(SeriesKey::diskRead, SeriesKey::diskWrite, {"R", "W"});
        case PanelModule::battery:
            // Battery charts one line, and the plugged series supplies the shading.
            return ModuleHistory(SeriesKey::batteryPercent, std::nullopt, {}, std::nullopt, SeriesKey::batteryPlugged);
        case PanelModule::thermal:
            // Temperatures are recorded in Celsius whatever unit the user reads.
            return ModuleHistory(SeriesKey::cpuTemperature, std::nullopt, {}, ClosedRange{30, 100});
        case PanelModule::processes:
        case PanelModule::system: return std::nullopt;
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

}  // namespace corvane
