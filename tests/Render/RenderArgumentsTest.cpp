/*
 * Checks the parser for the words after "--render". It covers refusals with exact text from the
 * shared table, defaults when no words are given, lists that keep order and repeats, value options
 * that consume the next word, accepted value forms, tint colour forms and the built-in render
 * settings. requests() expands the parsed lists into every combination of surface, scenario,
 * appearance and scale, and each request carries the same settings, minutes and history flag.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Render/RenderArguments.h"
#include "tests/Render/RefusalCases.h"

namespace corvane {
namespace {

using OffscreenRenderer::Request;
using OffscreenRenderer::Scenario;
using OffscreenRenderer::Surface;

// On a refusal this records a failure with the message and returns default arguments, so the
// calling test keeps running.
RenderArguments parsed(const std::vector<std::string>& words) {
    auto result = RenderArguments::parse(words);
    EXPECT_TRUE(result.hasValue()) << (result ? "" : result.error().message);
    return result ? *result : RenderArguments{};
}

TEST(RenderArgumentsTest, RefusalsGiveTheirExactText) {
    for (const auto& c : testing::refusalCases()) {
        std::string trace;
        // Brackets make empty words and surrounding spaces visible in the trace.
        for (const auto& word : c.words) trace += "[" + word + "]";
        SCOPED_TRACE(trace);
        const auto result = RenderArguments::parse(c.words);
        // The assertion stops the loop at the first row that parses, so error() is read only from
        // a refused result.
        ASSERT_FALSE(result.hasValue());
        EXPECT_EQ(result.error().message, c.message);
    }
}

TEST(RenderArgumentsTest, NoWordsMeanEverythingInDeclaredOrder) {
    const RenderArguments arguments = parsed({});
    EXPECT_EQ(arguments.outputDirectory, std::filesystem::path("render"));
    EXPECT_EQ(arguments.surfaces,
              (std::vector<Surface>{Surface::menuBar, Surface::panel, Surface::desktopWidget, Surface::settings}));
    EXPECT_EQ(arguments.scenarios, (std::vector<Scenario>{Scenario::nominal, Scenario::underLoad, Scenario::charging,
                                                          Scenario::degraded, Scenario::pending}));
    EXPECT_EQ(arguments.appearances, (std::vector<bool>{false, true}));
    EXPECT_EQ(arguments.scales, (std::vector<double>{1, 2}));
    EXPECT_EQ(arguments.collectedMinutes, std::nullopt);
    EXPECT_FALSE(arguments.withoutHistory);
    // Four surfaces times five scenarios times two appearances times two scales gives 80 requests.
    EXPECT_EQ(arguments.requests().size(), 80u);
}

TEST(RenderArgumentsTest, ListsKeepOrderAndRepeats) {
    // Surface words append to the surfaces, --dark adds true and --light adds false, and repeats
    // are kept. Once a list is given it replaces its default, so only the two named scenarios
    // remain.
    const RenderArguments arguments = parsed({"settings", "--dark", "menuBar", "--light", "--dark", "menuBar",
                                              "--scale", "2", "--scenario", "pending", "--scale", "0.5",
                                              "--scenario", "nominal", "--scale", "8"});
    EXPECT_EQ(arguments.surfaces, (std::vector<Surface>{Surface::settings, Surface::menuBar, Surface::menuBar}));
    EXPECT_EQ(arguments.scenarios, (std::vector<Scenario>{Scenario::pending, Scenario::nominal}));
    EXPECT_EQ(arguments.appearances, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(arguments.scales, (std::vector<double>{2, 0.5, 8}));
}

TEST(RenderArgumentsTest, RequestsRunSurfaceThenScenarioThenAppearanceThenScale) {
    const RenderArguments arguments =
        parsed({"panel", "menuBar", "--scenario", "charging", "--scenario", "pending", "--dark", "--light",
                "--scale", "2", "--scale", "1", "--collected", "30", "--no-history"});
    // Two values in each of the four lists give 2×2×2×2 = 16 requests. Scale varies fastest, so
    // index 1 differs from 0 only in scale, index 2 in appearance, index 4 in scenario and index 8
    // in surface.
    const auto requests = arguments.requests();
    ASSERT_EQ(requests.size(), 16u);
    std::vector<std::string> names;
    for (const auto& request : requests) {
        names.push_back(request.fileName());
        EXPECT_EQ(request.collectedMinutes, 30);
        EXPECT_TRUE(request.withoutHistory);
        EXPECT_EQ(request.settings, arguments.settings);
    }
    EXPECT_EQ(names[0], "panel-charging-dark@2x.png");
    EXPECT_EQ(names[1], "panel-charging-dark@1x.png");
    EXPECT_EQ(names[2], "panel-charging-light@2x.png");
    EXPECT_EQ(names[4], "panel-pending-dark@2x.png");
    // File names spell menuBar as "menu-bar" and write the scale as @2x.
    EXPECT_EQ(names[8], "menu-bar-charging-dark@2x.png");
    EXPECT_EQ(names[15], "menu-bar-pending-light@1x.png");
}

TEST(RenderArgumentsTest, ValueOptionsTakeTheNextWordWhateverItIs) {
    // "menuBar" after --out is the folder, not a surface; the surfaces stay the default four.
    const RenderArguments arguments = parsed({"--out", "menuBar"});
    EXPECT_EQ(arguments.outputDirectory, std::filesystem::path("menuBar"));
    EXPECT_EQ(arguments.surfaces.size(), 4u);
    // A later --out replaces the earlier one, and a path that only contains "--dark" is taken as a
    // folder.
    EXPECT_EQ(parsed({"--out", "/tmp/shots", "--out", "./--dark"}).outputDirectory,
              std::filesystem::path("./--dark"));
}

TEST(RenderArgumentsTest, AcceptedValues) {
    struct Case {
        std::vector<std::string> words;
        bool (*holds)(const RenderArguments&);
        const char* what;
    };
    // Scale takes an exponent or a leading plus, and 8 is the inclusive top. --modules keeps the
    // first of any duplicates and drops empty pieces. --open removes the named modules from the
    // default collapsed set.
    const Case cases[] = {
        {{"--scale", "8"}, [](const RenderArguments& a) { return a.scales == std::vector<double>{8}; }, "scale 8"},
        {{"--scale", "0.5"}, [](const RenderArguments& a) { return a.scales == std::vector<double>{0.5}; }, "0.5"},
        {{"--scale", "1e0"}, [](const RenderArguments& a) { return a.scales == std::vector<double>{1}; }, "1e0"},
        {{"--scale", "+2"}, [](const RenderArguments& a) { return a.scales == std::vector<double>{2}; }, "+2"},
        {{"--collected", "0"}, [](const RenderArguments& a) { return a.collectedMinutes == 0; }, "collected 0"},
        {{"--collected", "+90"}, [](const RenderArguments& a) { return a.collectedMinutes == 90; }, "+90"},
        {{"--expanded"}, [](const RenderArguments& a) { return !a.settings.desktopWidget.isCompact; }, "expanded"},
        {{"--history"}, [](const RenderArguments& a) { return a.settings.desktopWidget.showsHistoryChart; },
         "history"},
        {{"--no-history"}, [](const RenderArguments& a) { return a.withoutHistory; }, "no-history"},
        {{"--modules", "cpu,cpu,gpu"},
         [](const RenderArguments& a) {
             return a.settings.desktopWidget.modules == std::vector<PanelModule>{PanelModule::cpu, PanelModule::gpu};
         },
         "modules deduplicated"},
        {{"--modules", ",battery,,system,"},
         [](const RenderArguments& a) {
             return a.settings.desktopWidget.modules ==
                    std::vector<PanelModule>{PanelModule::battery, PanelModule::system};
         },
         "empty pieces dropped"},
        {{"--open", "cpu,memory"},
         [](const RenderArguments& a) {
             PanelModuleSet expected = PanelSettings::defaultCollapsed();
             expected.erase(PanelModule::cpu);
             expected.erase(PanelModule::memory);
             return a.settings.panel.collapsedModules == expected;  // two open at once
         },
         "open two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = RenderArguments::parse(c.words);
        ASSERT_TRUE(result.hasValue()) << result.error().message;
        EXPECT_TRUE(c.holds(*result));
    }
}

TEST(RenderArgumentsTest, TintColoursEverySource) {
    const RenderArguments arguments = parsed({"--tint", "#FF8000"});
    // FF maps to 1, 80 to 128/255 and 00 to 0.
    const ThemeColor orange(1, 128 / 255.0, 0);
    for (CollectorID source : allCases<CollectorID>()) EXPECT_EQ(arguments.settings.theme.color(source), orange);
    EXPECT_EQ(arguments.settings.theme.uniformColor(), orange);
    // Without --tint the theme keeps no per-metric colours.
    EXPECT_TRUE(parsed({}).settings.theme.metrics.empty());
}

TEST(RenderArgumentsTest, ThemeColorForms) {
    struct Case {
        const char* text;
        std::optional<ThemeColor> expected;
    };
    // Hex takes six digits with or without "#" in either letter case; spaces and tabs around it
    // are trimmed. The comma form keeps only finite numeric pieces, needs exactly three of them
    // and clamps each to 0...1. For example "1,x,0,0" skips x and leaves 1,0,0.
    const Case cases[] = {
        {"#FF8000", ThemeColor(1, 128 / 255.0, 0)},
        {"FF8000", ThemeColor(1, 128 / 255.0, 0)},
        {"ff8000", ThemeColor(1, 128 / 255.0, 0)},
        {" \t#000000\t ", ThemeColor(0, 0, 0)},
        {"1,0.5,0", ThemeColor(1, 0.5, 0)},
        {" 1 , 0.5 ,\t0 ", ThemeColor(1, 0.5, 0)},
        {"2,0,0", ThemeColor(1, 0, 0)},          // clamped
        {"-1,0.25,7", ThemeColor(0, 0.25, 1)},   // clamped at both ends
        {"1,x,0,0", ThemeColor(1, 0, 0)},        // a piece that is no number is skipped
        {"1,,0,0", ThemeColor(1, 0, 0)},         // empty pieces are dropped
        {"1,nan,0,0", ThemeColor(1, 0, 0)},      // so is one that is not finite
        {"1,0", std::nullopt},
        {"1,0,0,0", std::nullopt},
        {"#FFF", std::nullopt},
        {"#FF80001", std::nullopt},
        {"#FF800", std::nullopt},
        {"#-FFFFF", std::nullopt},
        {"0xFF8000", std::nullopt},
        {"#FF 800", std::nullopt},
        {"", std::nullopt},
        {"\n#FF8000", std::nullopt},  // only spaces and tabs are trimmed
    };
    for (const auto& c : cases) EXPECT_EQ(RenderArguments::themeColor(c.text), c.expected) << "'" << c.text << "'";
    // The comma form is exact to the digit: green 0.5, not a rounded byte.
    EXPECT_EQ(RenderArguments::themeColor("1,0.5,0")->green, 0.5);
}

TEST(RenderArgumentsTest, RenderSettingsAreTheWrittenOutDefaults) {
    const Settings s = RenderArguments::renderSettings();
    // Each value is spelled out so that a change to any default breaks this test.
    EXPECT_EQ(s.schemaVersion, 1);
    EXPECT_EQ(s.general, GeneralSettings{});
    EXPECT_EQ(s.general.updateInterval, 2);
    EXPECT_TRUE(s.general.launchAtLogin);
    EXPECT_EQ(s.general.byteUnitStyle, ByteUnitStyle::decimal);
    EXPECT_FALSE(s.general.fetchesPublicIP);
    EXPECT_EQ(s.menuBar.items, MenuBarSettings::defaultItems());
    EXPECT_TRUE(s.menuBar.usesCombinedItem);
    EXPECT_TRUE(s.menuBar.isVisible);
    EXPECT_EQ(s.panel.collapsedModules, PanelSettings::defaultCollapsed());
    EXPECT_TRUE(s.panel.showsHistoryChart);
    EXPECT_EQ(s.charts.historyDuration, 300);
    EXPECT_EQ(s.charts.style, ChartStyle::filledLine);
    EXPECT_EQ(s.desktopWidget, DesktopWidgetSettings{});
    EXPECT_EQ(s.desktopWidget.modules,
              (std::vector<PanelModule>{PanelModule::cpu, PanelModule::memory, PanelModule::network}));
    EXPECT_EQ(s.desktopWidget.width, 220);
    EXPECT_EQ(s.desktopWidget.inactiveOpacity, 0.55);
    EXPECT_TRUE(s.desktopWidget.isCompact);
    EXPECT_FALSE(s.notifications.isEnabled);
    ASSERT_EQ(s.notifications.rules.size(), allCases<ThresholdMetric>().size());
    // There is one rule per threshold metric, all of them disabled.
    for (const auto& rule : s.notifications.rules) EXPECT_FALSE(rule.isEnabled);
    EXPECT_TRUE(s.shortcuts.bindings.empty());
    EXPECT_TRUE(s.theme.metrics.empty());
    // Already sound: the store keeps it as it is.
    EXPECT_EQ(SettingsStore::sanitize(s), s);
}

}  // namespace
}  // namespace corvane
