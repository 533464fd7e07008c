#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/EnumTable.h"

namespace corvane {

// The system's thermal state, ordered by raw value.
enum class ThermalPressure : int { nominal = 0, fair = 1, serious = 2, critical = 3 };

std::optional<ThermalPressure> thermalPressureFromRawValue(int64_t raw);
std::string_view label(ThermalPressure pressure);

// What a temperature sensor measures. No labels of its own: sensors carry names.
enum class SensorCategory { cpu, gpu, memory, storage, battery, ambient, power, other };

template <>
struct EnumTraits<SensorCategory> {
    static constexpr std::array rows{
        EnumRow<SensorCategory>{SensorCategory::cpu, "cpu", ""},
        EnumRow<SensorCategory>{SensorCategory::gpu, "gpu", ""},
        EnumRow<SensorCategory>{SensorCategory::memory, "memory", ""},
        EnumRow<SensorCategory>{SensorCategory::storage, "storage", ""},
        EnumRow<SensorCategory>{SensorCategory::battery, "battery", ""},
        EnumRow<SensorCategory>{SensorCategory::ambient, "ambient", ""},
        EnumRow<SensorCategory>{SensorCategory::power, "power", ""},
        EnumRow<SensorCategory>{SensorCategory::other, "other", ""},
    };
};

struct TemperatureSensor {
    std::string id;  // four-character key text
    std::string name;
    SensorCategory category = SensorCategory::other;
    double celsius = 0;

    bool operator==(const TemperatureSensor&) const = default;
};

struct FanInfo {
    int64_t id = 0;  // index from 0
    std::string name;  // "Fan " + (index + 1)
    double currentRPM = 0;
    std::optional<double> minRPM;
    std::optional<double> maxRPM;

    // Position between the minimum and maximum speed, 0...1; absent without a usable range.
    std::optional<double> loadFraction() const;

    bool operator==(const FanInfo&) const = default;
};

// Always a value: missing sensors are told through sensorsUnavailableReason, so
// pressure and fans stay available on machines without readable temperatures.
// The pressure is absent when nothing on the machine measures it, and
// pressureUnavailableReason then tells why.
struct ThermalSnapshot {
    std::optional<ThermalPressure> pressure = ThermalPressure::nominal;
    std::vector<TemperatureSensor> sensors;
    std::vector<FanInfo> fans;
    std::optional<double> cpuCelsius;
    std::optional<double> gpuCelsius;
    std::optional<std::string> sensorsUnavailableReason;
    std::optional<std::string> pressureUnavailableReason;

    // What a view shows for the pressure: its label ("Nominal"…), or, when
    // nothing measures it, the short label of every reading without a source
    // ("Unavailable").
    std::string_view pressureLabel() const;

    bool operator==(const ThermalSnapshot&) const = default;
};

}  // namespace corvane
