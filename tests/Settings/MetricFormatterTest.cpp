/*
 * Checks the text MetricFormatter writes for each kind of reading, in two number locales and under
 * each unit setting. A table case is a callable that may first switch a unit on a fresh formatter
 * and then formats one value. run applies it to a full-stop formatter and to a comma formatter and
 * compares each result with its own expected text; same uses one text for both when no separator
 * appears. Readings that are absent, not finite, outside the integer range, or negative where that
 * is not allowed come out as MetricFormatter::unavailable. Later tests cover the widest sample
 * text for each metric and building a formatter from GeneralSettings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "CorvaneKit/Settings/MetricFormatter.h"

namespace corvane {
namespace {

// The first field is the decimal separator and the second the grouping separator, as the fixed and
// count expectations show.
const NumberLocale english{".", ","};
const NumberLocale german{",", "."};
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

using Call = std::function<std::string(MetricFormatter&)>;

struct Case {
    const char* name;
    Call call;  // may change the formatter's units before formatting
    std::string english;
    std::string german;
};

// Each case runs in a full-stop and in a comma locale, from the default units.
void run(const std::vector<Case>& cases) {
    // Each locale gets a new formatter, so a unit changed by one call cannot leak into the other
    // run or into the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MetricFormatter inEnglish;
        inEnglish.locale = english;
        EXPECT_EQ(c.call(inEnglish), c.english);
        MetricFormatter inGerman;
        inGerman.locale = german;
        EXPECT_EQ(c.call(inGerman), c.german);
    }
}

// Copies the one text into both locale columns.
Case same(const char* name, Call call, std::string text) { return {name, std::move(call), text, text}; }

TEST(MetricFormatterTest, FixedRoundsWholeNumbersAwayFromZeroAndUsesTheLocalesSeparator) {
    // Whole numbers round half away from zero (2.5 gives 3, and -2.5 gives -3), and -0.4 prints as
    // 0, not -0.
    run({
        {"two decimals", [](auto& f) { return f.fixed(3.14159, 2); }, "3.14", "3,14"},
        same("a half rounds up", [](auto& f) { return f.fixed(2.5, 0); }, "3"),
        same("a negative half rounds down", [](auto& f) { return f.fixed(-2.5, 0); }, "-3"),
        same("no negative zero", [](auto& f) { return f.fixed(-0.4, 0); }, "0"),
        // Fractional texts take the C conversion's rounding of the exact binary value.
        {"an exact tie in binary", [](auto& f) { return f.fixed(0.125, 2); }, "0.12", "0,12"},
        {"no grouping", [](auto& f) { return f.fixed(1234567.891, 2); }, "1234567.89", "1234567,89"},
        same("no grouping in whole numbers", [](auto& f) { return f.fixed(9.1e18, 0); }, "9100000000000000000"),
        same("beyond the integer limit", [](auto& f) { return f.fixed(1e19, 0); }, "—"),
        same("beyond the integer limit with decimals", [](auto& f) { return f.fixed(-1e19, 3); }, "—"),
        same("not a number", [](auto& f) { return f.fixed(nan, 1); }, "—"),
        same("infinite", [](auto& f) { return f.fixed(inf, 0); }, "—"),
    });
    // The unavailable marker is the em dash U+2014.
    EXPECT_EQ(MetricFormatter::unavailable, "\u2014");
}

TEST(MetricFormatterTest, Percentages) {
    // percent takes a fraction and clamps the result to 0–100: 0.4567 gives 46%, and 1.7 gives
    // 100%. percentValue takes a value already in percent and clamps it too, so 123 gives 100%.
    // unclampedPercent has no upper bound (250%), but a negative still gives 0%, and 1e300 exceeds
    // the integer range and gives the dash.
    run({
        same("a fraction", [](auto& f) { return f.percent(0.4567); }, "46%"),
        same("without the sign", [](auto& f) { f.showsPercentSign = false; return f.percent(0.4567); }, "46"),
        {"one decimal", [](auto& f) { return f.percent(0.4567, 1); }, "45.7%", "45,7%"},
        same("clamped above", [](auto& f) { return f.percent(1.7); }, "100%"),
        same("just above one", [](auto& f) { return f.percent(1.0000001); }, "100%"),
        same("clamped below", [](auto& f) { return f.percent(-0.2); }, "0%"),
        // A negative zero is zero, not "-0.0%".
        {"negative zero", [](auto& f) { return f.percent(-0.0, 1); }, "0.0%", "0,0%"},
        same("negative zero whole", [](auto& f) { return f.percent(-0.0); }, "0%"),
        {"negative zero value", [](auto& f) { return f.percentValue(-0.0, 2); }, "0.00%", "0,00%"},
        {"negative zero unclamped", [](auto& f) { return f.unclampedPercent(-0.0, 1); }, "0.0%", "0,0%"},
        same("not a number", [](auto& f) { return f.percent(nan); }, "—"),
        same("infinite", [](auto& f) { return f.percent(inf); }, "—"),
        same("a value in percent", [](auto& f) { return f.percentValue(123); }, "100%"),
        same("unclamped", [](auto& f) { return f.unclampedPercent(250); }, "250%"),
        same("unclamped negative", [](auto& f) { return f.unclampedPercent(-5); }, "0%"),
        same("unclamped beyond the limit", [](auto& f) { return f.unclampedPercent(1e300); }, "—"),
    });
}

TEST(MetricFormatterTest, ByteAmounts) {
    // memory always divides by 1024, whatever byteStyle says.
    const double kib = 1024;
    // Below ten units one decimal is kept, and that choice is made before rounding: 10239 B is
    // 9.999 KB, which rounds to 10.0 KB rather than 10 KB. PB is the last unit, so 2^64 bytes
    // shows as 2^64 / 2^50 = 16384 PB.
    run({
        {"memory in KB", [=](auto& f) { return f.memory(1.5 * kib); }, "1.5 KB", "1,5 KB"},
        same("memory below one unit", [](auto& f) { return f.memory(512); }, "512 B"),
        {"9.999 KB rounds up to 10.0", [=](auto& f) { return f.memory(10 * kib - 1); }, "10.0 KB", "10,0 KB"},
        same("memory zero", [](auto& f) { return f.memory(0); }, "0 B"),
        same("negative zero", [](auto& f) { return f.memory(-0.0); }, "0 B"),
        same("negative", [](auto& f) { return f.memory(-1); }, "—"),
        same("not finite", [](auto& f) { return f.storage(inf); }, "—"),
        {"memory is binary whatever the style", [=](auto& f) { return f.memory(5 * kib * kib * kib); }, "5.0 GB",
         "5,0 GB"},
        same("stays in PB", [=](auto& f) { return f.memory(2048 * std::pow(kib, 5)); }, "2048 PB"),
        same("the largest counter",
             [](auto& f) { return f.memory(static_cast<double>(std::numeric_limits<uint64_t>::max())); }, "16384 PB"),
        {"given decimals", [=](auto& f) { return f.memory(1.5 * kib, 2); }, "1.50 KB", "1,50 KB"},
        same("storage decimal", [](auto& f) { return f.storage(500e9); }, "500 GB"),
        same("storage binary",
             [](auto& f) {
                 // storage follows byteStyle: 500e9 B is 500 GB in decimal units, and 500e9 /
                 // 1024^3 ≈ 465.7, which rounds to 466 GB in binary units.
                 f.byteStyle = ByteUnitStyle::binary;
                 return f.storage(500e9);
             },
             "466 GB"),
        same("storage below the base", [](auto& f) { return f.storage(999); }, "999 B"),
        {"bytes", [](auto& f) { return f.bytes(1.5e6); }, "1.5 MB", "1,5 MB"},
        {"bytes in a forced unit", [](auto& f) { return f.bytes(300, 1); }, "0.3 KB", "0,3 KB"},
        {"a forced unit beyond PB", [](auto& f) { return f.bytes(2e15, 9); }, "2.0 PB", "2,0 PB"},
        same("a forced unit below B", [](auto& f) { return f.bytes(300, -1); }, "300 B"),
        {"byte value", [](auto& f) { return f.byteValue(2.5e6, 2); }, "2.5", "2,5"},
        same("byte value without decimals", [](auto& f) { return f.byteValue(2.5e6, 2, 0); }, "3"),
        same("byte value negative", [](auto& f) { return f.byteValue(-1, 2); }, "—"),
    });
}

TEST(MetricFormatterTest, Rates) {
    const double mib = 1024 * 1024;
    // In bits the rate is multiplied by 8: 125e3 B/s is 1e6 bps, written 1.0 Mbps. Compact byte
    // rates drop the space and /s (12KB), while compact bit rates keep Mbps. A compact rate that
    // rounds to zero keeps the full 0 B/s form.
    run({
        same("network in bytes", [](auto& f) { return f.networkRate(125e3); }, "125 KB/s"),
        {"network in bits",
         [](auto& f) {
             f.networkUnit = NetworkRateUnit::bits;
             return f.networkRate(125e3);
         },
         "1.0 Mbps", "1,0 Mbps"},
        {"network in bits, compact",
         [](auto& f) {
             f.networkUnit = NetworkRateUnit::bits;
             return f.networkRate(125e3, true);
         },
         "1.0Mbps", "1,0Mbps"},
        same("a compact zero keeps its unit", [](auto& f) { return f.networkRate(0.5, true); }, "0 B/s"),
        same("a zero in bits",
             [](auto& f) {
                 f.networkUnit = NetworkRateUnit::bits;
                 return f.networkRate(0.1);
             },
             "0 bps"),
        same("compact bytes", [](auto& f) { return f.networkRate(5, true); }, "5B"),
        same("compact hundreds", [](auto& f) { return f.networkRate(850, true); }, "850B"),
        same("compact kilobytes", [](auto& f) { return f.networkRate(12e3, true); }, "12KB"),
        {"compact megabytes", [](auto& f) { return f.networkRate(1.5e6, true); }, "1.5MB", "1,5MB"},
        same("stays in GB/s", [](auto& f) { return f.networkRate(2e12); }, "2000 GB/s"),
        same("negative", [](auto& f) { return f.networkRate(-1); }, "—"),
        same("not a number", [](auto& f) { return f.diskRate(nan); }, "—"),
        same("disk decimal", [=](auto& f) { return f.diskRate(50 * mib); }, "52 MB/s"),
        same("disk binary",
             [=](auto& f) {
                 f.byteStyle = ByteUnitStyle::binary;
                 return f.diskRate(50 * mib);
             },
             "50 MB/s"),
        same("disk ignores the network unit",
             [=](auto& f) {
                 f.networkUnit = NetworkRateUnit::bits;
                 return f.diskRate(50 * mib);
             },
             "52 MB/s"),
    });
}

TEST(MetricFormatterTest, TemperaturesPowerFrequencyAndFans) {
    // Only sets the unit; each case still formats on its own.
    const auto fahrenheit = [](MetricFormatter& f) { f.temperatureUnit = TemperatureUnit::fahrenheit; };
    // Fahrenheit is 45.3 × 9/5 + 32 = 113.54, written 114°F whole or 113.5 with one decimal. -5.5
    // °C rounds away from zero to -6. watts writes the magnitude, so -5.26 gives 5.3 W.
    run({
        same("celsius", [](auto& f) { return f.temperature(45.3); }, "45°C"),
        same("fahrenheit",
             [&](auto& f) {
                 fahrenheit(f);
                 return f.temperature(45.3);
             },
             "114°F"),
        same("negative", [](auto& f) { return f.temperature(-5.5); }, "-6°C"),
        same("absent", [](auto& f) { return f.temperature(std::nullopt); }, "—"),
        same("not finite", [](auto& f) { return f.temperature(inf); }, "—"),
        {"value only",
         [&](auto& f) {
             fahrenheit(f);
             return f.temperatureValue(45.3, 1);
         },
         "113.5", "113,5"},
        same("fan speed", [](auto& f) { return f.rpm(987.5); }, "988 RPM"),
        same("fan speed without grouping", [](auto& f) { return f.rpm(1200); }, "1200 RPM"),
        same("fan speed absent", [](auto& f) { return f.rpm(std::nullopt); }, "—"),
        same("fan speed negative", [](auto& f) { return f.rpm(-1); }, "—"),
        same("fan speed not a number", [](auto& f) { return f.rpm(nan); }, "—"),
        same("fan speed infinite", [](auto& f) { return f.rpm(inf); }, "—"),
        {"watts are a magnitude", [](auto& f) { return f.watts(-5.26, 1); }, "5.3 W", "5,3 W"},
        same("whole watts", [](auto& f) { return f.watts(12, 0); }, "12 W"),
        same("watts absent", [](auto& f) { return f.watts(std::nullopt); }, "—"),
        {"gigahertz", [](auto& f) { return f.frequency(3.504 * 1000); }, "3.50 GHz", "3,50 GHz"},
        same("megahertz", [](auto& f) { return f.frequency(972.4); }, "972 MHz"),
        same("decided before rounding", [](auto& f) { return f.frequency(999.6); }, "1000 MHz"),
        same("zero megahertz", [](auto& f) { return f.frequency(0); }, "—"),
        same("negative megahertz", [](auto& f) { return f.frequency(-3); }, "—"),
    });
}

TEST(MetricFormatterTest, DurationsAndUptimes) {
    // duration writes h:mm from one hour up, and minutes below that; 3725 s is 1 h 2 min 5 s,
    // written 1:02. Seconds are rounded before the minutes are taken, so 3599.6 s becomes 3600 s
    // and 1:00, while 59.4 s gives 0m. Zero gives the dash here, but uptime writes 59 s as 0m.
    run({
        same("hours and minutes", [](auto& f) { return f.duration(3725); }, "1:02"),
        same("minutes", [](auto& f) { return f.duration(125); }, "2m"),
        same("seconds are dropped", [](auto& f) { return f.duration(59.4); }, "0m"),
        same("rounded to a whole hour", [](auto& f) { return f.duration(3599.6); }, "1:00"),
        same("ten hours", [](auto& f) { return f.duration(36000); }, "10:00"),
        same("zero", [](auto& f) { return f.duration(0); }, "—"),
        same("negative", [](auto& f) { return f.duration(-5); }, "—"),
        same("absent", [](auto& f) { return f.duration(std::nullopt); }, "—"),
        same("beyond the integer limit", [](auto& f) { return f.duration(1e20); }, "—"),
        same("days and hours", [](auto& f) { return f.uptime(86400 + 3600 + 60); }, "1d 1h"),
        same("hours and minutes", [](auto& f) { return f.uptime(3600 + 60); }, "1h 1m"),
        same("under a minute", [](auto& f) { return f.uptime(59); }, "0m"),
        same("a second less than a day", [](auto& f) { return f.uptime(86399); }, "23h 59m"),
        same("negative uptime", [](auto& f) { return f.uptime(-1); }, "—"),
        same("infinite uptime", [](auto& f) { return f.uptime(inf); }, "—"),
        same("compact days", [](auto& f) { return f.compactUptime(86400 + 3600); }, "1d"),
        same("compact hours", [](auto& f) { return f.compactUptime(3600 + 60); }, "1h"),
        same("compact minutes", [](auto& f) { return f.compactUptime(125.9); }, "2m"),
        same("compact negative", [](auto& f) { return f.compactUptime(-0.5); }, "—"),
    });
}

TEST(MetricFormatterTest, CountsAreGroupedByTheLocale) {
    // Counts are the only texts grouped by the locale. The int64 minimum must print in full, even
    // though its magnitude does not fit in int64.
    run({
        {"a million", [](auto& f) { return f.count(1000000); }, "1,000,000", "1.000.000"},
        {"negative", [](auto& f) { return f.count(-1234); }, "-1,234", "-1.234"},
        same("under a thousand", [](auto& f) { return f.count(999); }, "999"),
        same("zero", [](auto& f) { return f.count(0); }, "0"),
        {"the most negative", [](auto& f) { return f.count(std::numeric_limits<int64_t>::min()); },
         "-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"},
    });
}

TEST(MetricFormatterTest, WidestSamples) {
    using M = MenuBarMetric;
    struct Sample {
        M metric;
        std::string defaults;     // English, the default units
        std::string alternative;  // English, no percent sign, Fahrenheit, bits, binary
        std::string german;       // the default units, comma locale
    };
    // Network rates in bits stay at 1000 Mbps even in binary units, while disk rates and free
    // space go to 1024 MB. 100 °C is 212 °F. Only systemPower has a decimal, so only its German
    // sample differs.
    const Sample samples[] = {
        {M::cpuUsage, "100%", "100", "100%"},
        {M::cpuTemperature, "100°C", "212°F", "100°C"},
        {M::cpuFrequency, "1000 MHz", "1000 MHz", "1000 MHz"},
        {M::memoryUsage, "100%", "100", "100%"},
        {M::memoryPressure, "100%", "100", "100%"},
        {M::gpuUsage, "100%", "100", "100%"},
        {M::networkThroughput, "1000 MB/s", "1000 Mbps", "1000 MB/s"},
        {M::networkUpload, "1000 MB/s", "1000 Mbps", "1000 MB/s"},
        {M::networkDownload, "1000 MB/s", "1000 Mbps", "1000 MB/s"},
        {M::diskActivity, "1000 MB/s", "1024 MB/s", "1000 MB/s"},
        {M::diskFree, "1000 MB", "1024 MB", "1000 MB"},
        {M::battery, "100%", "100", "100%"},
        {M::batteryTime, "12:59", "12:59", "12:59"},
        {M::systemPower, "999.9 W", "999.9 W", "999,9 W"},
        {M::fanSpeed, "9999 RPM", "9999 RPM", "9999 RPM"},
        {M::uptime, "9999d", "9999d", "9999d"},
    };
    ASSERT_EQ(std::size(samples), allCases<M>().size());
    // const formatter, so widestSample must be callable on a const object.
    const MetricFormatter defaults;
    // Constructor order: byte style, network unit, temperature unit, percent sign. The locale is
    // left at its default, which is English.
    const MetricFormatter alternative(ByteUnitStyle::binary, NetworkRateUnit::bits, TemperatureUnit::fahrenheit, false);
    MetricFormatter inGerman;
    inGerman.locale = german;
    for (const auto& s : samples) {
        SCOPED_TRACE(rawValue(s.metric));
        EXPECT_EQ(defaults.widestSample(s.metric), s.defaults);
        EXPECT_EQ(alternative.widestSample(s.metric), s.alternative);
        EXPECT_EQ(inGerman.widestSample(s.metric), s.german);
    }
}

// Four digits in megabytes or megabits: what a rate just below the next unit
// rounds to, in both forms.
TEST(MetricFormatterTest, WidestRates) {
    struct Case {
        ByteUnitStyle style;
        bool bits;
        std::string normal;
        std::string compact;
    };
    const Case cases[] = {
        {ByteUnitStyle::decimal, false, "1000 MB/s", "1000MB"},
        {ByteUnitStyle::binary, false, "1024 MB/s", "1024MB"},
        {ByteUnitStyle::decimal, true, "1000 Mbps", "1000Mbps"},
        {ByteUnitStyle::binary, true, "1000 Mbps", "1000Mbps"},  // bits always scale by 1000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.style)) + (c.bits ? " bits" : " bytes"));
        MetricFormatter f;
        f.byteStyle = c.style;
        EXPECT_EQ(f.widestRate(c.bits, false), c.normal);
        EXPECT_EQ(f.widestRate(c.bits, true), c.compact);
        // Each is a text the formatter really writes, for a rate just below a gigabyte
        // (or gigabit) per second.
        const double base = c.bits || c.style == ByteUnitStyle::decimal ? 1000 : 1024;
        // (base - 0.4) MB/s, divided by 8 for bits so the formatter's multiplication by 8 restores
        // it. For example, decimal bytes give 999.6e6 B/s, which stays in MB and rounds to 1000
        // MB/s; binary bytes give 1023.6 MiB/s, which rounds to 1024 MB/s.
        const double justBelow = (base - 0.4) * base * base / (c.bits ? 8 : 1);
        f.networkUnit = c.bits ? NetworkRateUnit::bits : NetworkRateUnit::bytes;
        EXPECT_EQ(f.networkRate(justBelow), c.normal);
        EXPECT_EQ(f.networkRate(justBelow, true), c.compact);
    }
}

TEST(MetricFormatterTest, BuiltFromTheGeneralSettings) {
    GeneralSettings general;
    general.byteUnitStyle = ByteUnitStyle::binary;
    general.networkRateUnit = NetworkRateUnit::bits;
    general.temperatureUnit = TemperatureUnit::fahrenheit;
    general.showsPercentSign = false;
    general.updateInterval = 10;  // not the formatter's business
    // Copies the byte style, network unit, temperature unit and percent-sign flag from the general
    // settings; the locale is passed separately.
    const MetricFormatter f(general, german);
    EXPECT_EQ(f, MetricFormatter(ByteUnitStyle::binary, NetworkRateUnit::bits, TemperatureUnit::fahrenheit, false, german));
    // The defaults are decimal bytes, byte rates, Celsius, a percent sign and the English locale.
    const MetricFormatter plain;
    EXPECT_EQ(plain.byteStyle, ByteUnitStyle::decimal);
    EXPECT_EQ(plain.networkUnit, NetworkRateUnit::bytes);
    EXPECT_EQ(plain.temperatureUnit, TemperatureUnit::celsius);
    EXPECT_TRUE(plain.showsPercentSign);
    EXPECT_EQ(plain.locale, english);
}

}  // namespace
}  // namespace corvane
