/*
 * Tests the whole Settings document: decoding and encoding text, per-section fallback for absent
 * or unreadable members, the current written form, and two derived values, historyCapacity and
 * requiredSources. decoded wraps Settings::decode, reports any error and returns defaults so later
 * checks still run. expectDefaultRules compares notification rules with their ids ignored, because
 * default rules get fresh random ids. customised makes every section differ from its default, so
 * any fallback shows up. The desktopWidget member is stored under the key overlay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/Settings/StoreSupport.h"

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneKit/Settings/SettingsCoding.h"
#include "tests/Settings/Printing.h"

namespace corvane {
namespace {

using Json = nlohmann::json;

Settings decoded(const std::string& text) {
    auto read = Settings::decode(text);
    // EXPECT rather than ASSERT: on failure the test is marked failed and a default document
    // stands in, so the caller's checks still run.
    EXPECT_TRUE(read.hasValue()) << (read.hasValue() ? "" : read.error().message);
    return read.hasValue() ? read.value() : Settings{};
}

// The default rules carry new identifiers each time they are made; everything else must match.
void expectDefaultRules(const NotificationSettings& read) {
    const NotificationSettings fresh;
    EXPECT_EQ(read.isEnabled, fresh.isEnabled);
    ASSERT_EQ(read.rules.size(), fresh.rules.size());
    for (size_t i = 0; i < read.rules.size(); ++i) {
        ThresholdRule rule = read.rules[i];
        // Copying the expected id onto the read rule leaves every other field to be compared by
        // ==.
        rule.id = fresh.rules[i].id;
        EXPECT_EQ(rule, fresh.rules[i]);
    }
}

// A document in which every section differs from its default.
Settings customised() {
    Settings s;
    s.schemaVersion = 1;
    s.general.updateInterval = 5;
    s.general.temperatureUnit = TemperatureUnit::fahrenheit;
    s.menuBar.items = {{UUID::random(), MenuBarMetric::uptime, MenuBarDisplayStyle::text, true, false}};
    s.panel = PanelSettings({PanelModule::cpu}, false);
    s.charts = {600, ChartStyle::bars};
    s.desktopWidget.isEnabled = true;
    s.desktopWidget.originX = 12;
    s.desktopWidget.originY = 34;
    s.notifications.isEnabled = true;
    // This relies on the default rule list holding at least four rules.
    s.notifications.rules[3].isEnabled = true;
    s.shortcuts.bindings[ShortcutAction::togglePanel] = {35, 1 << 20, "p"};
    s.theme.setAllColors(ThemeColor(0.1, 0.2, 0.3));
    return s;
}

TEST(SettingsDocumentTest, OnlyAJSONObjectIsADocument) {
    // Non-objects, empty input, truncated JSON and invalid JSON all fail with a non-empty message;
    // none falls back to defaults.
    for (const char* data : {"[]", "[{}]", "\"settings\"", "3", "true", "null", "", "{\"general\": ", "not json"}) {
        SCOPED_TRACE(data);
        const auto read = Settings::decode(data);
        ASSERT_FALSE(read.hasValue());
        EXPECT_FALSE(read.error().message.empty());
    }
}

TEST(SettingsDocumentTest, AnEmptyObjectReadsAsTheDefaultDocument) {
    const Settings s = decoded("{}");
    const Settings defaults;
    // A missing schemaVersion reads as 1.
    EXPECT_EQ(s.schemaVersion, 1);
    EXPECT_EQ(s.general, defaults.general);
    EXPECT_TRUE(s.general.launchAtLogin);
    EXPECT_EQ(s.menuBar, defaults.menuBar);  // the process's default readouts
    EXPECT_EQ(s.panel, defaults.panel);
    EXPECT_EQ(s.charts, defaults.charts);
    EXPECT_EQ(s.desktopWidget, defaults.desktopWidget);
    EXPECT_EQ(s.shortcuts, defaults.shortcuts);
    EXPECT_EQ(s.theme, defaults.theme);
    expectDefaultRules(s.notifications);
    EXPECT_NE(s.notifications.rules[0].id, defaults.notifications.rules[0].id);  // new ones
}

TEST(SettingsDocumentTest, AnUnreadableMemberFallsBackAloneAndTheRestIsKept) {
    // Each row breaks one member of a fully customised document.
    struct Case {
        const char* key;
        std::function<void(Settings& expected)> reset;
    };
    // Each reset turns the expectation into what the reader should give once that one member falls
    // back to its default.
    const Case cases[] = {
        {"schemaVersion", [](Settings& s) { s.schemaVersion = 1; }},
        {"general", [](Settings& s) { s.general = {}; }},
        {"menuBar", [](Settings& s) { s.menuBar = {}; }},
        {"panel", [](Settings& s) { s.panel = {}; }},
        {"charts", [](Settings& s) { s.charts = {}; }},
        {"overlay", [](Settings& s) { s.desktopWidget = {}; }},
        {"shortcuts", [](Settings& s) { s.shortcuts = {}; }},
        {"theme", [](Settings& s) { s.theme = {}; }},
    };
    Settings original = customised();
    // 3 differs from the default 1, so a fallback of schemaVersion alone is visible.
    original.schemaVersion = 3;
    for (const auto& c : cases) {
        // Five wrong kinds for each key: string, fractional number, boolean, null and array. None
        // is an object, so each makes the section fall back.
        for (const Json& broken : {Json("text"), Json(2.5), Json(true), Json(nullptr), Json::array()}) {
            SCOPED_TRACE(std::string(c.key) + " = " + broken.dump());
            Json document = original.toJSON();
            document[c.key] = broken;
            Settings expected = original;
            c.reset(expected);
            const auto read = Settings::fromJSON(document);
            ASSERT_TRUE(read.hasValue());
            EXPECT_EQ(*read, expected);
        }
        // A missing key must behave exactly like an unreadable one.
        Json document = original.toJSON();
        document.erase(c.key);
        Settings expected = original;
        c.reset(expected);
        EXPECT_EQ(Settings::fromJSON(document).value(), expected) << "missing " << c.key;
    }

    // The notifications member: the default rules are new each time.
    Json document = original.toJSON();
    // Notifications are handled apart because their default rules carry new ids, so == with a
    // fixed expectation cannot succeed.
    document["notifications"] = 7;
    const auto read = Settings::fromJSON(document);
    ASSERT_TRUE(read.hasValue());
    expectDefaultRules(read->notifications);
    Settings rest = *read;
    // With the original notifications copied in, == checks that every other section survived the
    // bad member.
    rest.notifications = original.notifications;
    EXPECT_EQ(rest, original);
}

// A non-object general takes the whole section default, where launchAtLogin is true. An object
// without launchAtLogin reads it as false, and every other member takes its default.
TEST(SettingsDocumentTest, TheGeneralSectionDefaultDependsOnWhetherItIsAnObject) {
    EXPECT_TRUE(decoded(R"({"general": 3})").general.launchAtLogin);
    EXPECT_TRUE(decoded(R"({"general": null})").general.launchAtLogin);
    const auto empty = decoded(R"({"general": {}})").general;
    EXPECT_FALSE(empty.launchAtLogin);
    GeneralSettings expected;
    expected.launchAtLogin = false;
    EXPECT_EQ(empty, expected);
}

TEST(SettingsDocumentTest, SchemaVersionIsAnIntegerWrittenBackAsRead) {
    struct Case {
        const char* value;
        int64_t expected;
    };
    // Anything that is not an integral number within int64 falls back to 1. The string "1" gives 1
    // only because that is the default. 7.5 is fractional, and 9223372036854775808 is one past
    // int64's maximum. -9223372036854775809 becomes exactly -2^63 as a double but is still
    // rejected, while -9223372036854775808 is accepted.
    const Case cases[] = {
        {"\"1\"", 1}, {"7", 7}, {"7.0", 7}, {"7.5", 1}, {"-2", -2}, {"true", 1}, {"9223372036854775808", 1},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()}, {"-9223372036854775809", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Settings s = decoded(std::string(R"({"schemaVersion": )") + c.value + "}");
        EXPECT_EQ(s.schemaVersion, c.expected);
    }
    // An unknown version is kept and written back, not replaced by the current one.
    const auto text = decoded(R"({"schemaVersion": 7})").encode();
    ASSERT_TRUE(text.hasValue());
    EXPECT_EQ(Json::parse(*text)["schemaVersion"], 7);
}

TEST(SettingsDocumentTest, TheWidgetSectionIsReadOnlyUnderOverlay) {
    // The section under desktopWidget is ignored entirely, so the widget keeps its default.
    EXPECT_EQ(decoded(R"({"desktopWidget": {"isEnabled": true}})").desktopWidget, DesktopWidgetSettings{});
    EXPECT_TRUE(decoded(R"({"overlay": {"isEnabled": true}})").desktopWidget.isEnabled);
}

TEST(SettingsDocumentTest, DocumentsRoundTripToEqualValues) {
    // customised holds a random menu-bar id, so the round trip must also keep identifiers.
    for (const Settings& s : {Settings{}, customised()}) {
        const auto text = s.encode();
        ASSERT_TRUE(text.hasValue()) << text.error().message;
        EXPECT_EQ(decoded(*text), s);
    }
}

TEST(SettingsDocumentTest, WritingEmitsEveryMemberPrettyPrintedWithSortedKeys) {
    const auto text = Settings{}.encode();
    ASSERT_TRUE(text.hasValue());
    const Json json = Json::parse(*text);
    // The expected keys are in ascending order; overlay, not desktopWidget, falls between
    // notifications and panel.
    const std::vector<std::string> keys{"charts",   "general",       "menuBar",       "notifications", "overlay",
                                        "panel",    "schemaVersion", "shortcuts",     "theme"};
    std::vector<std::string> written;
    for (const auto& [key, value] : json.items()) written.push_back(key);
    EXPECT_EQ(written, keys);
    // Json's object type keeps its keys sorted after parsing, so only the positions in the raw
    // text show the order the writer used.
    size_t last = 0;
    for (const auto& key : keys) {  // in ascending order in the text as well
        const size_t at = text->find("\"" + key + "\"");
        ASSERT_NE(at, std::string::npos);
        EXPECT_GT(at, last);
        last = at;
    }
    // Top-level members are indented by two spaces, and an object's opening brace stays on the
    // key's line.
    EXPECT_NE(text->find("\n  \"general\": {\n"), std::string::npos);
    EXPECT_EQ(json["general"].size(), 11u);
    EXPECT_EQ(json["overlay"].size(), 12u);  // both origins absent
    // Default readouts keep the same ids for the whole process, so a second call to defaultItems
    // matches the written id.
    EXPECT_EQ(json["menuBar"]["items"][0]["id"], MenuBarSettings::defaultItems()[0].id.uuidString());
}

// A document is written section by section and its rules and colours one by
// one, never as one tree: the text is the one the writer makes of the tree.
TEST(SettingsDocumentTest, WritingPieceByPieceGivesTheWholeTreesText) {
    // full adds an unknown theme key with quotes and non-ASCII text, a binding for an unknown
    // action stored as raw JSON text, and a fractional origin; empty covers empty rule and colour
    // lists.
    Settings full;
    full.notifications.isEnabled = true;
    full.theme.setAllColors(ThemeColor(0.1, 0.2, 0.3));
    full.theme.metrics.emplace("unknown \"quoted\" é", ThemeColor(1, 0, 0.5));
    full.shortcuts.bindings[ShortcutAction::openSettings] = KeyboardShortcut{43, 1u << 20, ","};
    full.shortcuts.otherBindings.push_back({"newerAction", R"({"keyCode":1,"x":[1,{}]})"});
    full.desktopWidget.originX = 12.5;
    Settings empty;
    empty.notifications.rules.clear();
    empty.theme.metrics.clear();
    for (const Settings& document : {Settings{}, full, empty}) {
        // Both the compact and the pretty piecewise text must equal what the writer makes of the
        // whole tree.
        EXPECT_EQ(document.encodeCompact().value(), SettingsCoding::serializeCompact(document.toJSON()).value());
        EXPECT_EQ(document.encode().value(), SettingsCoding::serialize(document.toJSON()).value());
    }
}

TEST(SettingsDocumentTest, ANumberThatIsNotFiniteAbortsTheWrite) {
    struct Case {
        const char* path;
        std::function<void(Settings&)> spoil;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"overlay.width", [&](Settings& s) { s.desktopWidget.width = inf; }},
        {"overlay.originX", [&](Settings& s) { s.desktopWidget.originX = nan; }},
        {"notifications.rules[2].threshold", [&](Settings& s) { s.notifications.rules[2].threshold = -inf; }},
        {"general.updateInterval", [&](Settings& s) { s.general.updateInterval = nan; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Settings s;
        c.spoil(s);
        const auto text = s.encode();
        ASSERT_FALSE(text.hasValue());
        // The error names the member path, with array indexes, down to the non-finite value.
        EXPECT_NE(text.error().message.find(c.path), std::string::npos) << text.error().message;
    }
}

TEST(SettingsDocumentTest, ReadingTwiceGivesNewIdentifiersOnlyWhereTheFileLacksThem) {
    const std::string complete = *customised().encode();
    // A file holding every id decodes to the same document each time.
    EXPECT_EQ(decoded(complete), decoded(complete));

    Json withoutIDs = Json::parse(complete);
    withoutIDs["menuBar"]["items"][0].erase("id");
    // A menu-bar item without an id gets a new random one on each decode, so the two readings
    // differ.
    EXPECT_NE(decoded(withoutIDs.dump()), decoded(withoutIDs.dump()));

    Json uncovered = Json::parse(complete);
    uncovered["notifications"]["rules"].erase(0);  // the cpu rule is made up anew on each reading
    EXPECT_NE(decoded(uncovered.dump()), decoded(uncovered.dump()));
}

TEST(SettingsDocumentTest, ADocumentFromAnOlderBuildLoadsAndIsWrittenInTheCurrentForm) {
    // The fixture is read from the directory that CORVANE_TEST_FIXTURES names at build time.
    const auto text = readFile(std::string(CORVANE_TEST_FIXTURES) + "/older-build.json");
    ASSERT_TRUE(text.has_value());
    const Settings s = decoded(*text);

    EXPECT_EQ(s.general.updateInterval, 1);
    EXPECT_EQ(s.general.temperatureUnit, TemperatureUnit::fahrenheit);
    EXPECT_FALSE(s.general.showsPercentSign);
    EXPECT_EQ(s.general.appearance, AppearanceMode::system);  // "Dark" is no raw value
    EXPECT_FALSE(s.general.launchAtLogin);                    // absent from an object

    ASSERT_EQ(s.menuBar.items.size(), 2u);
    EXPECT_EQ(s.menuBar.items[0].id.uuidString(), "6F1C2B1E-1D2A-4C3B-9E8F-0A1B2C3D4E5F");
    EXPECT_EQ(s.menuBar.items[0].style, MenuBarDisplayStyle::text);
    EXPECT_EQ(s.menuBar.items[1].style, MenuBarDisplayStyle::statusDot);
    EXPECT_TRUE(s.menuBar.items[1].showsCaption);
    EXPECT_FALSE(s.menuBar.usesCombinedItem);

    // After the accordion, memory is the only module left expanded.
    PanelModuleSet allButMemory = PanelSettings::defaultCollapsed();
    allButMemory.erase(PanelModule::memory);
    EXPECT_EQ(s.panel.collapsedModules, allButMemory);
    // A 30 s duration survives because clamping starts at 30.
    EXPECT_EQ(s.charts, (ChartSettings{30, ChartStyle::line}));

    EXPECT_EQ(s.desktopWidget.modules, (std::vector<PanelModule>{PanelModule::thermal, PanelModule::battery}));
    EXPECT_EQ(s.desktopWidget.depth, DesktopWidgetDepth::withWindows);
    EXPECT_EQ(s.desktopWidget.width, 480);
    EXPECT_EQ(s.desktopWidget.corner, DesktopWidgetCorner::bottomLeft);

    ASSERT_EQ(s.notifications.rules.size(), 7u);
    EXPECT_EQ(s.notifications.rules[0].metric, ThresholdMetric::batteryLow);
    EXPECT_EQ(s.notifications.rules[0].sustainedFor, 0);
    EXPECT_EQ(s.notifications.rules[0].cooldown, 600);
    EXPECT_EQ(s.notifications.rules[1].metric, ThresholdMetric::cpuUsage);

    EXPECT_EQ(s.shortcuts.bindings.at(ShortcutAction::toggleDesktopWidget), (KeyboardShortcut{2, 1179648, "d"}));
    EXPECT_EQ(s.theme.color(CollectorID::cpu), ThemeColor(1, 0.5, 0));
    EXPECT_EQ(s.theme.metrics.at("legacyAccent"), ThemeColor(0.2, 0.2, 0.2));

    const auto written = s.encode();
    ASSERT_TRUE(written.hasValue());
    // Keys the current form lacks are not written back, while the unknown theme key legacyAccent
    // is kept and depth is written as its raw value.
    EXPECT_EQ(written->find("floatsAboveEverything"), std::string::npos);
    EXPECT_EQ(written->find("removedSection"), std::string::npos);
    EXPECT_NE(written->find("\"depth\": \"withWindows\""), std::string::npos);
    EXPECT_NE(written->find("legacyAccent"), std::string::npos);
    // The rewritten text reads back to the same document.
    EXPECT_EQ(decoded(*written), s);
}

TEST(SettingsDocumentTest, HistoryCapacityIsTheDurationOverTheIntervalWithinLimits) {
    struct Case {
        double duration;
        double interval;
        int64_t expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows fix the rule: truncate duration divided by max(interval, 0.5), add 2, then clamp to
    // 30...4096. For example, 300 / 2 = 150 gives 152, while 3600 / 0.5 = 7200 gives 7202, clamped
    // to 4096. A NaN interval counts as 0.5, and a NaN or negative duration gives 30.
    const Case cases[] = {
        {300, 2, 152},
        {3600, 0.5, 4096},  // 7202 clamped
        {30, 60, 30},       // 0.5 truncates to 0, plus 2, raised to the minimum
        {300, 0.3, 602},    // intervals below 0.5 s count as 0.5 s
        {300, 0, 602},
        {300, -4, 602},
        {60, 1, 62},
        {301, 2, 152},      // 150.5 truncates
        {8188, 2, 4096},    // 4094 + 2
        {8186, 2, 4095},
        // Never reached through reading or the store, but must not overflow.
        {inf, 2, 4096},
        {1e300, 0.5, 4096},
        {-300, 2, 30},
        {nan, 2, 30},
        {300, nan, 602},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " / " + std::to_string(c.interval));
        Settings s;
        s.charts.historyDuration = c.duration;
        s.general.updateInterval = c.interval;
        EXPECT_EQ(s.historyCapacity(), c.expected);
    }
}

TEST(SettingsDocumentTest, RequiredSourcesFollowReadoutsPanelWidgetAndRules) {
    using C = CollectorID;
    using P = PanelModule;
    auto disableAllItems = [](Settings& s) {
        for (auto& item : s.menuBar.items) item.isEnabled = false;
    };
    struct Case {
        const char* name;
        std::function<void(Settings&)> setup;
        bool panel;
        bool widget;
        CollectorSet expected;
    };
    // system is needed in every row. The default readouts need cpu, thermal, gpu and power; a
    // visible panel needs every collector. Widget modules count only when the widget argument is
    // true, and rules count only while notifications are on.
    const Case cases[] = {
        {"nothing enabled", disableAllItems, false, false, {C::system}},
        {"the default readouts", [](Settings&) {}, false, false, {C::cpu, C::thermal, C::gpu, C::power, C::system}},
        {"the menu-bar item's visibility is not consulted",
         [](Settings& s) { s.menuBar.isVisible = false; }, false, false,
         {C::cpu, C::thermal, C::gpu, C::power, C::system}},
        {"panel visible", disableAllItems, true, false, allCollectors()},
        {"widget modules, repeated and battery",
         [&](Settings& s) {
             disableAllItems(s);
             // The repeated battery adds power once, and battery maps to power.
             s.desktopWidget.modules = {P::battery, P::disk, P::battery};
         },
         false, true, {C::power, C::disk, C::system}},
        {"widget hidden: its modules are not needed",
         [&](Settings& s) {
             disableAllItems(s);
             // Enabling the widget in the settings adds nothing, because only the widget argument
             // is consulted.
             s.desktopWidget.isEnabled = true;
         },
         false, false, {C::system}},
        {"notifications on but no rule enabled",
         [&](Settings& s) {
             s.notifications.isEnabled = true;
             // A single diskFree readout needs disk; notifications on with no rule enabled add
             // nothing.
             s.menuBar.items = {{UUID::random(), MenuBarMetric::diskFree, MenuBarDisplayStyle::text, true, true}};
         },
         false, false, {C::disk, C::system}},
        {"enabled rules while notifications are on",
         [&](Settings& s) {
             disableAllItems(s);
             s.notifications.isEnabled = true;
             s.notifications.rules[1].isEnabled = true;  // memory pressure
             s.notifications.rules[6].isEnabled = true;  // thermal pressure
         },
         false, false, {C::memory, C::thermal, C::system}},
        {"enabled rules while notifications are off",
         [&](Settings& s) {
             disableAllItems(s);
             s.notifications.rules[1].isEnabled = true;
         },
         false, false, {C::system}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        c.setup(s);
        // Panel and widget visibility come from the arguments, not from the settings.
        EXPECT_EQ(s.requiredSources(c.panel, c.widget), c.expected);
    }
}

}  // namespace
}  // namespace corvane
