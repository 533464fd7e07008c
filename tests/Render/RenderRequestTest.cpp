#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Render/RenderError.h"
#include "CorvaneUI/Render/RenderRequest.h"

namespace corvane {
namespace {

// The fixtures are fixed apart from the monotonic instant of their capture.
SystemSnapshot withoutTakenAt(SystemSnapshot snapshot) {
    snapshot.capturedInstant = {};
    return snapshot;
}

using OffscreenRenderer::RenderError;
using OffscreenRenderer::Request;
using OffscreenRenderer::Scenario;
using OffscreenRenderer::Surface;

TEST(RenderSurfaceTest, CasesInOrderWithTheirRawValuesAndLabels) {
    struct Case {
        Surface surface;
        const char* raw;
        const char* label;
    };
    const Case cases[] = {
        {Surface::menuBar, "menuBar", "menu-bar"},
        {Surface::panel, "panel", "panel"},
        {Surface::desktopWidget, "desktopWidget", "desktop-widget"},
        {Surface::settings, "settings", "settings"},
    };
    const auto all = allCases<Surface>();
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(cases[i].raw);
        EXPECT_EQ(all[i], cases[i].surface);
        EXPECT_EQ(rawValue(cases[i].surface), cases[i].raw);
        EXPECT_EQ(label(cases[i].surface), cases[i].label);
        EXPECT_EQ(fromRawValue<Surface>(cases[i].raw), cases[i].surface);
    }
}

TEST(RenderScenarioTest, CasesInOrderWithTheirRawValues) {
    const char* names[] = {"nominal", "underLoad", "charging", "degraded", "pending"};
    const auto all = allCases<Scenario>();
    ASSERT_EQ(all.size(), std::size(names));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rawValue(all[i]), names[i]);
        EXPECT_EQ(fromRawValue<Scenario>(names[i]), all[i]);
    }
}

TEST(RenderSurfaceTest, NamesMatchExactly) {
    // Labels, other capitals and hyphenated forms are not raw values.
    for (const char* word : {"menu-bar", "MenuBar", "menubar", "desktop-widget", "Panel", "settings ", ""})
        EXPECT_EQ(fromRawValue<Surface>(word), std::nullopt) << word;
    for (const char* word : {"Nominal", "under-load", "underload", "UNDERLOAD", " pending", ""})
        EXPECT_EQ(fromRawValue<Scenario>(word), std::nullopt) << word;
}

TEST(RenderRequestTest, FileNameNamesSurfaceScenarioAppearanceAndWholeScale) {
    struct Case {
        Surface surface;
        Scenario scenario;
        bool isDark;
        double scale;
        const char* expected;
    };
    const Case cases[] = {
        {Surface::menuBar, Scenario::nominal, false, 1, "menu-bar-nominal-light@1x.png"},
        {Surface::panel, Scenario::underLoad, true, 2, "panel-underLoad-dark@2x.png"},
        {Surface::desktopWidget, Scenario::charging, false, 2, "desktop-widget-charging-light@2x.png"},
        {Surface::settings, Scenario::degraded, true, 8, "settings-degraded-dark@8x.png"},
        {Surface::menuBar, Scenario::pending, true, 1, "menu-bar-pending-dark@1x.png"},
        // The scale's integer part: 1.5 writes the file of scale 1, 0.5 that of 0.
        {Surface::menuBar, Scenario::nominal, false, 1.5, "menu-bar-nominal-light@1x.png"},
        {Surface::panel, Scenario::nominal, false, 0.5, "panel-nominal-light@0x.png"},
        {Surface::panel, Scenario::nominal, false, 2.999, "panel-nominal-light@2x.png"},
    };
    for (const auto& c : cases) {
        const Request request{.surface = c.surface, .scenario = c.scenario, .isDark = c.isDark, .scale = c.scale};
        EXPECT_EQ(request.fileName(), c.expected);
    }
}

TEST(RenderErrorTest, DescriptionNamesTheSurfaceByItsLabel) {
    EXPECT_EQ(RenderError{Surface::menuBar}.description(), "failed to render menu-bar");
    EXPECT_EQ(RenderError{Surface::panel}.description(), "failed to render panel");
    EXPECT_EQ(RenderError{Surface::desktopWidget}.description(), "failed to render desktop-widget");
    EXPECT_EQ(RenderError{Surface::settings}.description(), "failed to render settings");
}

TEST(RenderScenarioTest, MeasuredScenariosShowTheFixturesAndTheirHistories) {
    struct Case {
        Scenario scenario;
        SystemSnapshot (*fixture)();
    };
    const Case cases[] = {
        {Scenario::nominal, SnapshotFixtures::nominal},
        {Scenario::underLoad, SnapshotFixtures::underLoad},
        {Scenario::charging, SnapshotFixtures::charging},
        {Scenario::degraded, SnapshotFixtures::degraded},
    };
    const MetricHistory shortHistory = SnapshotFixtures::history(150, 2.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.scenario)));
        EXPECT_EQ(withoutTakenAt(OffscreenRenderer::snapshot(c.scenario)), withoutTakenAt(c.fixture()));
        const MetricHistory history = OffscreenRenderer::history(c.scenario);
        EXPECT_EQ(history, shortHistory);
        EXPECT_EQ(history.capacity(), 150);
        EXPECT_FALSE(history.series().empty());
        EXPECT_EQ(OffscreenRenderer::dayHistory(c.scenario), SnapshotFixtures::dayHistory(1440));
        EXPECT_EQ(OffscreenRenderer::dayHistory(c.scenario, 30), SnapshotFixtures::dayHistory(1440, 30));
    }
    // The number of collected minutes reaches the day history.
    EXPECT_NE(OffscreenRenderer::dayHistory(Scenario::nominal, 30), OffscreenRenderer::dayHistory(Scenario::nominal));
}

TEST(RenderScenarioTest, PendingHasEmptyHistoriesWhateverTheMinutes) {
    const MetricHistory history = OffscreenRenderer::history(Scenario::pending);
    EXPECT_EQ(history, MetricHistory(300, 2.0));
    EXPECT_EQ(history.capacity(), 300);
    for (const std::optional<int64_t> minutes : {std::optional<int64_t>(), std::optional<int64_t>(0),
                                                 std::optional<int64_t>(600)}) {
        const MinuteHistory day = OffscreenRenderer::dayHistory(Scenario::pending, minutes);
        EXPECT_TRUE(day.isEmpty());
        EXPECT_EQ(day.capacity(), 1440);
    }
    EXPECT_FALSE(OffscreenRenderer::snapshot(Scenario::pending).cpu.value());
}

}  // namespace
}  // namespace corvane
