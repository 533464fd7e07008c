/*
 * Checks the render request types within the test process. It covers the Surface cases in order
 * with their raw values and labels, exact name parsing for Surface and Scenario, the format of
 * Request::fileName using the scale's integer part, and RenderError's description.
 */
#include <gtest/gtest.h>

#include <optional>

#include "CorvaneUI/Render/RenderError.h"
#include "CorvaneUI/Render/RenderRequest.h"

namespace corvane {
namespace {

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
    // allCases must list the surfaces in the table's order. The size check comes first, so
    // indexing cases[i] stays in bounds.
    const auto all = allCases<Surface>();
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(cases[i].raw);
        EXPECT_EQ(all[i], cases[i].surface);
        EXPECT_EQ(rawValue(cases[i].surface), cases[i].raw);
        EXPECT_EQ(label(cases[i].surface), cases[i].label);
        // Parsing each raw value gives back its case, so naming and parsing agree for every
        // surface.
        EXPECT_EQ(fromRawValue<Surface>(cases[i].raw), cases[i].surface);
    }
}

TEST(RenderSurfaceTest, NamesMatchExactly) {
    // Labels, other capitals and hyphenated forms are not raw values.
    for (const char* word : {"menu-bar", "MenuBar", "menubar", "desktop-widget", "Panel", "settings ", ""})
        EXPECT_EQ(fromRawValue<Surface>(word), std::nullopt) << word;
    // Scenario names match exactly too: no other capitals, hyphens, surrounding spaces or empty
    // word.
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
        // Only these four fields are set, and the file name is built from them.
        const Request request{.surface = c.surface, .scenario = c.scenario, .isDark = c.isDark, .scale = c.scale};
        EXPECT_EQ(request.fileName(), c.expected);
    }
}

TEST(RenderErrorTest, DescriptionNamesTheSurfaceByItsLabel) {
    // The description is "failed to render " followed by the label, not the raw value;
    // desktopWidget, for example, shows as desktop-widget.
    EXPECT_EQ(RenderError{Surface::menuBar}.description(), "failed to render menu-bar");
    EXPECT_EQ(RenderError{Surface::panel}.description(), "failed to render panel");
    EXPECT_EQ(RenderError{Surface::desktopWidget}.description(), "failed to render desktop-widget");
    EXPECT_EQ(RenderError{Surface::settings}.description(), "failed to render settings");
}

}  // namespace
}  // namespace corvane
