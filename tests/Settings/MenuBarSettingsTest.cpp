/*
 * Checks the menu bar metric and display-style tables, the repair of an item's style, the default
 * readouts, and the reading and writing of the menu bar section as JSON. Each table test walks
 * allCases in declaration order against a hand-written case array, so an enumerator added without
 * a matching row fails the size assertion first. The reading tests share a fixture that parses
 * text and substitutes default settings when fromJSON returns nothing, so a rejected document
 * fails an expectation instead of crashing the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/MenuBarSettings.h"
#include "tests/Settings/Printing.h"

namespace corvane {
namespace {

using Json = nlohmann::json;
using M = MenuBarMetric;
using S = MenuBarDisplayStyle;

TEST(MenuBarMetricTest, EachMetricHasItsLabelSourceAndStyles) {
    struct Case {
        M metric;
        const char* label;
        CollectorID source;
        std::vector<S> styles;
    };
    const std::vector<S> general{S::text, S::graph, S::textAndGraph, S::iconAndText};
    // Copies the general list and appends one style, so a metric with an extra style lists it
    // last; supportedStyles is compared as a whole vector, so order counts as well as membership.
    auto plus = [&](S extra) {
        auto styles = general;
        styles.push_back(extra);
        return styles;
    };
    // Frequency, free disk space, battery time and uptime can only be shown as text, with or
    // without an icon.
    const std::vector<S> textOnly{S::text, S::iconAndText};
    const Case cases[] = {
        {M::cpuUsage, "CPU Usage", CollectorID::cpu, plus(S::bar)},
        {M::cpuTemperature, "CPU Temperature", CollectorID::thermal, general},
        {M::cpuFrequency, "CPU Frequency", CollectorID::cpu, textOnly},
        {M::memoryUsage, "Memory Usage", CollectorID::memory, plus(S::bar)},
        {M::memoryPressure, "Memory Pressure", CollectorID::memory, plus(S::bar)},
        {M::gpuUsage, "GPU Usage", CollectorID::gpu, plus(S::bar)},
        {M::networkThroughput, "Network (Up & Down)", CollectorID::network, plus(S::statusDot)},
        {M::networkUpload, "Network Upload", CollectorID::network, general},
        {M::networkDownload, "Network Download", CollectorID::network, general},
        {M::diskActivity, "Disk Activity", CollectorID::disk, general},
        {M::diskFree, "Disk Free", CollectorID::disk, textOnly},
        {M::battery, "Battery", CollectorID::power, {S::battery, S::text, S::graph, S::textAndGraph, S::iconAndText}},
        {M::batteryTime, "Battery Time Remaining", CollectorID::power, textOnly},
        {M::systemPower, "System Power", CollectorID::power, general},
        {M::fanSpeed, "Fan Speed", CollectorID::thermal, general},
        {M::uptime, "Uptime", CollectorID::system, textOnly},
    };
    const auto all = allCases<M>();
    // ASSERT rather than EXPECT, so a size mismatch stops the test before cases[i] is read out of
    // range.
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(all[i], c.metric);  // declaration order
        EXPECT_EQ(label(c.metric), c.label);
        EXPECT_EQ(requiredSource(c.metric), c.source);
        EXPECT_EQ(supportedStyles(c.metric), c.styles);
        // The raw value must parse back to the same metric for every case.
        EXPECT_EQ(fromRawValue<M>(rawValue(c.metric)), c.metric);
    }
}

TEST(MenuBarMetricTest, DisplayStylesHaveLabelsAndCaptionSupport) {
    struct Case {
        S style;
        const char* raw;
        const char* label;
        bool caption;
    };
    // Only iconAndText, battery and statusDot have no caption.
    const Case cases[] = {
        {S::text, "text", "Text", true},
        {S::graph, "graph", "Graph", true},
        {S::textAndGraph, "textAndGraph", "Text & Graph", true},
        {S::iconAndText, "iconAndText", "Icon & Text", false},
        {S::battery, "battery", "Battery Indicator", false},
        {S::statusDot, "statusDot", "Status Dot", false},
        {S::bar, "bar", "Compact Bar", true},
    };
    const auto all = allCases<S>();
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(cases[i].raw);
        EXPECT_EQ(all[i], cases[i].style);
        EXPECT_EQ(rawValue(cases[i].style), cases[i].raw);
        EXPECT_EQ(label(cases[i].style), cases[i].label);
        EXPECT_EQ(supportsCaption(cases[i].style), cases[i].caption);
    }
    // The same four styles the first test calls general, in the same order.
    EXPECT_EQ(generalDisplayStyles, (std::array{S::text, S::graph, S::textAndGraph, S::iconAndText}));
}

TEST(MenuBarMetricTest, RawValuesMatchExactly) {
    // Parsing is exact: case and surrounding spaces are both significant.
    EXPECT_EQ(fromRawValue<M>("gpuUsage"), M::gpuUsage);
    EXPECT_EQ(fromRawValue<M>("GPUUsage"), std::nullopt);
    EXPECT_EQ(fromRawValue<M>("gpuusage"), std::nullopt);
    EXPECT_EQ(fromRawValue<M>(" gpuUsage"), std::nullopt);
    EXPECT_EQ(fromRawValue<M>("gpuUsage "), std::nullopt);
}

TEST(MenuBarItemConfigTest, SanitizedKeepsASupportedStyleAndOtherwiseTakesTheFirst) {
    const UUID id = UUID::random();
    struct Case {
        M metric;
        S style;
        S expected;
    };
    // A supported style is kept; any other becomes the first entry of the metric's list. For
    // example, cpuFrequency supports {text, iconAndText}, so graph becomes text. The battery list
    // starts with battery, so bar becomes battery. Only networkThroughput adds statusDot, so
    // networkUpload falls back to text.
    const Case cases[] = {
        {M::cpuFrequency, S::graph, S::text},     {M::battery, S::bar, S::battery},
        {M::battery, S::text, S::text},           {M::cpuUsage, S::bar, S::bar},
        {M::networkThroughput, S::statusDot, S::statusDot}, {M::networkUpload, S::statusDot, S::text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.metric));
        const MenuBarItemConfig item{id, c.metric, c.style, false, false};
        const auto repaired = item.sanitized();
        // The id and both flags come through sanitized unchanged; only the style may differ.
        EXPECT_EQ(repaired, (MenuBarItemConfig{id, c.metric, c.expected, false, false}));
    }
}

TEST(MenuBarSettingsTest, DefaultItemsAreFourReadoutsWithIdentifiersFixedForTheProcess) {
    const auto& items = MenuBarSettings::defaultItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].metric, M::cpuUsage);
    EXPECT_EQ(items[1].metric, M::cpuTemperature);
    EXPECT_EQ(items[2].metric, M::gpuUsage);
    EXPECT_EQ(items[3].metric, M::battery);
    EXPECT_EQ(items[3].style, S::battery);
    EXPECT_FALSE(items[3].showsCaption);
    EXPECT_TRUE(std::all_of(items.begin(), items.end(), [](const auto& i) { return i.isEnabled; }));
    EXPECT_TRUE(items[0].showsCaption);
    EXPECT_NE(items[0].id, items[1].id);
    // A default-constructed settings value starts from the same list, ids included.
    EXPECT_EQ(MenuBarSettings{}.items, items);
    // A second call returns the same identifiers, so default ids stay fixed for the process.
    EXPECT_EQ(MenuBarSettings::defaultItems()[2].id, items[2].id);
}

class MenuBarSectionReading : public ::testing::Test {
protected:
    // fromJSON returning nothing is recorded as a failure, and default settings stand in so the
    // caller can still compare fields.
    static MenuBarSettings read(const std::string& text) {
        auto read = MenuBarSettings::fromJSON(Json::parse(text));
        EXPECT_TRUE(read.has_value());
        return read.value_or(MenuBarSettings{});
    }
    const std::string id1 = "11111111-2222-4333-8444-555555555555";
    // Every key differs from the per-key fallbacks (cpuUsage, text, enabled, caption), and bar is
    // supported by memoryUsage, so nothing in it should be repaired.
    const std::string goodItem =
        R"({"id": ")" + id1 + R"(", "metric": "memoryUsage", "style": "bar", "isEnabled": false, "showsCaption": false})";
};

TEST_F(MenuBarSectionReading, DamagedOrEmptyItemListsGiveTheDefaultReadouts) {
    // The list is replaced by the defaults when it is empty, when it is not an array, or when any
    // element is not an object; in the third case the bad string also discards the valid goodItem
    // before it.
    for (const std::string& items : std::vector<std::string>{"[]", "[3]", "[" + goodItem + ", \"cpuUsage\"]", "\"items\"", "{}", "null"}) {
        SCOPED_TRACE(items);
        EXPECT_EQ(read(R"({"items": )" + items + "}").items, MenuBarSettings::defaultItems());
    }
    // A missing items key gives the defaults too.
    EXPECT_EQ(read("{}").items, MenuBarSettings::defaultItems());
}

TEST_F(MenuBarSectionReading, EachReadoutKeyFallsBackOnItsOwn) {
    const UUID id = *UUID::parse(id1);
    struct Case {
        std::string item;
        std::function<void(MenuBarItemConfig&)> expected;  // applied to {id, cpuUsage, text, on, on}
    };
    const Case cases[] = {
        {goodItem,
         [](auto& i) {
             i.metric = M::memoryUsage;
             i.style = S::bar;
             i.isEnabled = false;
             i.showsCaption = false;
         }},
        {R"({"id": "11111111-2222-4333-8444-555555555555"})", [](auto&) {}},
        {R"({"id": "11111111-2222-4333-8444-555555555555", "metric": "cpuFrequency", "style": "graph"})",
         [](auto& i) { i.metric = M::cpuFrequency; }},  // repaired to its first supported style
        {R"({"id": "11111111-2222-4333-8444-555555555555", "metric": "battery"})",
         [](auto& i) { i.metric = M::battery; }},  // text is supported by the battery, so it stays
        {R"({"id": "11111111-2222-4333-8444-555555555555", "style": "sparkline", "isEnabled": false})",
         [](auto& i) { i.isEnabled = false; }},
        {R"({"id": "11111111-2222-4333-8444-555555555555", "metric": "cpuUsageTotal", "style": "bar",
             "showsCaption": 0})",
         [](auto& i) { i.style = S::bar; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Fallback item: the parsed id, with cpuUsage, text, enabled and caption on; each case
        // overwrites only the keys that should survive reading.
        MenuBarItemConfig expected{id, M::cpuUsage, S::text, true, true};
        c.expected(expected);
        // Rows 3 to 6: graph is unsupported by cpuFrequency and is repaired to text, which matches
        // the fallback. The unknown style sparkline and the unknown metric cpuUsageTotal fall back
        // separately, and bar stays because cpuUsage supports it. showsCaption 0 is not a boolean,
        // so it keeps its fallback.
        const auto items = read(R"({"items": [)" + c.item + "]}").items;
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0], expected);
    }
}

TEST_F(MenuBarSectionReading, AnEmptyReadoutGetsAFreshIdentifier) {
    // An empty object still becomes an item, so two of them give a list of two rather than falling
    // back to the defaults.
    const auto first = read(R"({"items": [{}, {}]})").items;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0].id, first[1].id);
    // A fresh random id, never one of the default ids.
    for (const auto& d : MenuBarSettings::defaultItems()) EXPECT_NE(first[0].id, d.id);
    EXPECT_EQ(first[0].metric, M::cpuUsage);
    EXPECT_EQ(first[0].style, S::text);
    EXPECT_TRUE(first[0].isEnabled);
    EXPECT_TRUE(first[0].showsCaption);
    EXPECT_NE(read(R"({"items": [{}]})").items[0].id, first[0].id);  // a new one on each reading
}

TEST_F(MenuBarSectionReading, KeepsDuplicatesAndDisabledReadoutsAsRead) {
    // goodItem twice: duplicates are not merged, and both copies are disabled.
    const auto s = read(R"({"items": [)" + goodItem + "," + goodItem + R"(], "usesCombinedItem": false})");
    ASSERT_EQ(s.items.size(), 2u);
    EXPECT_EQ(s.items[0], s.items[1]);
    EXPECT_TRUE(s.enabledItems().empty());
    EXPECT_FALSE(s.usesCombinedItem);
    // isVisible is absent from the text and reads as true.
    EXPECT_TRUE(s.isVisible);
}

TEST_F(MenuBarSectionReading, SwitchesAreBooleansOnly) {
    // Numbers and strings are not accepted as switches, so both keep their default of true.
    const auto s = read(R"({"usesCombinedItem": 0, "isVisible": "no"})");
    EXPECT_TRUE(s.usesCombinedItem);
    EXPECT_TRUE(s.isVisible);
    EXPECT_FALSE(read(R"({"isVisible": false})").isVisible);
    // Called directly rather than through the fixture, because the fixture would hide a rejected
    // non-object document behind default settings.
    EXPECT_EQ(MenuBarSettings::fromJSON(Json::array()), std::nullopt);
}

TEST(MenuBarSettingsTest, EnabledItemsKeepListOrder) {
    MenuBarSettings s;
    // Disables the second default readout, cpuTemperature.
    s.items[1].isEnabled = false;
    const auto enabled = s.enabledItems();
    ASSERT_EQ(enabled.size(), 3u);
    EXPECT_EQ(enabled[0].metric, M::cpuUsage);
    EXPECT_EQ(enabled[1].metric, M::gpuUsage);
    EXPECT_EQ(enabled[2].metric, M::battery);
}

TEST(MenuBarSettingsTest, WritesEveryKeyAndReadsBackEqual) {
    // Two items followed by two false switches; the uptime item is disabled and the throughput
    // item hides its caption.
    MenuBarSettings s{{{UUID::random(), M::uptime, S::iconAndText, false, true},
                       {UUID::random(), M::networkThroughput, S::statusDot, true, false}},
                      false,
                      false};
    const Json json = s.toJSON();
    // items plus the two switches: three top-level keys. Each item writes all five of its fields,
    // and the id is written in its uuidString form.
    EXPECT_EQ(json.size(), 3u);
    EXPECT_EQ(json["items"][0].size(), 5u);
    EXPECT_EQ(json["items"][0]["id"], s.items[0].id.uuidString());
    EXPECT_EQ(MenuBarSettings::fromJSON(json), s);
    // The defaults also survive a write and a read.
    EXPECT_EQ(MenuBarSettings::fromJSON(MenuBarSettings{}.toJSON()), MenuBarSettings{});
}

}  // namespace
}  // namespace corvane
