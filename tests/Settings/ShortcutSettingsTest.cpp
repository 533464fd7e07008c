#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/ShortcutSettings.h"
#include "tests/Settings/Printing.h"

namespace corvane {
namespace {

using Json = nlohmann::json;
using A = ShortcutAction;

const char* const shortcutP = R"({"keyCode": 35, "modifierFlags": 1572864, "characters": "p"})";
const char* const shortcutQ = R"({"keyCode": 12, "modifierFlags": 1179648, "characters": "q"})";

TEST(ShortcutActionTest, ActionsInOrderWithTheWidgetStoredUnderItsOlderName) {
    EXPECT_EQ(allCases<A>(), (std::array{A::togglePanel, A::toggleDesktopWidget, A::toggleMenuBarItem, A::openSettings}));
    EXPECT_EQ(rawValue(A::toggleDesktopWidget), "toggleOverlay");
    EXPECT_EQ(fromRawValue<A>("toggleOverlay"), A::toggleDesktopWidget);
    EXPECT_EQ(fromRawValue<A>("toggleDesktopWidget"), std::nullopt);
    EXPECT_EQ(label(A::togglePanel), "Show / Hide Panel");
    EXPECT_EQ(label(A::toggleDesktopWidget), "Show / Hide Desktop Widget");
    EXPECT_EQ(label(A::toggleMenuBarItem), "Show / Hide Status Strip");
    EXPECT_EQ(label(A::openSettings), "Open Settings");
}

TEST(KeyboardShortcutTest, CharactersTakePartInEquality) {
    EXPECT_NE((KeyboardShortcut{35, 1 << 20, "p"}), (KeyboardShortcut{35, 1 << 20, "P"}));
}

TEST(ShortcutSettingsTest, ReadsPairsOrNothing) {
    struct Case {
        std::string bindings;
        std::map<A, KeyboardShortcut> expected;
    };
    const KeyboardShortcut p{35, 1572864, "p"};
    const KeyboardShortcut q{12, 1179648, "q"};
    const std::string pP = std::string(R"("togglePanel", )") + shortcutP;
    const Case cases[] = {
        {"[]", {}},
        {"null", {}},
        {"{}", {}},
        {"[" + pP + "]", {{A::togglePanel, p}}},
        {std::string(R"([ "toggleOverlay", )") + shortcutQ + ", " + pP + "]", {{A::toggleDesktopWidget, q}, {A::togglePanel, p}}},
        // A later pair for the same action replaces the earlier one.
        {"[" + pP + R"(, "togglePanel", )" + shortcutQ + "]", {{A::togglePanel, q}}},
        {"[" + pP + R"(, "openSettings"])", {}},  // odd length
        {std::string(R"(["toggleDesktopWidget", )") + shortcutQ + ", " + pP + "]", {}},  // the case name is no raw value
        {"[" + pP + R"(, "openSettings", {"keyCode": 1, "modifierFlags": 0}])", {}},
        {"[" + pP + R"(, "openSettings", {"keyCode": 65536, "modifierFlags": 0, "characters": "x"}])", {}},
        {"[" + pP + R"(, "openSettings", {"keyCode": 1.5, "modifierFlags": 0, "characters": "x"}])", {}},
        {"[" + pP + R"(, "openSettings", {"keyCode": 1, "modifierFlags": -1, "characters": "x"}])", {}},
        {"[" + pP + R"(, "openSettings", {"keyCode": 1, "modifierFlags": 0, "characters": 7}])", {}},
        {"[" + pP + R"(, "openSettings", {"keyCode": 1, "modifierFlags": 0, "characters": null}])", {}},
        {"[" + pP + R"(, "openSettings", "cmd-,"])", {}},
        {R"(["openSettings", {"keyCode": 43, "modifierFlags": 0, "characters": ","}])",
         {{A::openSettings, KeyboardShortcut{43, 0, ","}}}},
        {R"(["openSettings", {"keyCode": 65535, "modifierFlags": 18446744073709551615, "characters": ""}])",
         {{A::openSettings, KeyboardShortcut{65535, UINT64_MAX, ""}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bindings);
        const auto s = ShortcutSettings::fromJSON(Json::parse(R"({"bindings": )" + c.bindings + "}"));
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->bindings, c.expected);
    }
    EXPECT_EQ(ShortcutSettings::fromJSON(Json::parse("{}")), ShortcutSettings{});
    EXPECT_EQ(ShortcutSettings::fromJSON(Json::parse("[]")), std::nullopt);
}

TEST(ShortcutSettingsTest, WritesAlternatingPairsAndReadsBackEqual) {
    ShortcutSettings s;
    s.bindings[A::openSettings] = {43, 0, ","};
    s.bindings[A::toggleDesktopWidget] = {2, 1 << 20, "d"};
    const Json json = s.toJSON();
    ASSERT_EQ(json["bindings"].size(), 4u);
    EXPECT_TRUE(json["bindings"][0].is_string());
    EXPECT_TRUE(json["bindings"][1].is_object());
    EXPECT_EQ(json["bindings"].dump().find("toggleDesktopWidget"), std::string::npos);
    EXPECT_NE(json["bindings"].dump().find("toggleOverlay"), std::string::npos);
    EXPECT_EQ(ShortcutSettings::fromJSON(json), s);
    EXPECT_EQ(ShortcutSettings{}.toJSON()["bindings"], Json::array());

    // The order of the pairs in the file does not matter.
    Json reversed = Json::object();
    reversed["bindings"] = Json::array({json["bindings"][2], json["bindings"][3], json["bindings"][0], json["bindings"][1]});
    EXPECT_EQ(ShortcutSettings::fromJSON(reversed), s);
}

}  // namespace
}  // namespace corvane
