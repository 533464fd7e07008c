/*
 * Tests the shortcut action list, the equality of a single shortcut, and how ShortcutSettings
 * reads and writes its bindings as JSON. On disk the bindings are one flat array that alternates
 * an action's raw value with that action's shortcut object. Reading takes each pair on its own: a
 * damaged pair is skipped, and a later pair for the same action replaces an earlier one. Pairs
 * naming an action this build does not know go into otherBindings as their dumped JSON text,
 * bounded in count and size. Writing puts the known bindings first and then those unknown pairs,
 * and reading the result gives back equal settings.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/ShortcutSettings.h"
#include "tests/Settings/Printing.h"

namespace corvane {
namespace {

using Json = nlohmann::json;
using A = ShortcutAction;

// Two well-formed shortcut objects, kept as text so that the cases can splice them into arrays;
// once parsed they equal `p` and `q` in the reading test.
const char* const shortcutP = R"({"keyCode": 35, "modifierFlags": 1572864, "characters": "p"})";
const char* const shortcutQ = R"({"keyCode": 12, "modifierFlags": 1179648, "characters": "q"})";

TEST(ShortcutActionTest, ActionsInOrderWithTheWidgetStoredUnderItsOlderName) {
    // The desktop widget's raw value is "toggleOverlay", and fromRawValue accepts only that
    // string, not the case name, so files written with the older name still read.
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
    // The key code and the flags are the same and only the case of the characters differs, yet the
    // shortcuts are unequal.
    EXPECT_NE((KeyboardShortcut{35, 1 << 20, "p"}), (KeyboardShortcut{35, 1 << 20, "P"}));
}

TEST(ShortcutSettingsTest, ReadsEachPairOnItsOwn) {
    using Other = ShortcutSettings::OtherBinding;
    // Each case's `bindings` text is wrapped as {"bindings": ...} in the loop. `expected` is the
    // map of known actions; `others` lists the unknown pairs in file order.
    struct Case {
        const char* what;
        std::string bindings;
        std::map<A, KeyboardShortcut> expected;
        std::vector<Other> others = {};
    };
    const KeyboardShortcut p{35, 1572864, "p"};
    const KeyboardShortcut q{12, 1179648, "q"};
    // One whole pair without brackets, so that a case can put it anywhere in an array.
    const std::string pP = std::string(R"("togglePanel", )") + shortcutP;
    // Written the way nlohmann dumps JSON (keys sorted, no spaces), because an unknown action's
    // shortcut comes back as dump text and is compared as a string.
    const std::string newer = R"({"characters":"k","keyCode":40,"modifierFlags":786432})";
    // Together the cases fix the rules for a pair. The first element must be a string. A known
    // action's shortcut must be an object with an integral keyCode in 0...65535, a non-negative
    // integral modifierFlags up to UINT64_MAX, and string characters, which may be empty. If any
    // of this fails, only that pair is dropped and an earlier binding for the action stays. A
    // non-string first element also takes its partner with it: the q after 7 is never read as an
    // action. An odd element left at the end is ignored.
    const Case cases[] = {
        {"empty", "[]", {}},
        {"null", "null", {}},
        {"no array", "{}", {}},
        {"one pair", "[" + pP + "]", {{A::togglePanel, p}}},
        {"the widget under its older name", std::string(R"([ "toggleOverlay", )") + shortcutQ + ", " + pP + "]",
         {{A::toggleDesktopWidget, q}, {A::togglePanel, p}}},
        {"a later pair for the same action replaces the earlier one",
         "[" + pP + R"(, "togglePanel", )" + shortcutQ + "]", {{A::togglePanel, q}}},
        {"a damaged later pair leaves the earlier one",
         "[" + pP + R"(, "togglePanel", {"keyCode": 1, "modifierFlags": 0}])", {{A::togglePanel, p}}},
        {"a last element without its partner", "[" + pP + R"(, "openSettings"])", {{A::togglePanel, p}}},
        {"a first element that is no string", std::string("[7, ") + shortcutQ + ", " + pP + "]", {{A::togglePanel, p}}},
        // A known action whose shortcut cannot be read goes without one; the others stay.
        {"a shortcut without characters", "[" + pP + R"(, "openSettings", {"keyCode": 1, "modifierFlags": 0}])",
         {{A::togglePanel, p}}},
        {"a key code too large", "[" + pP + R"(, "openSettings", {"keyCode": 65536, "modifierFlags": 0, "characters": "x"}])",
         {{A::togglePanel, p}}},
        {"a fractional key code", "[" + pP + R"(, "openSettings", {"keyCode": 1.5, "modifierFlags": 0, "characters": "x"}])",
         {{A::togglePanel, p}}},
        {"negative flags", "[" + pP + R"(, "openSettings", {"keyCode": 1, "modifierFlags": -1, "characters": "x"}])",
         {{A::togglePanel, p}}},
        {"characters not a string", "[" + pP + R"(, "openSettings", {"keyCode": 1, "modifierFlags": 0, "characters": 7}])",
         {{A::togglePanel, p}}},
        {"null characters", "[" + pP + R"(, "openSettings", {"keyCode": 1, "modifierFlags": 0, "characters": null}])",
         {{A::togglePanel, p}}},
        {"a shortcut that is no object", "[" + pP + R"(, "openSettings", "cmd-,"])", {{A::togglePanel, p}}},
        // Actions this build does not know are kept aside as they were written.
        {"an action of a newer build", std::string(R"(["toggleSomethingNewer", )") + newer + ", " + pP + "]",
         {{A::togglePanel, p}}, {Other{"toggleSomethingNewer", newer}}},
        {"the case name is no raw value", std::string(R"(["toggleDesktopWidget", )") + shortcutQ + ", " + pP + "]",
         {{A::togglePanel, p}},
         {Other{"toggleDesktopWidget", R"({"characters":"q","keyCode":12,"modifierFlags":1179648})"}}},
        {"an unknown action's shortcut of any form", R"(["later", [1, "x"], "sooner", null])", {},
         {Other{"later", R"([1,"x"])"}, Other{"sooner", "null"}}},
        {"no modifier", R"(["openSettings", {"keyCode": 43, "modifierFlags": 0, "characters": ","}])",
         {{A::openSettings, KeyboardShortcut{43, 0, ","}}}},
        {"the largest values", R"(["openSettings", {"keyCode": 65535, "modifierFlags": 18446744073709551615, "characters": ""}])",
         {{A::openSettings, KeyboardShortcut{65535, UINT64_MAX, ""}}}},
    };
    // Every case must still parse to a value, however damaged its array is; only the two binding
    // collections are compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = ShortcutSettings::fromJSON(Json::parse(R"({"bindings": )" + c.bindings + "}"));
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->bindings, c.expected);
        EXPECT_EQ(s->otherBindings, c.others);
    }
    // An object without "bindings" gives default settings, but a top level that is not an object
    // gives nullopt.
    EXPECT_EQ(ShortcutSettings::fromJSON(Json::parse("{}")), ShortcutSettings{});
    EXPECT_EQ(ShortcutSettings::fromJSON(Json::parse("[]")), std::nullopt);
}

// An unknown pair survives a read-modify-write cycle. The output holds the known bindings in
// action order (togglePanel before openSettings), then the unknown pairs.
TEST(ShortcutSettingsTest, WhatThisBuildDoesNotKnowIsWrittenBackAndStaysSmall) {
    const std::string newer = R"({"characters":"k","keyCode":40,"modifierFlags":786432})";
    const Json file = Json::parse(R"({"bindings": ["toggleSomethingNewer", )" + newer +
                                  R"(, "togglePanel", )" + shortcutP + "]}");
    ShortcutSettings s = *ShortcutSettings::fromJSON(file);
    // A binding recorded meanwhile is written with it; the unknown pair comes back as it was.
    s.bindings[A::openSettings] = {43, 0x40000, ","};
    const Json written = s.toJSON();
    const Json expected = Json::parse(R"({"bindings": ["togglePanel", )" + std::string(shortcutP) +
                                      R"(, "openSettings", {"keyCode": 43, "modifierFlags": 262144, "characters": ","},
                                          "toggleSomethingNewer", )" + newer + "]}");
    EXPECT_EQ(written, expected);
    // otherBindings takes part in equality, so this also checks that the unknown pair reads back
    // the same.
    EXPECT_EQ(ShortcutSettings::fromJSON(written), s);

    // A file full of unknown pairs, or with a large one, keeps only a little.
    Json many = Json::array();
    // 1000 unknown pairs are built. A "huge" pair is then put in front; its shortcut dumps to
    // maximumOtherBindingBytes plus the two quote characters, and the test expects it not to be
    // kept.
    for (int i = 0; i < 1000; ++i) {
        many.push_back("action" + std::to_string(i));
        many.push_back(Json::parse(newer));
    }
    many.insert(many.begin(), {Json("huge"), Json(std::string(ShortcutSettings::maximumOtherBindingBytes, 'x'))});
    many.push_back("togglePanel");
    many.push_back(Json::parse(shortcutP));
    const ShortcutSettings bounded = *ShortcutSettings::fromJSON(Json{{"bindings", many}});
    // Only the first maximumOtherBindings unknown pairs, in file order, are kept. Reading still
    // goes on past them, so the togglePanel pair at the very end is read.
    ASSERT_EQ(bounded.otherBindings.size(), ShortcutSettings::maximumOtherBindings);
    EXPECT_EQ(bounded.otherBindings.front().action, "action0");
    EXPECT_EQ(bounded.otherBindings.back().action,
              "action" + std::to_string(ShortcutSettings::maximumOtherBindings - 1));
    EXPECT_EQ(bounded.bindings, (std::map<A, KeyboardShortcut>{{A::togglePanel, {35, 1572864, "p"}}}));
}

TEST(ShortcutSettingsTest, WritesAlternatingPairsAndReadsBackEqual) {
    ShortcutSettings s;
    s.bindings[A::openSettings] = {43, 0, ","};
    s.bindings[A::toggleDesktopWidget] = {2, 1 << 20, "d"};
    const Json json = s.toJSON();
    // Two bindings give four elements: name, object, name, object.
    ASSERT_EQ(json["bindings"].size(), 4u);
    EXPECT_TRUE(json["bindings"][0].is_string());
    EXPECT_TRUE(json["bindings"][1].is_object());
    // The stored name is the raw value "toggleOverlay", never the case name; otherwise older and
    // newer builds would disagree about the file.
    EXPECT_EQ(json["bindings"].dump().find("toggleDesktopWidget"), std::string::npos);
    EXPECT_NE(json["bindings"].dump().find("toggleOverlay"), std::string::npos);
    EXPECT_EQ(ShortcutSettings::fromJSON(json), s);
    // Empty settings still write an empty array rather than leaving the key out.
    EXPECT_EQ(ShortcutSettings{}.toJSON()["bindings"], Json::array());

    // The order of the pairs in the file does not matter.
    Json reversed = Json::object();
    // Swaps the two pairs while keeping each name next to its object.
    reversed["bindings"] = Json::array({json["bindings"][2], json["bindings"][3], json["bindings"][0], json["bindings"][1]});
    EXPECT_EQ(ShortcutSettings::fromJSON(reversed), s);
}

}  // namespace
}  // namespace corvane
