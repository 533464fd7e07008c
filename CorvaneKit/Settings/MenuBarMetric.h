#pragma once

#include <array>
#include <vector>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Model/EnumTable.h"

namespace corvane {

// What a menu-bar readout shows.
enum class MenuBarMetric {
    cpuUsage,
    cpuTemperature,
    cpuFrequency,
    memoryUsage,
    memoryPressure,
    gpuUsage,
    networkThroughput,
    networkUpload,
    networkDownload,
    diskActivity,
    diskFree,
    battery,
    batteryTime,
    systemPower,
    fanSpeed,
    uptime,
};

// How a menu-bar readout is drawn.
enum class MenuBarDisplayStyle { text, graph, textAndGraph, iconAndText, battery, statusDot, bar };

template <>
struct EnumTraits<MenuBarMetric> {
    using M = MenuBarMetric;
    static constexpr std::array rows{
        EnumRow<M>{M::cpuUsage, "cpuUsage", "CPU Usage"},
        EnumRow<M>{M::cpuTemperature, "cpuTemperature", "CPU Temperature"},
        EnumRow<M>{M::cpuFrequency, "cpuFrequency", "CPU Frequency"},
        EnumRow<M>{M::memoryUsage, "memoryUsage", "Memory Usage"},
        EnumRow<M>{M::memoryPressure, "memoryPressure", "Memory Pressure"},
        EnumRow<M>{M::gpuUsage, "gpuUsage", "GPU Usage"},
        EnumRow<M>{M::networkThroughput, "networkThroughput", "Network (Up & Down)"},
        EnumRow<M>{M::networkUpload, "networkUpload", "Network Upload"},
        EnumRow<M>{M::networkDownload, "networkDownload", "Network Download"},
        EnumRow<M>{M::diskActivity, "diskActivity", "Disk Activity"},
        EnumRow<M>{M::diskFree, "diskFree", "Disk Free"},
        EnumRow<M>{M::battery, "battery", "Battery"},
        EnumRow<M>{M::batteryTime, "batteryTime", "Battery Time Remaining"},
        EnumRow<M>{M::systemPower, "systemPower", "System Power"},
        EnumRow<M>{M::fanSpeed, "fanSpeed", "Fan Speed"},
        EnumRow<M>{M::uptime, "uptime", "Uptime"},
    };
};

template <>
struct EnumTraits<MenuBarDisplayStyle> {
    using S = MenuBarDisplayStyle;
    static constexpr std::array rows{
        EnumRow<S>{S::text, "text", "Text"},
        EnumRow<S>{S::graph, "graph", "Graph"},
        EnumRow<S>{S::textAndGraph, "textAndGraph", "Text & Graph"},
        EnumRow<S>{S::iconAndText, "iconAndText", "Icon & Text"},
        EnumRow<S>{S::battery, "battery", "Battery Indicator"},
        EnumRow<S>{S::statusDot, "statusDot", "Status Dot"},
        EnumRow<S>{S::bar, "bar", "Compact Bar"},
    };
};

// The shared core of most metrics' style lists.
inline constexpr std::array<MenuBarDisplayStyle, 4> generalDisplayStyles{
    MenuBarDisplayStyle::text, MenuBarDisplayStyle::graph, MenuBarDisplayStyle::textAndGraph,
    MenuBarDisplayStyle::iconAndText};

// The source whose samples feed the metric.
CollectorID requiredSource(MenuBarMetric metric);

// The styles the metric can be drawn in; the first is the one a readout falls
// back to when its stored style is not among them.
std::vector<MenuBarDisplayStyle> supportedStyles(MenuBarMetric metric);

// Whether a readout in this style may show its caption.
bool supportsCaption(MenuBarDisplayStyle style);

}  // namespace corvane
