// The context menu's items and marks, and what each item writes.
#include <gtest/gtest.h>

#include "CorvaneUI/DesktopWidget/DesktopWidgetMenu.h"

namespace corvane {
namespace {

using DesktopWidgetMenu::Action;
using DesktopWidgetMenu::Entry;

// Flattens entries to one string each, separators as a dash, so a single comparison checks both
// order and where separators fall.
std::vector<std::string> titles(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const auto& e : entries) result.push_back(e.isSeparator ? "—" : e.title);
    return result;
}

// Collects marked entries, plus marked submenu items written as parent/child; it looks only one
// level deep.
std::vector<std::string> checked(const std::vector<Entry>& entries) {
    std::vector<std::string> result;
    for (const auto& e : entries) {
        if (e.isChecked) result.push_back(e.title);
        for (const auto& sub : e.submenu)
            if (sub.isChecked) result.push_back(e.title + "/" + sub.title);
    }
    return result;
}

// With the settings item included there are twelve entries. Layer at index 7 carries the three
// depth choices as a submenu and Click-Through sits at 8, which the index lookups below rely on.
TEST(DesktopWidgetMenu, ItemsInOrderWithTheirMarks) {
    DesktopWidgetSettings s;  // top right, compact, dimming, above everything
    const auto menu = DesktopWidgetMenu::entries(s, true);
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"Top Left", "Top Right", "Bottom Left", "Bottom Right", "—",
                                                      "Compact", "Dim When Inactive", "Layer", "Click-Through", "—",
                                                      "Settings…", "Hide Desktop Widget"}));
    // Layer itself is not marked here; only its submenu item for the current depth is, so it
    // appears as Layer/Above Everything.
    EXPECT_EQ(checked(menu),
              (std::vector<std::string>{"Top Right", "Compact", "Dim When Inactive", "Layer/Above Everything"}));
    EXPECT_EQ(titles(menu[7].submenu),
              (std::vector<std::string>{"Above Everything", "With Other Windows", "On the Wallpaper"}));
    EXPECT_EQ(menu[7].submenu[0].toolTip, "Stays above other windows.");
    EXPECT_EQ(menu[7].submenu[2].toolTip, "Behind every window, on the wallpaper.");
    // Each layer's tooltip is the very sentence the settings pane shows under that layer.
    for (size_t i = 0; i < allCases<DesktopWidgetDepth>().size(); ++i)
        EXPECT_EQ(menu[7].submenu[i].toolTip, detail(allCases<DesktopWidgetDepth>()[i])) << i;
    // representedObject holds the enum's raw name, the same kind of string that apply takes as its
    // object.
    EXPECT_EQ(menu[7].submenu[0].representedObject, "aboveEverything");
    EXPECT_EQ(menu[1].representedObject, "topRight");
    EXPECT_EQ(menu[8].toolTip,
              "Clicks pass through to the window below. Hold Alt and Super to grab the desktop widget again, or "
              "turn this off in Settings.");
}

// Passing false leaves out the settings item, so eleven entries remain, with the last separator at
// 9 and the hide item at 10. A free corner marks none of the four corners.
TEST(DesktopWidgetMenu, AFreeWidgetMarksNoCornerAndWithoutSettingsTheMenuIsShorter) {
    DesktopWidgetSettings s;
    s.corner = DesktopWidgetCorner::free;
    s.isCompact = false;
    s.dimsWhenInactive = false;
    s.isClickThrough = true;
    s.depth = DesktopWidgetDepth::withWindows;
    const auto menu = DesktopWidgetMenu::entries(s, false);
    // ASSERT, because the index checks below would read past the end of a shorter list.
    ASSERT_EQ(menu.size(), 11u);
    EXPECT_TRUE(menu[9].isSeparator);
    EXPECT_EQ(menu[10].title, "Hide Desktop Widget");
    EXPECT_EQ(checked(menu), (std::vector<std::string>{"Layer/With Other Windows", "Click-Through"}));
}

// Every row starts from an enabled free widget at origin (10, 20). apply returns whether it
// changed the settings, and when it says no, the settings must equal the copy taken before.
TEST(DesktopWidgetMenu, WhatEachActionWrites) {
    struct Case {
        Action action;
        std::string object;
        bool changes;
        std::function<void(const DesktopWidgetSettings&)> check;
    };
    const Case cases[] = {
        {Action::chooseCorner, "bottomLeft", true,
         [](const DesktopWidgetSettings& s) {
             EXPECT_EQ(s.corner, DesktopWidgetCorner::bottomLeft);
             EXPECT_FALSE(s.originX || s.originY) << "a corner clears the free origin";
         }},
        {Action::chooseCorner, "nowhere", false, nullptr},
        {Action::chooseCorner, "", false, nullptr},
        {Action::chooseDepth, "wallpaper", true,
         [](const DesktopWidgetSettings& s) { EXPECT_EQ(s.depth, DesktopWidgetDepth::wallpaper); }},
        {Action::chooseDepth, "topLeft", false, nullptr},
        {Action::toggleCompact, "", true, [](const DesktopWidgetSettings& s) { EXPECT_FALSE(s.isCompact); }},
        {Action::toggleDimming, "", true, [](const DesktopWidgetSettings& s) { EXPECT_FALSE(s.dimsWhenInactive); }},
        {Action::toggleClickThrough, "", true, [](const DesktopWidgetSettings& s) { EXPECT_TRUE(s.isClickThrough); }},
        {Action::hideDesktopWidget, "", true, [](const DesktopWidgetSettings& s) { EXPECT_FALSE(s.isEnabled); }},
        {Action::openSettings, "", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        SCOPED_TRACE(c.object);
        DesktopWidgetSettings s;
        s.isEnabled = true;
        s.corner = DesktopWidgetCorner::free;
        s.originX = 10;
        s.originY = 20;
        const DesktopWidgetSettings before = s;
        // These all return false and write nothing: unknown names, an empty object, a corner name
        // given to chooseDepth, and openSettings. The toggles flip the defaults: compact and
        // dimming go from on to off, click-through from off to on.
        EXPECT_EQ(DesktopWidgetMenu::apply(c.action, c.object, s), c.changes);
        if (c.check) c.check(s);
        // Changing rows are not compared whole, since a corner also clears the origin; the row's
        // check states what must hold instead.
        if (!c.changes) {
            EXPECT_EQ(s, before);
        }
    }
}

}  // namespace
}  // namespace corvane
