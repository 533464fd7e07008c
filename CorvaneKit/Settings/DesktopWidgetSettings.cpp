/*
 * Converts desktop widget settings to and from a JSON object. fromJSON starts from a default-built
 * struct and overwrites each field from the object. It clamps width and both opacities to the
 * struct's limits, drops repeated modules, and takes the depth from the older Boolean key when
 * "depth" is absent. toJSON writes all fourteen fields under the keys fromJSON reads, never the
 * legacy key.
 */
#include "CorvaneKit/Settings/DesktopWidgetSettings.h"

#include <algorithm>

#include "CorvaneKit/Settings/SettingsCoding.h"

namespace corvane {

using namespace SettingsCoding;

namespace {
// Keys that older builds wrote and that are only read.
namespace LegacyKeys {
// Only fromJSON's depth fallback reads this key.
constexpr const char* floatsAboveEverything = "floatsAboveEverything";
}
}  // namespace

// A value outside the three cases falls through to an empty view.
std::string_view detail(DesktopWidgetDepth depth) {
    switch (depth) {
    case DesktopWidgetDepth::aboveEverything: return "Stays above other windows.";
    case DesktopWidgetDepth::withWindows: return "A normal floating window.";
    case DesktopWidgetDepth::wallpaper: return "Behind every window, on the wallpaper.";
    }
    return {};
}

std::optional<DesktopWidgetSettings> DesktopWidgetSettings::fromJSON(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    DesktopWidgetSettings s;
    s.isEnabled = value(object, "isEnabled", false);

    // When "modules" is absent or readArray gives no list, the default list is kept.
    if (const Json* list = member(object, "modules")) {
        if (auto modules = readArray<PanelModule>(*list, readEnum<PanelModule>)) {
            // Keeps the first occurrence of each module in its order, so [cpu, gpu, cpu] becomes
            // [cpu, gpu].
            std::vector<PanelModule> unique;
            for (PanelModule module : *modules)
                if (std::find(unique.begin(), unique.end(), module) == unique.end()) unique.push_back(module);
            // The list can only be empty here when the document's list was empty, and then the
            // defaults stay, so modules is never left empty.
            if (!unique.empty()) s.modules = std::move(unique);
        }
    }

    s.corner = value(object, "corner", DesktopWidgetCorner::topRight);
    s.originX = optionalValue<double>(object, "originX");
    s.originY = optionalValue<double>(object, "originY");
    // Clamps into 160...480, so a stored 100 reads as 160 and 600 as 480.
    s.width = std::clamp(value(object, "width", 220.0), minimumWidth, maximumWidth);
    s.opacity = std::clamp(value(object, "opacity", 0.9), minimumOpacity, maximumOpacity);
    s.isClickThrough = value(object, "isClickThrough", false);

    // An explicit depth wins. Without one, the legacy Boolean decides, and a document with neither
    // key gets aboveEverything through the true fallback.
    if (auto depth = optionalValue<DesktopWidgetDepth>(object, "depth")) {
        s.depth = *depth;
    } else {
        const bool floats = value(object, LegacyKeys::floatsAboveEverything, true);
        s.depth = floats ? DesktopWidgetDepth::aboveEverything : DesktopWidgetDepth::withWindows;
    }

    s.showsOnAllSpaces = value(object, "showsOnAllSpaces", true);
    s.dimsWhenInactive = value(object, "dimsWhenInactive", true);
    // Not compared with the opacity here; the store lowers it to the opacity.
    s.inactiveOpacity = std::clamp(value(object, "inactiveOpacity", 0.55), minimumInactiveOpacity, maximumInactiveOpacity);
    s.isCompact = value(object, "isCompact", true);
    s.showsHistoryChart = value(object, "showsHistoryChart", false);
    return s;
}

Json DesktopWidgetSettings::toJSON() const {
    Json list = Json::array();
    for (PanelModule module : modules) list.push_back(writeEnum(module));
    Json object = Json::object();
    object["isEnabled"] = isEnabled;
    object["modules"] = std::move(list);
    object["corner"] = writeEnum(corner);
    // When no free position is saved, the origin keys are left out rather than written as null.
    if (originX) object["originX"] = *originX;
    if (originY) object["originY"] = *originY;
    object["width"] = width;
    object["opacity"] = opacity;
    object["isClickThrough"] = isClickThrough;
    object["depth"] = writeEnum(depth);
    object["showsOnAllSpaces"] = showsOnAllSpaces;
    object["dimsWhenInactive"] = dimsWhenInactive;
    object["inactiveOpacity"] = inactiveOpacity;
    object["isCompact"] = isCompact;
    object["showsHistoryChart"] = showsHistoryChart;
    return object;
}

}  // namespace corvane
