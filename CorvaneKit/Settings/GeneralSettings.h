/*
 * Declares the general settings: unit and appearance enums with their row tables, two helpers that
 * turn a unit choice into a suffix or a byte base, and the struct that fromJSON and toJSON map
 * field by field to JSON keys. The interval limits declared here are the range fromJSON clamps to.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "CorvaneKit/Model/EnumTable.h"

namespace corvane {

// Each of these enums has a row table below with one row per case, in case order.
enum class TemperatureUnit { celsius, fahrenheit };
enum class NetworkRateUnit { bytes, bits };
enum class ByteUnitStyle { binary, decimal };
enum class AppearanceMode { system, light, dark };

// Each row pairs a case with the name the settings code uses for it and the title shown to the
// user.
template <>
struct EnumTraits<TemperatureUnit> {
    static constexpr std::array rows{
        EnumRow<TemperatureUnit>{TemperatureUnit::celsius, "celsius", "Celsius (°C)"},
        EnumRow<TemperatureUnit>{TemperatureUnit::fahrenheit, "fahrenheit", "Fahrenheit (°F)"},
    };
};

template <>
struct EnumTraits<NetworkRateUnit> {
    static constexpr std::array rows{
        EnumRow<NetworkRateUnit>{NetworkRateUnit::bytes, "bytes", "Bytes per second (MB/s)"},
        EnumRow<NetworkRateUnit>{NetworkRateUnit::bits, "bits", "Bits per second (Mbps)"},
    };
};

template <>
struct EnumTraits<ByteUnitStyle> {
    static constexpr std::array rows{
        EnumRow<ByteUnitStyle>{ByteUnitStyle::binary, "binary", "Binary (1 GB = 1024 MB)"},
        EnumRow<ByteUnitStyle>{ByteUnitStyle::decimal, "decimal", "Decimal (1 GB = 1000 MB)"},
    };
};

template <>
struct EnumTraits<AppearanceMode> {
    static constexpr std::array rows{
        EnumRow<AppearanceMode>{AppearanceMode::system, "system", "Match System"},
        EnumRow<AppearanceMode>{AppearanceMode::light, "light", "Light"},
        EnumRow<AppearanceMode>{AppearanceMode::dark, "dark", "Dark"},
    };
};

// The unit text written after a temperature: "°C" or "°F".
constexpr std::string_view suffix(TemperatureUnit unit) {
    // Any unit other than fahrenheit gives the Celsius suffix.
    return unit == TemperatureUnit::fahrenheit ? "°F" : "°C";
}

// The factor between successive byte units.
constexpr double base(ByteUnitStyle style) { return style == ByteUnitStyle::binary ? 1024.0 : 1000.0; }

// Sampling interval, units, appearance, and the start-up, sampling and privacy switches.
struct GeneralSettings {
    // The default of 2 seconds is one of the offered intervals.
    double updateInterval = 2;  // seconds, 0.5...60
    // Only a default-built struct has this on.
    bool launchAtLogin = true;
    AppearanceMode appearance = AppearanceMode::system;
    TemperatureUnit temperatureUnit = TemperatureUnit::celsius;
    NetworkRateUnit networkRateUnit = NetworkRateUnit::bytes;
    ByteUnitStyle byteUnitStyle = ByteUnitStyle::decimal;
    bool showsPercentSign = true;
    bool throttlesWhenOccluded = true;
    bool pausesOnLowPower = false;
    bool fetchesPublicIP = false;
    bool showsDockIcon = false;

    // The intervals the settings window offers; any stored value in 0.5...60 is kept.
    static constexpr std::array<double, 7> allowedIntervals{0.5, 1, 2, 3, 5, 10, 30};
    static constexpr double minimumInterval = 0.5;
    static constexpr double maximumInterval = 60;

    // None when `value` is not a JSON object.
    static std::optional<GeneralSettings> fromJSON(const nlohmann::json& value);
    nlohmann::json toJSON() const;

    // Compares every field, so a change to any one of them makes two settings unequal.
    bool operator==(const GeneralSettings&) const = default;
};

}  // namespace corvane
