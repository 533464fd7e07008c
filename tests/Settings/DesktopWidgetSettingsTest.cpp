/*
 * Checks the desktop widget settings: the texts and case lists of the corner and depth
 * enumerations, how fromJSON reads each key with its own fallback and clamp, how the older
 * floatsAboveEverything key maps onto depth, the defaults, and the key counts and round trip of
 * toJSON. Each reading case is a change applied to a default-constructed value, so a case names
 * only the fields that differ, and a case of "same" means the input is ignored.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "tests/Settings/Printing.h"

namespace corvane {
namespace {

using Json = nlohmann::json;
using P = PanelModule;
using D = DesktopWidgetDepth;

// There are five corners; the capitalised "TopLeft" is not read as any corner.
TEST(DesktopWidgetSettingsTest, CornersAndDepthsHaveTheirTexts) {
    EXPECT_EQ(allCases<DesktopWidgetCorner>().size(), 5u);
    EXPECT_EQ(label(DesktopWidgetCorner::free), "Custom Position");
    EXPECT_EQ(label(DesktopWidgetCorner::bottomLeft), "Bottom Left");
    // The depths are listed in this order, from above every window down to the wallpaper.
    EXPECT_EQ(allCases<D>(), (std::array{D::aboveEverything, D::withWindows, D::wallpaper}));
    EXPECT_EQ(label(D::withWindows), "With Other Windows");
    EXPECT_EQ(detail(D::aboveEverything), "Stays above other windows.");
    EXPECT_EQ(detail(D::wallpaper), "Behind every window, on the wallpaper.");
    EXPECT_EQ(fromRawValue<DesktopWidgetCorner>("TopLeft"), std::nullopt);
}

// A depth key that is read wins over the older key, as "wallpaper" and "aboveEverything" do here.
// An unreadable depth such as "floating" falls back to the older key, where false gives
// withWindows. Only a JSON boolean counts for the older key, so 0 is ignored.
TEST(DesktopWidgetSettingsTest, ReadsEachKeyWithFallbacksClampsAndTheOlderDepthKey) {
    struct Case {
        const char* json;
        std::function<void(DesktopWidgetSettings&)> expected;  // applied to the defaults
    };
    const auto same = [](DesktopWidgetSettings&) {};
    // Builds a case change that replaces the whole module list.
    const auto modules = [](std::vector<P> m) { return [m](DesktopWidgetSettings& s) { s.modules = m; }; };
    // Duplicate modules are dropped and the order of first appearance is kept, so memory, cpu,
    // memory, gpu, cpu reads as memory, cpu, gpu. An empty list, a list holding an unknown name
    // such as "fans", or a non-array keeps the default list whole. Width is clamped to 160..480,
    // opacity to 0.2..1 and inactiveOpacity to 0.15..1. Origins take any number unclamped (1e7 is
    // kept), while a string or null leaves them absent. Unknown corners and non-boolean flags fall
    // back to the defaults.
    const Case cases[] = {
        {"{}", same},
        {R"({"modules": ["memory", "cpu", "memory", "gpu", "cpu"]})", modules({P::memory, P::cpu, P::gpu})},
        {R"({"modules": ["battery"]})", modules({P::battery})},
        {R"({"modules": []})", same},
        {R"({"modules": ["cpu", "fans"]})", same},
        {R"({"modules": "cpu"})", same},
        {R"({"width": 100})", [](auto& s) { s.width = 160; }},
        {R"({"width": 160})", [](auto& s) { s.width = 160; }},
        {R"({"width": 1000})", [](auto& s) { s.width = 480; }},
        {R"({"width": "300"})", same},
        {R"({"opacity": 0})", [](auto& s) { s.opacity = 0.2; }},
        {R"({"opacity": 1.5})", [](auto& s) { s.opacity = 1; }},
        {R"({"inactiveOpacity": 0.1})", [](auto& s) { s.inactiveOpacity = 0.15; }},
        {R"({"inactiveOpacity": 2})", [](auto& s) { s.inactiveOpacity = 1; }},
        // Not compared with the opacity here.
        {R"({"inactiveOpacity": 0.95, "opacity": 0.5})",
         [](auto& s) {
             s.inactiveOpacity = 0.95;
             s.opacity = 0.5;
         }},
        {R"({"floatsAboveEverything": false})", [](auto& s) { s.depth = D::withWindows; }},
        {R"({"floatsAboveEverything": true})", same},
        {R"({"floatsAboveEverything": 0})", same},
        {R"({"depth": "floating", "floatsAboveEverything": false})", [](auto& s) { s.depth = D::withWindows; }},
        {R"({"depth": "wallpaper", "floatsAboveEverything": false})", [](auto& s) { s.depth = D::wallpaper; }},
        {R"({"depth": "aboveEverything", "floatsAboveEverything": false})", same},
        {R"({"originX": -120.5, "originY": "40"})", [](auto& s) { s.originX = -120.5; }},
        {R"({"originX": null, "originY": 1e7})", [](auto& s) { s.originY = 1e7; }},
        {R"({"corner": "free", "isEnabled": true, "isClickThrough": true, "showsOnAllSpaces": false,
             "dimsWhenInactive": false, "isCompact": false, "showsHistoryChart": true})",
         [](auto& s) {
             s.corner = DesktopWidgetCorner::free;
             s.isEnabled = true;
             s.isClickThrough = true;
             s.showsOnAllSpaces = false;
             s.dimsWhenInactive = false;
             s.isCompact = false;
             s.showsHistoryChart = true;
         }},
        {R"({"corner": "middle", "isEnabled": 1, "isCompact": "no"})", same},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        DesktopWidgetSettings expected;
        c.expected(expected);
        // The comparison covers the whole settings value, so a key read by mistake also shows up
        // as a failure.
        EXPECT_EQ(DesktopWidgetSettings::fromJSON(Json::parse(c.json)), expected);
    }
    // A JSON array is not an object, so fromJSON returns nothing rather than defaults.
    EXPECT_EQ(DesktopWidgetSettings::fromJSON(Json::array()), std::nullopt);
}

TEST(DesktopWidgetSettingsTest, DefaultsMatchTheDocumentedColumn) {
    const DesktopWidgetSettings s;
    EXPECT_FALSE(s.isEnabled);
    EXPECT_EQ(s.modules, (std::vector<P>{P::cpu, P::memory, P::network}));
    EXPECT_EQ(s.corner, DesktopWidgetCorner::topRight);
    // Both origins are optional and start absent.
    EXPECT_FALSE(s.originX.has_value());
    EXPECT_FALSE(s.originY.has_value());
    EXPECT_EQ(s.width, 220);
    EXPECT_EQ(s.opacity, 0.9);
    EXPECT_EQ(s.depth, D::aboveEverything);
    EXPECT_TRUE(s.showsOnAllSpaces);
    EXPECT_TRUE(s.dimsWhenInactive);
    EXPECT_EQ(s.inactiveOpacity, 0.55);
    EXPECT_TRUE(s.isCompact);
    EXPECT_FALSE(s.showsHistoryChart);
}

// A value migrated from the older key writes depth as "withWindows" and never writes
// floatsAboveEverything. With both origins absent the object holds 12 keys, and reading it back
// gives a value equal to the migrated one.
TEST(DesktopWidgetSettingsTest, WritingLeavesOutAbsentOriginsAndNeverTheOlderKey) {
    const auto migrated = DesktopWidgetSettings::fromJSON(Json::parse(R"({"floatsAboveEverything": false})"));
    ASSERT_TRUE(migrated.has_value());
    const Json json = migrated->toJSON();
    EXPECT_FALSE(json.contains("floatsAboveEverything"));
    EXPECT_FALSE(json.contains("originX"));
    EXPECT_FALSE(json.contains("originY"));
    EXPECT_EQ(json["depth"], "withWindows");
    EXPECT_EQ(json.size(), 12u);
    EXPECT_EQ(DesktopWidgetSettings::fromJSON(json), migrated);

    // Setting both origins adds exactly two keys, giving 14. The round trip keeps the negative
    // fractional origin and a module list that differs from the default.
    DesktopWidgetSettings placed;
    placed.corner = DesktopWidgetCorner::free;
    placed.originX = 10;
    placed.originY = -20.25;
    placed.modules = {P::system, P::thermal};
    EXPECT_EQ(placed.toJSON().size(), 14u);
    EXPECT_EQ(DesktopWidgetSettings::fromJSON(placed.toJSON()), placed);
}

}  // namespace
}  // namespace corvane
