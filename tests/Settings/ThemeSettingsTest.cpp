/*
 * Tests ThemeColor's clamping and ThemeSettings, which keeps a map from metric key to colour. The
 * tests cover reading that map from JSON with fallbacks for missing components, the uniform colour
 * across the collector sources, setting one or all colours, and the round trip through JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/ThemeSettings.h"
#include "tests/Settings/Printing.h"

namespace corvane {
namespace {

using Json = nlohmann::json;

TEST(ThemeColorTest, ConstructionClampsEachComponent) {
    // Each component is clamped into 0...1 (2 becomes 1 and -1 becomes 0). Equality is exact, with
    // no tolerance.
    const ThemeColor c(2, -1, 0.5);
    EXPECT_EQ(c.red, 1);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 0.5);
    EXPECT_NE(ThemeColor(0.5, 0.5, 0.5), ThemeColor(0.5, 0.5, 0.5000001));
}

TEST(ThemeSettingsTest, ReadsColoursWithFallbacksAndKeepsUnknownKeys) {
    struct Case {
        const char* json;
        std::map<std::string, ThemeColor> expected;
    };
    // A missing or non-numeric component falls back to 0.5, and an out-of-range one is clamped:
    // red 1.5 gives 1, green -0.2 gives 0, and the string "0.1" gives blue 0.5. Unknown members
    // such as "tint" are ignored. "metrics" that is null or not an object gives an empty map.
    const Case cases[] = {
        {"{}", {}},
        {R"({"metrics": null})", {}},
        {R"({"metrics": []})", {}},
        // A colour with no component that reads is no colour: the metric keeps its own.
        {R"({"metrics": {"cpu": {}}})", {}},
        {R"({"metrics": {"cpu": {"red": "1", "tint": 0.3}, "gpu": {"blue": 1}}})", {{"gpu", ThemeColor(0.5, 0.5, 1)}}},
        {R"({"metrics": {"cpu": {"red": 1}}})", {{"cpu", ThemeColor(1, 0.5, 0.5)}}},
        {R"({"metrics": {"gpu": {"red": 1.5, "green": -0.2, "blue": "0.1"}}})", {{"gpu", ThemeColor(1, 0, 0.5)}}},
        {R"({"metrics": {"fans": {"red": 0.1, "green": 0.2, "blue": 0.3}, "disk": {"red": 0, "green": 0, "blue": 1}}})",
         {{"fans", ThemeColor(0.1, 0.2, 0.3)}, {"disk", ThemeColor(0, 0, 1)}}},
        // One member that is not a colour object empties the whole map.
        {R"({"metrics": {"cpu": {"red": 1}, "gpu": "red"}})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto s = ThemeSettings::fromJSON(Json::parse(c.json));
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->metrics, c.expected);
    }
    // A top level that is not an object is refused outright.
    EXPECT_EQ(ThemeSettings::fromJSON(Json(1)), std::nullopt);
}

// uniformColor returns a colour only when every CollectorID has one and all are exactly equal.
TEST(ThemeSettingsTest, UniformColorNeedsAllNineSourcesEqual) {
    const ThemeColor teal(0, 0.5, 0.5);
    ThemeSettings s;
    EXPECT_EQ(s.uniformColor(), std::nullopt);

    s.setAllColors(teal);
    EXPECT_EQ(s.uniformColor(), teal);
    s.metrics["fans"] = ThemeColor(1, 0, 0);  // keys that name no source play no part
    EXPECT_EQ(s.uniformColor(), teal);

    s.setColor(ThemeColor(0, 0.5, 0.5000001), CollectorID::system);
    EXPECT_EQ(s.uniformColor(), std::nullopt);

    s.setAllColors(teal);
    s.setColor(std::nullopt, CollectorID::cpu);
    EXPECT_EQ(s.color(CollectorID::cpu), std::nullopt);
    EXPECT_EQ(s.color(CollectorID::memory), teal);
    EXPECT_EQ(s.uniformColor(), std::nullopt);

    s.setAllColors(teal);
    s.setColor(std::nullopt, CollectorID::thermal);  // eight of nine
    EXPECT_EQ(s.uniformColor(), std::nullopt);
}

TEST(ThemeSettingsTest, SetAllColorsKeepsOtherKeysUntilClearedWithNone) {
    ThemeSettings s;
    s.metrics["fans"] = ThemeColor(1, 0, 0);
    s.setAllColors(ThemeColor(0.2, 0.2, 0.2));
    // The nine collector keys plus the unrelated "fans".
    EXPECT_EQ(s.metrics.size(), 10u);
    EXPECT_TRUE(s.metrics.contains("fans"));
    // nullopt clears the whole map, including keys that name no source.
    s.setAllColors(std::nullopt);
    EXPECT_TRUE(s.metrics.empty());
    for (CollectorID id : allCases<CollectorID>()) EXPECT_EQ(s.color(id), std::nullopt);
}

TEST(ThemeSettingsTest, WritesEveryColourAndReadsBackEqual) {
    ThemeSettings s;
    s.setColor(ThemeColor(0.25, 0.5, 0.75), CollectorID::network);
    s.metrics["fans"] = ThemeColor(1, 0, 0);
    const Json json = s.toJSON();
    // Colours are written under the collector's raw value, one number per component.
    EXPECT_EQ(json["metrics"]["network"]["green"], 0.5);
    EXPECT_EQ(ThemeSettings::fromJSON(json), s);
    EXPECT_EQ(ThemeSettings{}.toJSON()["metrics"], Json::object());
}

}  // namespace
}  // namespace corvane
