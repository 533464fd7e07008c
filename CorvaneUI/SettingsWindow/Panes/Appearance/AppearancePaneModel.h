#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Settings/ThemeSettings.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorRowModel.h"

namespace corvane {

class SettingsStore;

// The words and rules of the Appearance pane, apart from its widgets: what the
// "All Metrics" row and each family's cell show for a theme, and how a chosen
// colour is stored.
namespace AppearancePaneModel {

inline constexpr std::string_view themeTitle = "Theme";
inline constexpr std::string_view allMetricsLabel = "All Metrics";
inline constexpr std::string_view allMetricsSymbol = "circle.hexagongrid.fill";
inline constexpr std::string_view mixed = "Mixed";
inline constexpr std::string_view useDefaults = "Use Defaults";
inline constexpr std::string_view useDefault = "Use Default";
inline constexpr std::string_view allMetricsFootnote =
    "All Metrics sets every colour below at once. Each metric can still be changed on its own.";
inline constexpr std::string_view metricColoursHeader = "Metric Colours";
inline constexpr std::string_view chartsHeader = "Charts";
inline constexpr std::string_view chartStyleTitle = "Chart style";
inline constexpr std::string_view keepHistoryTitle = "Keep history for";
inline constexpr std::string_view historyChartTitle = "Show a 24-hour history in the panel";

// The grid of families: three columns, 16 apart, rows 4 apart.
inline constexpr int gridColumns = 3;
inline constexpr int gridColumnSpacing = 16;
inline constexpr int gridRowSpacing = 4;

// The "All Metrics" row: the colour all nine families share (the spectrum and no
// status without one, "Mixed" when some colours are stored), "Use Defaults".
ColorRowFacts allMetrics(const ThemeSettings& theme, Appearance appearance);
// A family's cell: its stored colour, else its built-in one; "Use Default".
ColorRowFacts family(CollectorID id, const ThemeSettings& theme, Appearance appearance);

// Stores a colour for every family (none empties the map), or for one (none
// removes its entry), through the store's update.
void storeAll(SettingsStore& store, std::optional<ThemeColor> color);
void storeFamily(SettingsStore& store, CollectorID id, std::optional<ThemeColor> color);

// The "Keep history for" rows: each offered duration in seconds and its label.
struct DurationChoice {
    double seconds = 0;
    std::string label;

    bool operator==(const DurationChoice&) const = default;
};
std::vector<DurationChoice> durationChoices();

}  // namespace AppearancePaneModel

}  // namespace corvane
