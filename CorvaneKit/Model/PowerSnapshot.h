#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A connected device with its own battery (a mouse, a keyboard, headphones).
struct AccessoryBattery {
    // One separately powered part of a multi-part accessory ("Left", "Right", "Case").
    struct Part {
        std::string name;
        double percent = 0;
        bool isCharging = false;

        bool operator==(const Part&) const = default;
    };

    std::string id;
    std::string name;
    std::optional<std::string> category;
    double percent = 0;
    bool isCharging = false;
    std::vector<Part> parts;

    bool operator==(const AccessoryBattery&) const = default;
};

// The internal battery, the power adapter and connected accessories. Without a
// battery, hasBattery is false, isPluggedIn is true and every battery field is absent.
struct PowerSnapshot {
    bool hasBattery = false;
    std::optional<double> percentage;
    bool isCharging = false;
    bool isPluggedIn = true;
    bool isFullyCharged = false;
    std::optional<double> timeToEmpty;  // seconds
    std::optional<double> timeToFull;   // seconds
    std::optional<int64_t> cycleCount;
    std::optional<double> healthPercent;
    std::optional<std::string> condition;
    std::optional<double> temperatureCelsius;
    std::optional<double> voltage;   // volts
    std::optional<double> amperage;  // milliamperes, negative while discharging
    std::optional<double> batteryWatts;
    std::optional<int64_t> designCapacitymAh;
    std::optional<int64_t> maxCapacitymAh;
    std::optional<int64_t> currentCapacitymAh;
    bool isLowPowerMode = false;
    std::optional<int64_t> adapterWatts;
    std::optional<std::string> adapterName;
    std::optional<double> systemWatts;
    bool isOptimizedChargingPaused = false;
    std::vector<AccessoryBattery> accessories;

    bool operator==(const PowerSnapshot&) const = default;
};

}  // namespace corvane
