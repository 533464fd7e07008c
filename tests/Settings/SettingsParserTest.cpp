// Reading a document keeps only what the sections read and counts every list
// against its bound before any entry of it is kept: the document read is the
// same as from the whole JSON, while a file of megabytes of empty objects stays
// a few values.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneKit/Settings/SettingsCoding.h"
#include "CorvaneKit/Settings/SettingsParser.h"
#include "tests/Settings/HostileDocuments.h"
#include "tests/Settings/Printing.h"

namespace corvane {
namespace {

using Json = nlohmann::json;

// Identifiers a reading makes up differ from one reading to the next.
Settings withoutIDs(Settings s) {
    for (auto& item : s.menuBar.items) item.id = UUID{};
    for (auto& rule : s.notifications.rules) rule.id = UUID{};
    return s;
}

// `count` copies of `entry` joined by commas.
std::string repeated(const std::string& entry, std::size_t count) {
    std::string text;
    text.reserve(count * (entry.size() + 1));
    for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : ",") + entry;
    return text;
}

// `count` members "m0": 0, "m1": 1, … and then `last`.
std::string members(std::size_t count, const std::string& last) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += "\"m" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    return text + last;
}

SettingsParser::Parsed parsed(const std::string& text) {
    return SettingsParser::parse(text, SettingsParser::limitsFor(SettingsFiles::maximumReadBytes));
}

// Whatever is left out while parsing is what no section reads: every document
// reads as it does from the whole JSON.
TEST(SettingsParserTest, ADocumentReadsAsFromTheWholeJSON) {
    const char* documents[] = {
        R"({"junk": [{}, {}, [1, 2]], "general": {"updateInterval": 3, "extra": [1, 2], "launchAtLogin": {"x": 1}}})",
        R"({"menuBar": {"items": [{"metric": "battery", "style": [1], "extra": {"deep": [1]}}, {}], "isVisible": false}})",
        R"({"menuBar": {"items": [{}, [], 3]}, "charts": {"historyDuration": 600, "style": {"bars": 1}}})",
        R"({"menuBar": {"items": {"0": {}}, "usesCombinedItem": [false]}})",
        R"({"overlay": {"modules": ["gpu", "cpu", "gpu"], "width": [300], "floatsAboveEverything": false}})",
        R"({"overlay": {"modules": ["cpu", {"a": 1}], "originX": 12}})",
        R"({"panel": {"collapsedModules": ["cpu", "gpu"], "showsHistoryChart": false}})",
        R"({"panel": {"collapsedModules": ["cpu", []]}})",
        R"({"notifications": {"isEnabled": true, "rules": [{"metric": "diskFree", "x": [1]}, {"threshold": 50}]}})",
        R"({"notifications": {"rules": [{}, "x"]}})",
        R"({"notifications": {"rules": {"0": {}}}})",
        R"({"theme": {"metrics": {"cpu": {"red": 1, "green": [0]}, "zzz": {"blue": 0}}}})",
        R"({"theme": {"metrics": {"cpu": [1, 2], "gpu": {}}}})",
        R"({"theme": {"metrics": [1]}})",
        R"({"shortcuts": {"bindings": ["togglePanel", {"keyCode": 35, "modifierFlags": 1048576, "characters": "p"}]}})",
        R"({"shortcuts": {"bindings": ["togglePanel", {"keyCode": 35, "modifierFlags": 1, "characters": ["p"]}]}})",
        R"({"schemaVersion": [7], "general": 5, "panel": [], "overlay": "x"})",
        R"({"schemaVersion": 7, "overlay": null, "theme": {"metrics": null}})",
        R"({"general": {"updateInterval": 3}, "general": {"updateInterval": 5}})",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        const auto read = Settings::decode(text);
        const auto whole = Settings::fromJSON(Json::parse(text));
        ASSERT_TRUE(read.hasValue()) << read.error().message;
        ASSERT_TRUE(whole.hasValue());
        EXPECT_EQ(withoutIDs(read.value()), withoutIDs(whole.value()));
    }
}

TEST(SettingsParserTest, OnlyWhatTheSectionsReadIsKept) {
    const std::string text = R"({
        "junk": [{}, {"a": [1]}], "alsoJunk": 3,
        "schemaVersion": 1,
        "general": {"updateInterval": 3, "extra": [1, 2], "nested": {"a": {"b": 1}}},
        "menuBar": {"items": [{"metric": "uptime", "extra": {"a": 1}}, [1]], "other": [1]},
        "overlay": {"modules": ["cpu", ["gpu"]]},
        "theme": {"metrics": {"cpu": {"red": 1, "more": [1]}}, "other": {"a": 1}},
        "shortcuts": {"bindings": ["togglePanel", {"keyCode": 1, "deep": [[1]]}], "later": {"a": [1]}}
    })";
    const Json expected = Json::parse(R"({
        "schemaVersion": 1,
        "general": {"updateInterval": 3, "extra": [], "nested": {}},
        "menuBar": {"items": [{"metric": "uptime", "extra": {}}, []], "other": []},
        "overlay": {"modules": ["cpu", []]},
        "theme": {"metrics": {}, "other": {}},
        "shortcuts": {"bindings": []}
    })");
    const auto result = parsed(text);
    ASSERT_TRUE(result.document.hasValue()) << result.document.error().message;
    EXPECT_EQ(*result.document, expected);
    EXPECT_FALSE(result.tooLong || result.cutReadouts || result.cutWidgetModules);
    // The colours are read as they end, beside the tree; no list of rules stood
    // in the document, so none is read and the section's own fallback stands.
    const std::map<std::string, ThemeColor> colours{{"cpu", ThemeColor(1, 0.5, 0.5)}};
    EXPECT_EQ(result.colours, colours);
    EXPECT_EQ(result.rules, std::nullopt);
}

// The rules and colours read beside the tree are what the sections would read
// from the whole JSON, whatever replaces or spoils their lists on the way, at a
// start as at an import. A name given twice is the later entry's, also when
// that holds nothing or nothing readable: the name then has no colour.
TEST(SettingsParserTest, RulesAndColoursReadAsTheSectionsReadThem) {
    const std::string rule = R"({"metric": "diskFree", "isEnabled": true})";
    const std::string colour = R"("cpu": {"red": 1})";
    const std::string cases[] = {
        "{\"notifications\": {\"rules\": [" + rule + ", {}, " + rule + "]}}",
        "{\"notifications\": {\"rules\": [" + rule + ", 3]}}",  // one entry no record: all fall back
        "{\"notifications\": {\"rules\": [" + rule + "], \"rules\": 3}}",
        "{\"notifications\": {\"rules\": [" + rule + "]}, \"notifications\": {\"isEnabled\": true}}",
        "{\"notifications\": [{\"rules\": [" + rule + "]}]}",
        "{\"theme\": {\"metrics\": {" + colour + ", \"gpu\": {\"green\": 0}, \"x\": {}}}}",
        "{\"theme\": {\"metrics\": {" + colour + ", \"gpu\": 3}}}",  // one entry no record: none
        "{\"theme\": {\"metrics\": {" + colour + ", \"cpu\": {\"blue\": 0}}}}",  // the later of a name
        "{\"theme\": {\"metrics\": {" + colour + ", \"cpu\": {}}}}",
        "{\"theme\": {\"metrics\": {" + colour + ", \"cpu\": {\"red\": \"1\"}}}}",
        "{\"theme\": {\"metrics\": {" + colour + ", \"cpu\": {\"red\": {\"red\": 1}, \"alpha\": 1}}}}",
        "{\"theme\": {\"metrics\": {\"gpu\": {}, " + colour + ", \"gpu\": {\"blue\": 1}, \"cpu\": {}, \"cpu\": {\"green\": 0}}}}",
        "{\"theme\": {\"metrics\": {\"x\": {\"red\": 1}, \"x\": {}}}}",
        "{\"theme\": {\"metrics\": {" + colour + "}, \"metrics\": {\"gpu\": {\"red\": 0}}}}",
        "{\"theme\": {\"metrics\": {" + colour + "}}, \"theme\": 3}",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        const auto whole = Settings::fromJSON(Json::parse(text));
        for (const auto surplus : {Settings::Surplus::refused, Settings::Surplus::leftOut}) {
            const auto read = Settings::read(text, SettingsFiles::maximumReadBytes, surplus).document;
            ASSERT_TRUE(read.hasValue()) << read.error().message;
            EXPECT_EQ(withoutIDs(read.value()), withoutIDs(whole.value()));
        }
    }
    // A section with more members than any has is unreadable, with its rules.
    const auto crowded =
        Settings::decode("{\"notifications\": {\"rules\": [" + rule + "], " + members(64, "\"isEnabled\": true") + "}}");
    ASSERT_TRUE(crowded.hasValue());
    EXPECT_EQ(withoutIDs(crowded.value()), withoutIDs(Settings{}));
}

// A megabyte of empty objects, the file of the fault, wherever it stands, is
// never built up: the value parsed holds a few hundred values at most.
TEST(SettingsParserTest, AMegabyteOfEmptyObjectsStaysAFewValues) {
    const std::string objects = repeated("{}", 350'000);
    const struct {
        const char* name;
        std::string text;
        Json expected;
    } cases[] = {
        {"under a member nobody reads", "{\"junk\": [" + objects + "]}", Json::object()},
        {"under a field", "{\"general\": {\"updateInterval\": [" + objects + "]}}",
         Json{{"general", {{"updateInterval", Json::array()}}}}},
        // Counted, and kept empty: nobody reads inside a module.
        {"as widget modules", "{\"overlay\": {\"modules\": [" + objects + "]}}",
         Json{{"overlay", {{"modules", Json(std::vector<Json>(DesktopWidgetSettings::maximumModules, Json::object()))}}}}},
        {"as readouts", testing::documentWithReadouts(350'000),
         Json{{"menuBar", {{"items", Json(std::vector<Json>(MenuBarSettings::maximumItems, Json::object()))}}}}},
        {"as the panel's modules", "{\"panel\": {\"collapsedModules\": [" + objects + "]}}",
         Json{{"panel", {{"collapsedModules", nullptr}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parsed(c.text);
        ASSERT_TRUE(result.document.hasValue()) << result.document.error().message;
        EXPECT_EQ(*result.document, c.expected);
    }
}

// Readouts and widget modules past their bounds are cut, and said to be;
// rules and colours past what a file could hold written out make no document
// to import, and a start leaves out those that do not fit; more of them than a
// file could hold make no document at all; any other list or object longer
// than a section has members is unreadable.
TEST(SettingsParserTest, ListsAreCountedAgainstTheirBounds) {
    constexpr std::size_t fileBytes = 128 * 100;  // 100 rules, 400 colours
    const SettingsParser::Limits limits = SettingsParser::limitsFor(fileBytes);
    ASSERT_EQ(limits.rules, 100u);
    ASSERT_EQ(limits.colours, 400u);
    // How many of the rules and colours below fit in the file written out.
    const std::size_t ruleBytes =
        ThresholdRule::make(UUID{}, ThresholdMetric::diskFree, std::nullopt, false, 30, 900).compactLength() + 1;
    const std::size_t fittingRules = fileBytes / ruleBytes;
    std::size_t fittingColours = 0;
    for (std::size_t written = 0;; ++fittingColours) {
        written += SettingsCoding::compactLength("c" + std::to_string(fittingColours)) + 1 +
                   ThemeColor(1, 0.5, 0.5).compactLength() + 1;
        if (written > fileBytes) break;
    }
    ASSERT_LT(fittingRules, limits.rules);
    ASSERT_LT(fittingColours, limits.colours);
    const auto modules = [](std::size_t count) {
        return "{\"overlay\": {\"modules\": [" + repeated("\"gpu\"", count - 1) + ", \"disk\"]}}";
    };
    const auto rules = [](std::size_t count) {
        return "{\"notifications\": {\"rules\": [" + repeated(R"({"metric": "diskFree"})", count) + "]}}";
    };
    const auto colours = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += (i ? ",\"c" : "\"c") + std::to_string(i) + "\": {\"red\": 1}";
        return "{\"theme\": {\"metrics\": {" + text + "}}}";
    };
    enum class Outcome { whole, cutReadouts, cutModules, oneLeftOut, tooLong };
    const struct {
        const char* name;
        std::string text;
        Outcome outcome;
    } cases[] = {
        {"256 readouts", testing::documentWithReadouts(256), Outcome::whole},
        {"257 readouts", testing::documentWithReadouts(257), Outcome::cutReadouts},
        {"64 module entries", modules(64), Outcome::whole},
        {"65 module entries", modules(65), Outcome::cutModules},
        {"as many rules as fit written out", rules(fittingRules), Outcome::whole},
        {"a rule more than fit written out", rules(fittingRules + 1), Outcome::oneLeftOut},
        {"101 rules", rules(101), Outcome::tooLong},
        {"as many colours as fit written out", colours(fittingColours), Outcome::whole},
        {"a colour more than fit written out", colours(fittingColours + 1), Outcome::oneLeftOut},
        {"401 colours", colours(401), Outcome::tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsReading reading = Settings::read(c.text, fileBytes);
        EXPECT_EQ(reading.cutReadouts, c.outcome == Outcome::cutReadouts);
        EXPECT_EQ(reading.cutWidgetModules, c.outcome == Outcome::cutModules);
        EXPECT_EQ(reading.tooLong, c.outcome == Outcome::tooLong || c.outcome == Outcome::oneLeftOut);
        // A start keeps what fits and counts what it left out.
        const SettingsReading started = Settings::read(c.text, fileBytes, Settings::Surplus::leftOut);
        EXPECT_EQ(started.tooLong, c.outcome == Outcome::tooLong);
        if (c.outcome != Outcome::tooLong)
            EXPECT_EQ(started.droppedRules + started.droppedColours, c.outcome == Outcome::oneLeftOut ? 1u : 0u);
        if (c.outcome == Outcome::oneLeftOut) {
            ASSERT_TRUE(started.document.hasValue());
            EXPECT_EQ(started.document->theme.metrics.size(), c.text.find("rules") == std::string::npos ? fittingColours : 0);
            EXPECT_TRUE(started.leftSomethingOut());
        }
        const auto decoded = Settings::decode(c.text, fileBytes);
        switch (c.outcome) {
        case Outcome::oneLeftOut:
            ASSERT_FALSE(reading.document.hasValue());
            EXPECT_NE(reading.document.error().message.find("more than a settings file may hold"), std::string::npos)
                << reading.document.error().message;
            EXPECT_FALSE(decoded.hasValue());
            break;
        case Outcome::whole:
            ASSERT_TRUE(decoded.hasValue()) << decoded.error().message;
            EXPECT_EQ(withoutIDs(decoded.value()), withoutIDs(reading.document.value()));
            break;
        case Outcome::cutReadouts:
            ASSERT_TRUE(reading.document.hasValue());
            EXPECT_EQ(reading.document->menuBar.items.size(), MenuBarSettings::maximumItems);
            ASSERT_FALSE(decoded.hasValue());
            EXPECT_NE(decoded.error().message.find("more than 256 readouts"), std::string::npos);
            break;
        case Outcome::cutModules:
            ASSERT_TRUE(reading.document.hasValue());
            EXPECT_EQ(reading.document->desktopWidget.modules, std::vector<PanelModule>{PanelModule::gpu});
            ASSERT_FALSE(decoded.hasValue());
            EXPECT_NE(decoded.error().message.find("more than 64 desktop widget modules"), std::string::npos);
            break;
        case Outcome::tooLong:
            ASSERT_FALSE(reading.document.hasValue());
            EXPECT_NE(reading.document.error().message.find("more than a settings file"), std::string::npos)
                << reading.document.error().message;
            ASSERT_FALSE(started.document.hasValue());
            EXPECT_NE(started.document.error().message.find("more than a settings file can hold"), std::string::npos)
                << started.document.error().message;
            EXPECT_FALSE(decoded.hasValue());
            break;
        }
    }

    // Past the members any section or record has, the object is unreadable as a
    // value of the wrong type is: the section, or the readout list, falls back.
    const std::string interval = "\"updateInterval\": 5";
    EXPECT_EQ(Settings::decode("{\"general\": {" + members(63, interval) + "}}")->general.updateInterval, 5);
    EXPECT_EQ(Settings::decode("{\"general\": {" + members(64, interval) + "}}")->general.updateInterval, 2);
    const auto uptime = Settings::decode("{\"menuBar\": {\"items\": [{" + members(64, "\"metric\": \"uptime\"") + "}]}}");
    EXPECT_EQ(uptime->menuBar.items, MenuBarSettings::defaultItems());
}

// No string a document keeps may make it too long to write back: a colour's
// name is kept up to a bound, and one under a longer name is left out and counted.
TEST(SettingsParserTest, AColourUnderANameLongerThanANameMayBeIsLeftOut) {
    const std::string longest(ThemeSettings::maximumNameBytes, 'n');
    const std::string tooLong(16 * 1024 * 1024 - 100, 'n');
    const std::string text = "{\"theme\": {\"metrics\": {\"cpu\": {\"red\": 1}, \"" + longest + "\": {\"red\": 0}, \"" +
                             tooLong + "\": {\"red\": 0}, \"" + tooLong + "x\": {}}}}";
    const SettingsReading reading = Settings::read(text, SettingsFiles::maximumReadBytes, Settings::Surplus::leftOut);
    ASSERT_TRUE(reading.document.hasValue()) << reading.document.error().message;
    const auto& metrics = reading.document->theme.metrics;
    EXPECT_EQ(metrics.size(), 2u);
    EXPECT_TRUE(metrics.contains("cpu") && metrics.contains(longest));
    EXPECT_EQ(reading.droppedColourNames, 1u);  // one that holds nothing is no colour at all
    EXPECT_TRUE(reading.leftSomethingOut());
    EXPECT_TRUE(reading.document->encodeCompact().hasValue());
}

// Each binding is judged as its pair ends, as the section's reader judges it,
// and only what that reader would use is kept: one pair too large, or damaged,
// goes alone, and the log can say so.
TEST(SettingsParserTest, ShortcutBindingsAreJudgedPairByPair) {
    const std::string panel = R"("togglePanel", {"keyCode": 35, "modifierFlags": 1572864, "characters": "p"})";
    const std::string panelLater = R"("togglePanel", {"keyCode": 36, "modifierFlags": 1572864, "characters": "q"})";
    const std::string widget = R"("toggleOverlay", {"keyCode": 13, "modifierFlags": 1572864, "characters": "w"})";
    const auto unknown = [](const std::string& name, const std::string& shortcut) {
        return "\"" + name + "\", " + shortcut;
    };
    const std::string manyNumbers = "[" + repeated("0", 40'000) + "]";
    const std::string longText = "{\"characters\": \"" + std::string(1100, 'x') + "\"}";
    std::string manyUnknown;
    for (int i = 0; i <= 32; ++i) manyUnknown += unknown("newerAction" + std::to_string(i), "{\"keyCode\": 1}") + ", ";
    const KeyboardShortcut p{35, 1572864, "p"}, q{36, 1572864, "q"}, w{13, 1572864, "w"};
    const struct {
        const char* name;
        std::string bindings;
        std::map<ShortcutAction, KeyboardShortcut> known;
        std::size_t others;
        std::vector<std::string> notes;  // a part of each note, in order
        std::size_t droppedForSize = 0;  // too large, or beyond the number kept
    } cases[] = {
        {"an unknown pair of 40,000 numbers between known ones",
         panel + ", " + unknown("toggleSomethingNewer", manyNumbers) + ", " + widget,
         {{ShortcutAction::togglePanel, p}, {ShortcutAction::toggleDesktopWidget, w}}, 0,
         {"shortcut binding of \"toggleSomethingNewer\" dropped: it holds more than 512 values."}, 1},
        {"an unknown pair larger than a kilobyte", unknown("toggleSomethingNewer", longText) + ", " + panel,
         {{ShortcutAction::togglePanel, p}}, 0, {"dropped: it takes more than 1024 bytes."}, 1},
        {"more unknown pairs than are kept", manyUnknown + panel, {{ShortcutAction::togglePanel, p}}, 32,
         {"\"newerAction32\" dropped: more than 32 bindings of actions this build does not know are kept."}, 1},
        {"a known pair too large after a good one", panel + ", \"togglePanel\", " + manyNumbers,
         {{ShortcutAction::togglePanel, p}}, 0, {"\"togglePanel\" dropped: it holds more than 512 values."}, 1},
        {"a damaged known pair after a good one", panel + R"(, "togglePanel", {"keyCode": 36})",
         {{ShortcutAction::togglePanel, p}}, 0, {"\"togglePanel\" dropped: its shortcut cannot be read."}},
        {"a known pair whose characters are a megabyte", widget + R"(, "togglePanel", {"keyCode": 36, )" +
             R"("modifierFlags": 1572864, "characters": ")" + std::string(1 << 20, 'c') + "\"}",
         {{ShortcutAction::toggleDesktopWidget, w}}, 0,
         {"\"togglePanel\" dropped: its characters take more than 64 bytes."}, 1},
        {"two good pairs of one action: the later wins", panel + ", " + widget + ", " + panelLater,
         {{ShortcutAction::togglePanel, q}, {ShortcutAction::toggleDesktopWidget, w}}, 0, {}},
        {"no action where one should be", "{\"a\": 1}, {\"keyCode\": 1}, " + panel + ", " + widget,
         {{ShortcutAction::togglePanel, p}, {ShortcutAction::toggleDesktopWidget, w}}, 0,
         {"shortcut binding dropped: it names no action."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "{\"shortcuts\": {\"bindings\": [" + c.bindings + "]}}";
        const SettingsReading reading = Settings::read(text);
        ASSERT_TRUE(reading.document.hasValue()) << reading.document.error().message;
        EXPECT_EQ(reading.document->shortcuts.bindings, c.known);
        EXPECT_EQ(reading.document->shortcuts.otherBindings.size(), c.others);
        EXPECT_EQ(reading.droppedBindings, c.droppedForSize);
        EXPECT_EQ(reading.leftSomethingOut(), c.droppedForSize > 0);
        ASSERT_EQ(reading.notes.size(), c.notes.size());
        for (std::size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_NE(reading.notes[i].find(c.notes[i]), std::string::npos) << reading.notes[i];
        // What is kept reads as the whole section does.
        const auto whole = ShortcutSettings::fromJSON(Json::parse(text)["shortcuts"]);
        EXPECT_EQ(reading.document->shortcuts, *whole);
    }

    // However many pairs a file repeats, the parsed section holds a binding per
    // action and the log names a few of what went, then counts the rest.
    std::string repeatedPairs = panel;
    for (int i = 0; i < 100'000; ++i) repeatedPairs += ", " + panelLater + R"(, "togglePanel", {})";
    const auto result = parsed("{\"shortcuts\": {\"bindings\": [" + repeatedPairs + "]}}");
    ASSERT_TRUE(result.document.hasValue());
    EXPECT_EQ((*result.document)["shortcuts"]["bindings"].size(), 2u);
    ASSERT_EQ(result.notes.size(), SettingsParser::maximumNotes + 1);
    EXPECT_EQ(result.notes.back(), std::to_string(100'000 - SettingsParser::maximumNotes) + " more shortcut bindings dropped.");
}

// The bounds of rules and colours never refuse a list a file could hold: no
// rule or colour is written shorter than they count it.
TEST(SettingsParserTest, RulesAndColoursAreNeverWrittenShorterThanCounted) {
    for (ThresholdMetric metric : allCases<ThresholdMetric>()) {
        for (const bool enabled : {true, false}) {
            const ThresholdRule shortest{UUID{}, metric, 0, enabled, 0, ThresholdRule::minimumCooldown};
            EXPECT_GE(shortest.toJSON().dump().size() + 1, SettingsParser::minimumRuleBytes) << rawValue(metric);
        }
    }
    const Json colour = Json{{"", ThemeColor(0, 0, 0).toJSON()}};
    EXPECT_GE(colour.dump().size() - 2 + 1, SettingsParser::minimumColourBytes);  // without the braces, with a comma
}

TEST(SettingsParserTest, OnlyAJSONObjectNotNestedTooDeepIsADocument) {
    for (const std::string& data :
         {std::string("{}"), std::string("{} \n\t\r"), testing::nestedDocument(SettingsCoding::maximumDepth)}) {
        SCOPED_TRACE(data);
        EXPECT_TRUE(Settings::decode(data).hasValue());
    }
    struct Case {
        std::string data;
        const char* messagePart;
    };
    using namespace std::string_literals;
    const std::size_t depth = SettingsCoding::maximumDepth;
    const Case cases[] = {
        {"[]", "array"},     {"\"text\"", "string"}, {"3", "number"},      {"true", "boolean"},
        {"null", "null"},    {"", "parse error"},    {"{", "parse error"}, {"settings", "parse error"},
        {"{} {}", "parse error"}, {"{}garbage", "parse error"}, {"[{\"a\": 1}, 2]", "array"},
        // The parser alone would stop at a NUL and read what came before it.
        {"{}\0garbage"s, "NUL"}, {"{}\0"s, "NUL"}, {"{\"general\": {}}\n\0\n"s, "NUL"},
        {"{\"x\": \"a\0b\"}"s, "NUL"},
        // Refused at the first level too many, however long the rest, kept or not.
        {testing::nestedDocument(depth + 1), "deeper"},
        {std::string(1 << 20, '['), "deeper"},
        {"{\"theme\": {\"metrics\": {\"cpu\": " + std::string(100, '[') + std::string(100, ']') + "}}}", "deeper"},
        {"{\"junk\": " + std::string(100, '[') + std::string(100, ']') + "}", "deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.substr(0, 40));
        const auto read = Settings::decode(c.data);
        ASSERT_FALSE(read.hasValue());
        EXPECT_NE(read.error().message.find(c.messagePart), std::string::npos) << read.error().message;
    }
}

}  // namespace
}  // namespace corvane
