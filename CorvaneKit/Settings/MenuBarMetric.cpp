/*
 * Maps each menu bar metric to the source whose readings it needs and to the display styles it may
 * use, and says which styles can carry a caption. Each switch names every case and returns a
 * fallback after it (system, the general list, false) for a value outside the enum.
 */
#include "CorvaneKit/Settings/MenuBarMetric.h"

namespace corvane {

CollectorID requiredSource(MenuBarMetric metric) {
    using M = MenuBarMetric;
    switch (metric) {
    case M::cpuUsage:
    case M::cpuFrequency: return CollectorID::cpu;
    case M::cpuTemperature:
    case M::fanSpeed: return CollectorID::thermal;
    case M::memoryUsage:
    case M::memoryPressure: return CollectorID::memory;
    case M::gpuUsage: return CollectorID::gpu;
    case M::networkThroughput:
    case M::networkUpload:
    case M::networkDownload: return CollectorID::network;
    case M::diskActivity:
    case M::diskFree: return CollectorID::disk;
    case M::battery:
    case M::batteryTime:
    case M::systemPower: return CollectorID::power;
    case M::uptime: return CollectorID::system;
    }
    // A value outside the enum maps to the system source.
    return CollectorID::system;
}

std::vector<MenuBarDisplayStyle> supportedStyles(MenuBarMetric metric) {
    using M = MenuBarMetric;
    using S = MenuBarDisplayStyle;
    const std::vector<S> general(generalDisplayStyles.begin(), generalDisplayStyles.end());
    // Copies the general list and adds one style, at the front when first is true and at the end
    // otherwise.
    auto with = [&](S extra, bool first) {
        std::vector<S> styles = general;
        styles.insert(first ? styles.begin() : styles.end(), extra);
        return styles;
    };
    switch (metric) {
    case M::cpuUsage:
    case M::memoryUsage:
    case M::memoryPressure:
    case M::gpuUsage: return with(S::bar, false);
    case M::networkThroughput: return with(S::statusDot, false);
    // Battery gets its battery style first, ahead of the general styles.
    case M::battery: return with(S::battery, true);
    case M::cpuFrequency:
    case M::diskFree:
    case M::batteryTime:
    // These four metrics offer only plain text and icon with text, not the general list.
    case M::uptime: return {S::text, S::iconAndText};
    case M::cpuTemperature:
    case M::networkUpload:
    case M::networkDownload:
    case M::diskActivity:
    case M::systemPower:
    case M::fanSpeed: return general;
    }
    return general;
}

// Text, graph and bar styles can carry a caption, while the icon, battery and dot styles cannot.
bool supportsCaption(MenuBarDisplayStyle style) {
    switch (style) {
    case MenuBarDisplayStyle::text:
    case MenuBarDisplayStyle::graph:
    case MenuBarDisplayStyle::textAndGraph:
    case MenuBarDisplayStyle::bar: return true;
    case MenuBarDisplayStyle::iconAndText:
    case MenuBarDisplayStyle::battery:
    case MenuBarDisplayStyle::statusDot: return false;
    }
    return false;
}

}  // namespace corvane
