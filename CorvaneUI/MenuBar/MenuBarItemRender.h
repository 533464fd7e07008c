#pragma once

#include <optional>
#include <string>

#include "CorvaneKit/Settings/MenuBarMetric.h"
#include "CorvaneKit/Settings/ThemeSettings.h"
#include "CorvaneKit/Settings/UUID.h"
#include "CorvaneUI/MenuBar/MenuBarLine.h"

namespace corvane {

// Everything one readout draws, already formatted.
struct MenuBarItemRender {
    // The state drawn by the status dots of the network readout.
    struct NetworkStatus {
        bool isOnline = false;
        bool isReceiving = false;
        bool isSending = false;

        // Traffic at or above this rate counts as activity.
        static constexpr double activityThresholdBytesPerSecond = 10000;
        // How long activity keeps a dot lit after the traffic stopped.
        static constexpr double holdSeconds = 8;

        bool operator==(const NetworkStatus&) const = default;
    };

    UUID id;  // of the configuration it was built from
    MenuBarDisplayStyle style = MenuBarDisplayStyle::text;
    std::optional<ThemeColor> tint;  // none: the metric's built-in colour
    std::optional<std::string> caption;
    MenuBarLine primary;  // the download or read line of the two-line readouts
    std::optional<MenuBarLine> secondary;  // their upload or write line
    bool isUnavailable = false;
    std::optional<std::string> symbolName;  // drawn by the icon style
    std::string accessibilityLabel;
    std::optional<double> batteryCharge;  // 0...1, battery metric with a reading only
    bool isBatteryCharging = false;
    bool isBatteryLow = false;
    std::optional<std::string> batteryValueText;  // whole percent without sign; set with batteryCharge
    std::optional<NetworkStatus> networkStatus;  // network traffic with a reading only
    std::optional<double> level;  // bar fill 0...1: CPU, memory, pressure and GPU with a reading

    // A charge at or below this fraction is low (unless charging).
    static constexpr double lowBatteryFraction = 0.2;

    bool operator==(const MenuBarItemRender&) const = default;
};

}  // namespace corvane
