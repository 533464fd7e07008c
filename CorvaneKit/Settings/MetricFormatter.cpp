#include "CorvaneKit/Settings/MetricFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace corvane {

namespace {

// Magnitudes from here on do not fit a 64-bit integer (with margin); they read as the dash.
constexpr double integerLimit = 9.2e18;
constexpr int maximumDecimals = 60;

std::string wholeNumber(int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string twoDigits(int64_t value) { return (value < 10 ? "0" : "") + wholeNumber(value); }

bool isDash(const std::string& text) { return text == MetricFormatter::unavailable; }

}  // namespace

MetricFormatter::MetricFormatter(ByteUnitStyle byteStyle, NetworkRateUnit networkUnit, TemperatureUnit temperatureUnit,
                                 bool showsPercentSign, NumberLocale locale)
    : byteStyle(byteStyle),
      networkUnit(networkUnit),
      temperatureUnit(temperatureUnit),
      showsPercentSign(showsPercentSign),
      locale(std::move(locale)) {}

MetricFormatter::MetricFormatter(const GeneralSettings& settings, NumberLocale locale)
    : MetricFormatter(settings.byteUnitStyle, settings.networkRateUnit, settings.temperatureUnit,
                      settings.showsPercentSign, std::move(locale)) {}

std::string MetricFormatter::fixed(double value, int decimals) const {
    value += 0.0;  // a negative zero becomes 0, so it never prints as "-0.0"
    const double rounded = std::round(value);  // halves away from zero
    if (!std::isfinite(rounded) || std::fabs(rounded) >= integerLimit) return std::string(unavailable);
    if (decimals <= 0) return wholeNumber(static_cast<int64_t>(rounded));  // -0.4 gives 0, never -0

    // The C fixed-point conversion of the exact value, without the C locale.
    char buffer[32 + maximumDecimals];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      std::min(decimals, maximumDecimals));
    std::string text(buffer, result.ptr);
    if (locale.decimalSeparator != ".") {
        if (const auto point = text.find('.'); point != std::string::npos)
            text.replace(point, 1, locale.decimalSeparator);
    }
    return text;
}

std::string MetricFormatter::withPercentSign(std::string text) const {
    if (showsPercentSign && !isDash(text)) text += "%";
    return text;
}

std::string MetricFormatter::percent(double fraction, int decimals) const {
    if (!std::isfinite(fraction)) return std::string(unavailable);
    return withPercentSign(fixed(std::clamp(fraction, 0.0, 1.0) * 100, decimals));
}

std::string MetricFormatter::percentValue(double value, int decimals) const {
    if (!std::isfinite(value)) return std::string(unavailable);
    return withPercentSign(fixed(std::clamp(value, 0.0, 100.0), decimals));
}

std::string MetricFormatter::unclampedPercent(double value, int decimals) const {
    if (!std::isfinite(value)) return std::string(unavailable);
    return withPercentSign(fixed(std::max(value, 0.0), decimals));
}

std::string MetricFormatter::scaledBytes(double value, double base, std::optional<int> decimals) const {
    if (!std::isfinite(value) || value < 0) return std::string(unavailable);  // -0 passes as 0
    double scaled = value;
    size_t index = 0;
    int automatic = 0;
    if (scaled >= base) {
        do {
            scaled /= base;
            ++index;
        } while (scaled >= base && index < byteUnits.size() - 1);
        automatic = scaled < 10 ? 1 : 0;
    }
    const std::string number = fixed(scaled, decimals.value_or(automatic));
    if (isDash(number)) return number;
    return number + " " + std::string(byteUnits[index]);
}

std::string MetricFormatter::forcedBytes(double value, int unitIndex, std::optional<int> decimals) const {
    if (!std::isfinite(value) || value < 0) return std::string(unavailable);
    const double scaled = value / std::pow(base(byteStyle), unitIndex);
    return fixed(scaled, decimals.value_or(unitIndex > 0 && scaled < 10 ? 1 : 0));
}

std::string MetricFormatter::memory(double bytes, std::optional<int> decimals) const {
    return scaledBytes(bytes, 1024, decimals);
}

std::string MetricFormatter::storage(double bytes, std::optional<int> decimals) const {
    return scaledBytes(bytes, base(byteStyle), decimals);
}

std::string MetricFormatter::bytes(double value, std::optional<int> forceUnit, std::optional<int> decimals) const {
    if (!forceUnit) return scaledBytes(value, base(byteStyle), decimals);
    const int index = std::clamp(*forceUnit, 0, static_cast<int>(byteUnits.size()) - 1);
    const std::string number = forcedBytes(value, index, decimals);
    if (isDash(number)) return number;
    return number + " " + std::string(byteUnits[static_cast<size_t>(index)]);
}

std::string MetricFormatter::byteValue(double value, int unitIndex, std::optional<int> decimals) const {
    return forcedBytes(value, unitIndex, decimals);
}

std::string MetricFormatter::rate(double bytesPerSecond, bool bits, bool compact) const {
    if (!std::isfinite(bytesPerSecond) || bytesPerSecond < 0) return std::string(unavailable);
    const auto& units = bits ? bitRateUnits : byteRateUnits;
    const double factor = bits ? 1000 : base(byteStyle);
    double value = bits ? bytesPerSecond * 8 : bytesPerSecond;
    size_t index = 0;
    while (value >= factor && index < units.size() - 1) {
        value /= factor;
        ++index;
    }
    if (index == 0 && value < 1) return "0 " + std::string(units[0]);  // also in compact form
    const std::string number = fixed(value, index > 0 && value < 10 ? 1 : 0);
    if (isDash(number)) return number;
    std::string unit(units[index]);
    if (!compact) return number + " " + unit;
    for (size_t at; (at = unit.find("/s")) != std::string::npos;) unit.erase(at, 2);
    return number + unit;
}

std::string MetricFormatter::networkRate(double bytesPerSecond, bool compact) const {
    return rate(bytesPerSecond, networkUnit == NetworkRateUnit::bits, compact);
}

std::string MetricFormatter::diskRate(double bytesPerSecond, bool compact) const {
    return rate(bytesPerSecond, false, compact);
}

std::string MetricFormatter::temperatureValue(std::optional<double> celsius, int decimals) const {
    if (!celsius || !std::isfinite(*celsius)) return std::string(unavailable);
    const double value = temperatureUnit == TemperatureUnit::fahrenheit ? *celsius * 9 / 5 + 32 : *celsius;
    return fixed(value, decimals);
}

std::string MetricFormatter::temperature(std::optional<double> celsius, int decimals) const {
    const std::string number = temperatureValue(celsius, decimals);
    if (isDash(number)) return number;
    return number + std::string(suffix(temperatureUnit));
}

std::string MetricFormatter::duration(std::optional<double> seconds) const {
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) return std::string(unavailable);
    const double rounded = std::round(*seconds);
    if (rounded >= integerLimit) return std::string(unavailable);
    const auto t = static_cast<int64_t>(rounded);
    const int64_t minutes = (t % 3600) / 60;  // seconds are dropped, never rounded into minutes
    if (t < 3600) return wholeNumber(minutes) + "m";
    return wholeNumber(t / 3600) + ":" + twoDigits(minutes);
}

std::string MetricFormatter::uptime(double seconds) const {
    if (!std::isfinite(seconds) || seconds < 0) return std::string(unavailable);
    const double floored = std::floor(seconds);
    if (floored >= integerLimit) return std::string(unavailable);
    const auto t = static_cast<int64_t>(floored);
    if (t < 3600) return wholeNumber((t % 3600) / 60) + "m";
    if (t < 86400) return wholeNumber(t / 3600) + "h " + wholeNumber((t % 3600) / 60) + "m";
    return wholeNumber(t / 86400) + "d " + wholeNumber((t % 86400) / 3600) + "h";
}

std::string MetricFormatter::compactUptime(double seconds) const {
    if (!std::isfinite(seconds) || seconds < 0) return std::string(unavailable);
    const double floored = std::floor(seconds);
    if (floored >= integerLimit) return std::string(unavailable);
    const auto t = static_cast<int64_t>(floored);
    if (t < 3600) return wholeNumber(t / 60) + "m";
    if (t < 86400) return wholeNumber(t / 3600) + "h";
    return wholeNumber(t / 86400) + "d";
}

std::string MetricFormatter::rpm(std::optional<double> revolutionsPerMinute) const {
    if (!revolutionsPerMinute || std::isnan(*revolutionsPerMinute) || *revolutionsPerMinute < 0)
        return std::string(unavailable);
    const std::string number = fixed(*revolutionsPerMinute, 0);
    if (isDash(number)) return number;
    return number + " RPM";
}

std::string MetricFormatter::watts(std::optional<double> value, int decimals) const {
    if (!value || !std::isfinite(*value)) return std::string(unavailable);
    const std::string number = fixed(std::fabs(*value), decimals);
    if (isDash(number)) return number;
    return number + " W";
}

std::string MetricFormatter::frequency(std::optional<double> megahertz) const {
    if (!megahertz || !std::isfinite(*megahertz) || *megahertz <= 0) return std::string(unavailable);
    // Decided on the unrounded value: 999.6 MHz reads 1000 MHz.
    const bool giga = *megahertz >= 1000;
    const std::string number = giga ? fixed(*megahertz / 1000, 2) : fixed(*megahertz, 0);
    if (isDash(number)) return number;
    return number + (giga ? " GHz" : " MHz");
}

std::string MetricFormatter::count(int64_t value) const {
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the most negative value has one too.
    const uint64_t magnitude = negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    const std::string digits(buffer, result.ptr);
    std::string text = negative ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += locale.groupingSeparator;
        text += digits[i];
    }
    return text;
}

// The samples rest on two facts of the application face: its digits are all one
// width, and "M" is the widest of the unit letters. So the widest text of a scaled
// value is the most digits it can round to, in megabytes or megabits: a value just
// below the next unit rounds up to the base itself (999.6 KB reads 1000 KB, and
// 1023.6 KiB reads 1024 KB in the binary style), while a value below 10 of a unit
// has three digits and a decimal separator. Texts with no larger unit to move on
// to could grow without end; for them four digits cover what a machine reports:
// under 10,000 RPM, under a kilowatt, under 10,000 days of uptime, under 100 hours
// of battery time.
std::string MetricFormatter::widestSample(MenuBarMetric metric) const {
    using M = MenuBarMetric;
    const bool bits = networkUnit == NetworkRateUnit::bits;
    switch (metric) {
    case M::cpuUsage:
    case M::memoryUsage:
    case M::memoryPressure:
    case M::gpuUsage:
    case M::battery: return showsPercentSign ? "100%" : "100";
    case M::cpuTemperature: return temperatureUnit == TemperatureUnit::fahrenheit ? "212°F" : "100°C";
    // 999.6 MHz rounds up to four digits, wider than any "x.yz GHz".
    case M::cpuFrequency: return "1000 MHz";
    case M::networkThroughput:
    case M::networkUpload:
    case M::networkDownload: return widestRate(bits, false);
    case M::diskActivity: return widestRate(false, false);
    case M::diskFree: return std::string(byteStyle == ByteUnitStyle::binary ? "1024" : "1000") + " MB";
    case M::batteryTime: return "12:59";
    // Built through fixed() so that the sample carries the user's decimal separator,
    // like the readouts it stands for.
    case M::systemPower: return fixed(999.9, 1) + " W";
    case M::fanSpeed: return "9999 RPM";
    case M::uptime: return "9999d";
    }
    return std::string(unavailable);
}

std::string MetricFormatter::widestRate(bool bits, bool compact) const {
    const std::string number = bits || byteStyle == ByteUnitStyle::decimal ? "1000" : "1024";
    std::string unit(bits ? bitRateUnits[2] : byteRateUnits[2]);
    if (!compact) return number + " " + unit;
    for (size_t at; (at = unit.find("/s")) != std::string::npos;) unit.erase(at, 2);
    return number + unit;
}

}  // namespace corvane
