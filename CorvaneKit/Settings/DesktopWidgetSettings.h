#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Settings/PanelSettings.h"

namespace corvane {

enum class DesktopWidgetCorner { topLeft, topRight, bottomLeft, bottomRight, free };
enum class DesktopWidgetDepth { aboveEverything, withWindows, wallpaper };

template <>
struct EnumTraits<DesktopWidgetCorner> {
    using C = DesktopWidgetCorner;
    static constexpr std::array rows{
        EnumRow<C>{C::topLeft, "topLeft", "Top Left"},
        EnumRow<C>{C::topRight, "topRight", "Top Right"},
        EnumRow<C>{C::bottomLeft, "bottomLeft", "Bottom Left"},
        EnumRow<C>{C::bottomRight, "bottomRight", "Bottom Right"},
        EnumRow<C>{C::free, "free", "Custom Position"},
    };
};

template <>
struct EnumTraits<DesktopWidgetDepth> {
    using D = DesktopWidgetDepth;
    static constexpr std::array rows{
        EnumRow<D>{D::aboveEverything, "aboveEverything", "Above Everything"},
        EnumRow<D>{D::withWindows, "withWindows", "With Other Windows"},
        EnumRow<D>{D::wallpaper, "wallpaper", "On the Wallpaper"},
    };
};

// The one-line help text of a depth: the pane's footnote under the choice and
// the tooltip of its entry in the widget's menu.
std::string_view detail(DesktopWidgetDepth depth);

// The desktop widget: whether it shows, what it lists, where it sits and how it behaves.
// Stored under "overlay" in the settings document.
struct DesktopWidgetSettings {
    bool isEnabled = false;
    std::vector<PanelModule> modules = defaultModules();  // display order; no repeats, never empty once read
    DesktopWidgetCorner corner = DesktopWidgetCorner::topRight;
    std::optional<double> originX;  // the saved free position, screen points
    std::optional<double> originY;
    double width = 220;    // points, 160...480
    double opacity = 0.9;  // 0.2...1
    bool isClickThrough = false;
    DesktopWidgetDepth depth = DesktopWidgetDepth::aboveEverything;
    bool showsOnAllSpaces = true;
    bool dimsWhenInactive = true;
    double inactiveOpacity = 0.55;  // 0.15...1
    bool isCompact = true;
    bool showsHistoryChart = false;

    static std::vector<PanelModule> defaultModules() {
        return {PanelModule::cpu, PanelModule::memory, PanelModule::network};
    }

    // The most entries the module list of a document may have as written, before
    // repeats are dropped: seven times the nine modules there are.
    static constexpr std::size_t maximumModules = 64;

    static constexpr double minimumWidth = 160, maximumWidth = 480;
    static constexpr double minimumOpacity = 0.2, maximumOpacity = 1;
    static constexpr double minimumInactiveOpacity = 0.15, maximumInactiveOpacity = 1;

    // None when `value` is not a JSON object. A document without "depth" takes it
    // from the older Boolean "floatsAboveEverything", which is never written.
    static std::optional<DesktopWidgetSettings> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    bool operator==(const DesktopWidgetSettings&) const = default;
};

}  // namespace corvane
