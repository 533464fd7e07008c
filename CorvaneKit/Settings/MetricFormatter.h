#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Settings/GeneralSettings.h"
#include "CorvaneKit/Settings/MenuBarMetric.h"

namespace corvane {

// The separators of the user's locale. The formatter never consults the process's
// C locale (the application sets it from the environment); whoever builds a
// formatter passes the user's separators in.
struct NumberLocale {
    std::string decimalSeparator = ".";
    std::string groupingSeparator = ",";  // between groups of three digits, for count() only

    bool operator==(const NumberLocale&) const = default;
};

// The one place where measured numbers become display text, under the user's units.
struct MetricFormatter {
    ByteUnitStyle byteStyle = ByteUnitStyle::decimal;
    NetworkRateUnit networkUnit = NetworkRateUnit::bytes;
    TemperatureUnit temperatureUnit = TemperatureUnit::celsius;
    bool showsPercentSign = true;
    NumberLocale locale;

    MetricFormatter() = default;
    MetricFormatter(ByteUnitStyle byteStyle, NetworkRateUnit networkUnit, TemperatureUnit temperatureUnit,
                    bool showsPercentSign, NumberLocale locale = {});
    explicit MetricFormatter(const GeneralSettings& settings, NumberLocale locale = {});

    // The text of every missing or unusable value: an em dash.
    static constexpr std::string_view unavailable = "—";
    static constexpr std::array<std::string_view, 6> byteUnits{"B", "KB", "MB", "GB", "TB", "PB"};
    static constexpr std::array<std::string_view, 4> byteRateUnits{"B/s", "KB/s", "MB/s", "GB/s"};
    static constexpr std::array<std::string_view, 4> bitRateUnits{"bps", "Kbps", "Mbps", "Gbps"};

    // Exactly `decimals` fraction digits; whole numbers round halves away from zero.
    std::string fixed(double value, int decimals) const;

    // A fraction (1 = 100 %), clamped to 0...1.
    std::string percent(double fraction, int decimals = 0) const;
    // A value already in percent, clamped to 0...100.
    std::string percentValue(double value, int decimals = 0) const;
    // A value in percent, negatives raised to 0, no upper limit.
    std::string unclampedPercent(double value, int decimals = 0) const;

    // Byte amounts (unsigned 64-bit counts convert exactly enough for display);
    // memory always scales by 1024, the others by the byte style. Absent
    // `decimals` means one fraction digit below 10 of a unit above bytes.
    std::string memory(double bytes, std::optional<int> decimals = std::nullopt) const;
    std::string storage(double bytes, std::optional<int> decimals = std::nullopt) const;
    // In unit `forceUnit` (0 bytes ... 5 petabytes, clamped) when one is given.
    std::string bytes(double bytes, std::optional<int> forceUnit = std::nullopt,
                      std::optional<int> decimals = std::nullopt) const;
    // Only the number of the byte text in unit `unitIndex`.
    std::string byteValue(double bytes, int unitIndex, std::optional<int> decimals = std::nullopt) const;

    std::string networkRate(double bytesPerSecond, bool compact = false) const;
    std::string diskRate(double bytesPerSecond, bool compact = false) const;

    std::string temperature(std::optional<double> celsius, int decimals = 0) const;
    std::string temperatureValue(std::optional<double> celsius, int decimals = 0) const;

    // A remaining time: "42m" under an hour, otherwise "1:02".
    std::string duration(std::optional<double> seconds) const;
    std::string uptime(double seconds) const;
    std::string compactUptime(double seconds) const;

    std::string rpm(std::optional<double> revolutionsPerMinute) const;
    std::string watts(std::optional<double> watts, int decimals = 1) const;
    std::string frequency(std::optional<double> megahertz) const;
    // Grouped by the locale's grouping separator.
    std::string count(int64_t value) const;

    // The widest text the metric can produce under these units, for fixed-width
    // layout: no value of the metric is wider.
    std::string widestSample(MenuBarMetric metric) const;
    // The widest rate text, in bits or in bytes (by the byte style), in the normal
    // or the compact form.
    std::string widestRate(bool bits, bool compact) const;

    bool operator==(const MetricFormatter&) const = default;

private:
    std::string scaledBytes(double value, double base, std::optional<int> decimals) const;
    std::string forcedBytes(double value, int unitIndex, std::optional<int> decimals) const;
    std::string rate(double bytesPerSecond, bool bits, bool compact) const;
    std::string withPercentSign(std::string text) const;
};

}  // namespace corvane
