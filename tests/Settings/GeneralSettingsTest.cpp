/*
 * Checks the general settings: the labels, suffixes, byte bases and case lists of the unit
 * enumerations, the defaults and the offered update intervals, how fromJSON reads each key on its
 * own with fallbacks and clamps, the rejection of any value that is not an object, and the round
 * trip of all 11 keys through toJSON. Each reading case is a change applied to defaults with
 * launchAtLogin turned off, so a case names only the fields it changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/GeneralSettings.h"
#include "tests/Settings/Printing.h"

namespace corvane {
namespace {

using Json = nlohmann::json;

TEST(GeneralSettingsTest, UnitEnumerationsHaveTheirRawValuesLabelsAndUnits) {
    EXPECT_EQ(label(TemperatureUnit::celsius), "Celsius (°C)");
    EXPECT_EQ(label(TemperatureUnit::fahrenheit), "Fahrenheit (°F)");
    EXPECT_EQ(suffix(TemperatureUnit::celsius), "°C");
    EXPECT_EQ(suffix(TemperatureUnit::fahrenheit), "\u00B0F");
    EXPECT_EQ(label(NetworkRateUnit::bits), "Bits per second (Mbps)");
    EXPECT_EQ(label(ByteUnitStyle::binary), "Binary (1 GB = 1024 MB)");
    // The binary style divides by 1024 and the decimal style by 1000; "kelvin" is not a
    // temperature unit.
    EXPECT_EQ(base(ByteUnitStyle::binary), 1024.0);
    EXPECT_EQ(base(ByteUnitStyle::decimal), 1000.0);
    EXPECT_EQ(label(AppearanceMode::system), "Match System");
    EXPECT_EQ(allCases<AppearanceMode>(),
              (std::array{AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark}));
    EXPECT_EQ(allCases<ByteUnitStyle>(), (std::array{ByteUnitStyle::binary, ByteUnitStyle::decimal}));
    EXPECT_EQ(fromRawValue<NetworkRateUnit>("bits"), NetworkRateUnit::bits);
    EXPECT_EQ(fromRawValue<TemperatureUnit>("kelvin"), std::nullopt);
}

TEST(GeneralSettingsTest, DefaultsAndOfferedIntervals) {
    const GeneralSettings s;
    EXPECT_EQ(s.updateInterval, 2.0);
    EXPECT_TRUE(s.launchAtLogin);
    EXPECT_EQ(s.byteUnitStyle, ByteUnitStyle::decimal);
    EXPECT_TRUE(s.throttlesWhenOccluded);
    EXPECT_FALSE(s.fetchesPublicIP);
    // fromJSON does not snap a value to this list of seven: 45 and 7.5 read back unchanged.
    EXPECT_EQ(GeneralSettings::allowedIntervals, (std::array<double, 7>{0.5, 1, 2, 3, 5, 10, 30}));
}

// The interval is clamped to 0.5..60, so 0.25 and -1 read as 0.5 and 61 and 1000 read as 60, while
// a string such as "5" is ignored. Enumeration raw values must match exactly, so "Binary" and
// "dusk" are ignored. Flags must be JSON booleans, so 0, 1, null and "true" fall back.
TEST(GeneralSettingsTest, ReadsEachKeyOnItsOwnWithFallbacksAndClamps) {
    // Inside an object a missing "launchAtLogin" reads as off, unlike the section default.
    struct Case {
        const char* json;
        std::function<void(GeneralSettings&)> expected;  // applied to the defaults with launch at login off
    };
    const auto same = [](GeneralSettings&) {};
    // Builds a case change that sets only the update interval.
    const auto interval = [](double seconds) { return [seconds](GeneralSettings& s) { s.updateInterval = seconds; }; };
    const Case cases[] = {
        {"{}", same},
        {R"({"launchAtLogin": true})", [](auto& s) { s.launchAtLogin = true; }},
        {R"({"launchAtLogin": 1})", same},
        {R"({"launchAtLogin": null})", same},
        {R"({"updateInterval": 0.5})", interval(0.5)},
        {R"({"updateInterval": 0.25})", interval(0.5)},
        {R"({"updateInterval": -1})", interval(0.5)},
        {R"({"updateInterval": 45})", interval(45)},
        {R"({"updateInterval": 61})", interval(60)},
        {R"({"updateInterval": 1000})", interval(60)},
        {R"({"updateInterval": "5"})", same},
        {R"({"updateInterval": 3})", interval(3)},
        {R"({"temperatureUnit": "kelvin"})", same},
        {R"({"temperatureUnit": "fahrenheit"})", [](auto& s) { s.temperatureUnit = TemperatureUnit::fahrenheit; }},
        {R"({"byteUnitStyle": "Binary"})", same},
        {R"({"byteUnitStyle": "binary"})", [](auto& s) { s.byteUnitStyle = ByteUnitStyle::binary; }},
        {R"({"networkRateUnit": "bits", "appearance": "dusk"})",
         [](auto& s) { s.networkRateUnit = NetworkRateUnit::bits; }},
        {R"({"showsPercentSign": 0})", same},
        {R"({"showsPercentSign": false})", [](auto& s) { s.showsPercentSign = false; }},
        {R"({"showsDockIcon": "true"})", same},
        // One bad value never costs its neighbours.
        {R"({"showsPercentSign": 0, "fetchesPublicIP": true, "appearance": "dark", "pausesOnLowPower": true,
             "throttlesWhenOccluded": false, "showsDockIcon": true, "unknownKey": 4})",
         [](auto& s) {
             // Here showsPercentSign keeps its default and unknownKey is dropped, while the five
             // valid keys all take effect.
             s.fetchesPublicIP = true;
             s.appearance = AppearanceMode::dark;
             s.pausesOnLowPower = true;
             s.throttlesWhenOccluded = false;
             s.showsDockIcon = true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        GeneralSettings expected;
        // Set before the case's change, so the launchAtLogin case can still turn it back on.
        expected.launchAtLogin = false;
        c.expected(expected);
        EXPECT_EQ(GeneralSettings::fromJSON(Json::parse(c.json)), expected);
    }
}

// Numbers, null, arrays, strings and booleans all give nothing rather than defaults.
TEST(GeneralSettingsTest, AValueThatIsNotAnObjectIsUnreadable) {
    for (const char* text : {"3", "null", "[]", "\"general\"", "true"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(GeneralSettings::fromJSON(Json::parse(text)), std::nullopt);
    }
}

TEST(GeneralSettingsTest, WritesEveryKeyAndReadsBackEqual) {
    // Positional aggregate initialisation follows the member declaration order. The first value,
    // 7.5, is the update interval and is not one of the offered intervals, so the round trip shows
    // it is kept as given.
    GeneralSettings custom{7.5, false, AppearanceMode::dark, TemperatureUnit::fahrenheit, NetworkRateUnit::bits,
                           ByteUnitStyle::binary, false, false, true, true, true};
    // Both the defaults and a value that differs in many fields write all 11 keys and read back
    // equal.
    for (const GeneralSettings& s : {GeneralSettings{}, custom}) {
        const Json json = s.toJSON();
        EXPECT_EQ(json.size(), 11u);
        EXPECT_EQ(GeneralSettings::fromJSON(json), s);
    }
    EXPECT_EQ(custom.toJSON()["temperatureUnit"], "fahrenheit");
    EXPECT_EQ(custom.toJSON()["updateInterval"], 7.5);
}

}  // namespace
}  // namespace corvane
