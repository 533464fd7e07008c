#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QtGlobal>

#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneKit/Settings/PanelSettings.h"

namespace corvane {

class MetricsEngine;
class TextMeasure;

// The headline of one panel section: the few texts its header shows at the right
// (a value, a caption under the shared caption column, a small symbol before the
// value) and the symbol that replaces the module's own icon. A module without a
// reading has none of them.
struct PanelSummary {
    // How the value is drawn: a number in the large headline style, or a word (a
    // device name, "AC", a pressure level) in the smaller value style.
    enum class Emphasis { measurement, state };

    std::optional<std::string> value;
    std::optional<std::string> caption;
    std::optional<std::string> icon;
    std::optional<std::string> symbol;
    Emphasis emphasis = Emphasis::measurement;

    bool operator==(const PanelSummary&) const = default;

    static PanelSummary make(PanelModule module, const SystemSnapshot& snapshot, const MetricFormatter& formatter);
    static PanelSummary make(PanelModule module, const MetricsEngine& engine, const MetricFormatter& formatter);

    // The width every header reserves for captions: the widest present caption,
    // rounded up to a whole pixel, or 0 when no summary has one.
    static qreal captionColumnWidth(const std::vector<PanelSummary>& summaries, const TextMeasure& measure);
    // The same in the caption style's font.
    static qreal captionColumnWidth(const std::vector<PanelSummary>& summaries);
};

}  // namespace corvane
