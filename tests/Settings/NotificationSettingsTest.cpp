/*
 * Checks the threshold metric table, the construction of threshold rules, the default rule list
 * and the reading and writing of the notifications section. Reading keeps the readable rules in
 * list order, then appends a fresh default rule for each metric not yet present, so every metric
 * has at least one rule. A single element that is not an object drops the whole list, and objects
 * with no readable field are skipped. Each rule key falls back or is clamped on its own, and
 * unlike the menu bar defaults, default rules get new ids on every call.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/NotificationSettings.h"
#include "tests/Settings/Printing.h"

namespace corvane {
namespace {

using Json = nlohmann::json;
using T = ThresholdMetric;

std::vector<T> metricsOf(const std::vector<ThresholdRule>& rules) {
    std::vector<T> metrics;
    for (const auto& rule : rules) metrics.push_back(rule.metric);
    return metrics;
}

// Declaration order, which is also the order of the default rules.
const std::vector<T> allMetrics{T::cpuUsage,   T::memoryPressure, T::diskFree,       T::batteryLow,
                                T::batteryFull, T::cpuTemperature, T::thermalPressure};

// A default rule: the metric's threshold, disabled, 30 s and 900 s.
void expectDefaultRule(const ThresholdRule& rule, T metric) {
    EXPECT_EQ(rule.metric, metric);
    EXPECT_EQ(rule.threshold, defaultThreshold(metric));
    EXPECT_FALSE(rule.isEnabled);
    EXPECT_EQ(rule.sustainedFor, 30);
    EXPECT_EQ(rule.cooldown, 900);
}

TEST(ThresholdMetricTest, EachMetricHasItsLabelUnitThresholdAndSource) {
    struct Case {
        T metric;
        const char* label;
        const char* unit;
        double threshold;
        CollectorID source;
    };
    const Case cases[] = {
        {T::cpuUsage, "Sustained CPU usage above", "%", 90, CollectorID::cpu},
        {T::memoryPressure, "Memory pressure above", "%", 80, CollectorID::memory},
        {T::diskFree, "Startup disk free space below", "GB", 10, CollectorID::disk},
        {T::batteryLow, "Battery drops below", "%", 20, CollectorID::power},
        {T::batteryFull, "Battery reaches", "%", 100, CollectorID::power},
        {T::cpuTemperature, "CPU temperature above", "\u00B0", 95, CollectorID::thermal},
        {T::thermalPressure, "Thermal pressure reaches", "", 2, CollectorID::thermal},
    };
    // A metric added without a matching row fails here before the cases are indexed.
    ASSERT_EQ(allCases<T>().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(allCases<T>()[i], c.metric);
        EXPECT_EQ(label(c.metric), c.label);
        EXPECT_EQ(unitSuffix(c.metric), c.unit);
        EXPECT_EQ(defaultThreshold(c.metric), c.threshold);
        EXPECT_EQ(requiredSource(c.metric), c.source);
    }
}

TEST(ThresholdRuleTest, AnAbsentThresholdBecomesTheMetricsDefault) {
    const UUID id = UUID::random();
    // An absent threshold takes the metric's default, which is 10 for diskFree.
    EXPECT_EQ(ThresholdRule::make(id, T::diskFree, std::nullopt, true, 5, 60).threshold, 10);
    EXPECT_EQ(ThresholdRule::make(id, T::diskFree, 3.5, true, 5, 60).threshold, 3.5);
    // No clamps at construction.
    EXPECT_EQ(ThresholdRule::make(id, T::cpuUsage, 90, false, -5, 0).cooldown, 0);
}

TEST(NotificationSettingsTest, DefaultRulesAreOnePerMetricWithNewIdentifiersEachTime) {
    const auto first = NotificationSettings::defaultRules();
    const auto second = NotificationSettings::defaultRules();
    ASSERT_EQ(metricsOf(first), allMetrics);
    for (size_t i = 0; i < first.size(); ++i) {
        expectDefaultRule(first[i], allMetrics[i]);
        // Each call makes new identifiers.
        EXPECT_NE(first[i].id, second[i].id);
    }
    const NotificationSettings s;
    // The master switch is off by default, and so is every rule.
    EXPECT_FALSE(s.isEnabled);
    EXPECT_EQ(metricsOf(s.rules), allMetrics);
}

TEST(NotificationSettingsTest, EnabledRulesIgnoreTheMasterSwitch) {
    NotificationSettings s;
    // Enables diskFree and cpuTemperature while the master switch stays off.
    s.rules[2].isEnabled = true;
    s.rules[5].isEnabled = true;
    EXPECT_EQ(metricsOf(s.enabledRules()), (std::vector<T>{T::diskFree, T::cpuTemperature}));
}

TEST(NotificationSettingsTest, ReadsRulesWholeAndCompletesEveryMetric) {
    struct Case {
        const char* json;
        bool isEnabled;
        std::vector<T> metrics;  // in list order
    };
    // A non-array rules value counts as an absent list, and isEnabled 1 is not a boolean, so it
    // reads as false. Both batteryLow rules are kept, and since batteryLow is present no default
    // is added for it. The last object has an unparseable id, an unknown metric and an unknown
    // key, so it is skipped like {}.
    const Case cases[] = {
        {"{}", false, allMetrics},
        {R"({"rules": []})", false, allMetrics},
        {R"({"rules": null, "isEnabled": true})", true, allMetrics},
        {R"({"rules": "none", "isEnabled": 1})", false, allMetrics},
        {R"({"rules": [{"metric": "thermalPressure"}]})", false,
         {T::thermalPressure, T::cpuUsage, T::memoryPressure, T::diskFree, T::batteryLow, T::batteryFull,
          T::cpuTemperature}},
        {R"({"rules": [{"metric": "batteryLow", "threshold": 15}, {"metric": "batteryLow", "threshold": 5}]})", false,
         {T::batteryLow, T::batteryLow, T::cpuUsage, T::memoryPressure, T::diskFree, T::batteryFull, T::cpuTemperature,
          T::thermalPressure}},
        // A rule without a single field that reads holds nothing: it is left out.
        {R"({"rules": [{}, {}]})", false, allMetrics},
        {R"({"rules": [{}, {"metric": "thermalPressure"}, {"id": "not-a-uuid", "metric": "fans", "tint": 1}]})", false,
         {T::thermalPressure, T::cpuUsage, T::memoryPressure, T::diskFree, T::batteryLow, T::batteryFull,
          T::cpuTemperature}},
        // One element that is not a rule object costs the whole list.
        {R"({"rules": [{"metric": "diskFree"}, "batteryLow"]})", false, allMetrics},
        {R"({"rules": [{"metric": "diskFree"}, 4]})", false, allMetrics},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto s = NotificationSettings::fromJSON(Json::parse(c.json));
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->isEnabled, c.isEnabled);
        EXPECT_EQ(metricsOf(s->rules), c.metrics);
    }
    // A document that is not an object is rejected.
    EXPECT_EQ(NotificationSettings::fromJSON(Json(true)), std::nullopt);
}

TEST(NotificationSettingsTest, OneReadableRuleComesFirstThenNewDefaultsForTheOtherMetrics) {
    const auto s = NotificationSettings::fromJSON(Json::parse(
        R"({"isEnabled": true, "rules": [{"id": "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE", "metric": "cpuUsage",
            "threshold": 75, "isEnabled": true, "sustainedFor": 10, "cooldown": 120}]})"));
    ASSERT_TRUE(s.has_value());
    ASSERT_EQ(s->rules.size(), 7u);
    EXPECT_EQ(s->rules[0], (ThresholdRule{*UUID::parse("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"), T::cpuUsage, 75, true,
                                          10, 120}));
    // Starts at 1 because index 0's metric, cpuUsage, is already covered by the rule that was
    // read.
    for (size_t i = 1; i < 7; ++i) expectDefaultRule(s->rules[i], allMetrics[i]);
}

TEST(NotificationSettingsTest, ReadsEachRuleKeyWithFallbacksAndClamps) {
    struct Case {
        const char* rule;
        T metric;
        double threshold;
        bool isEnabled;
        double sustainedFor;
        double cooldown;
    };
    // An unknown metric falls back to cpuUsage but keeps its threshold of 50. A string threshold
    // falls back to the metric's default, so batteryFull gets 100. The threshold is never clamped.
    // sustainedFor is clamped to 0–3600 and cooldown to 60–86400, so a cooldown of 0 becomes 60.
    // ThresholdRule::fromJSON accepts {} by itself; skipping empty rules happens only at the
    // settings level.
    const Case cases[] = {
        {"{}", T::cpuUsage, 90, false, 30, 900},
        {R"({"metric": "diskFree"})", T::diskFree, 10, false, 30, 900},
        {R"({"metric": "swapUsage", "threshold": 50})", T::cpuUsage, 50, false, 30, 900},
        {R"({"metric": "batteryFull", "threshold": "95"})", T::batteryFull, 100, false, 30, 900},
        {R"({"threshold": 1e9, "isEnabled": true})", T::cpuUsage, 1e9, true, 30, 900},  // never clamped
        {R"({"isEnabled": 1})", T::cpuUsage, 90, false, 30, 900},
        {R"({"sustainedFor": -5})", T::cpuUsage, 90, false, 0, 900},
        {R"({"sustainedFor": 7200})", T::cpuUsage, 90, false, 3600, 900},
        {R"({"sustainedFor": 0})", T::cpuUsage, 90, false, 0, 900},
        {R"({"cooldown": 0})", T::cpuUsage, 90, false, 30, 60},
        {R"({"cooldown": 100000})", T::cpuUsage, 90, false, 30, 86400},
        {R"({"cooldown": "10"})", T::cpuUsage, 90, false, 30, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto rule = ThresholdRule::fromJSON(Json::parse(c.rule));
        ASSERT_TRUE(rule.has_value());
        EXPECT_EQ(rule->metric, c.metric);
        EXPECT_EQ(rule->threshold, c.threshold);
        EXPECT_EQ(rule->isEnabled, c.isEnabled);
        EXPECT_EQ(rule->sustainedFor, c.sustainedFor);
        EXPECT_EQ(rule->cooldown, c.cooldown);
    }
}

TEST(NotificationSettingsTest, RulesWithoutAReadableIdGetNewOnesOnEveryReading) {
    // Neither rule has a readable id, so each gets a random one.
    const Json json = Json::parse(R"({"rules": [{"id": "not-a-uuid", "isEnabled": false}, {"metric": "diskFree"}]})");
    const auto first = NotificationSettings::fromJSON(json);
    const auto second = NotificationSettings::fromJSON(json);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->rules[0].id, second->rules[0].id);
    EXPECT_NE(first->rules[0].id, first->rules[1].id);
    // Fresh ids alone make the two readings unequal.
    EXPECT_NE(*first, *second);
}

TEST(NotificationSettingsTest, WritesEveryKeyAndReadsBackEqual) {
    NotificationSettings s;
    s.isEnabled = true;
    s.rules[0].threshold = 72.5;
    // sustainedFor 0 and cooldown 86400 sit on the reading clamps, so they read back unchanged. A
    // second batteryLow rule is kept rather than merged.
    s.rules.push_back(ThresholdRule::make(UUID::random(), T::batteryLow, 5, true, 0, 86400));
    const Json json = s.toJSON();
    // All six rule fields are written.
    EXPECT_EQ(json["rules"][0].size(), 6u);
    EXPECT_EQ(json["rules"][0]["id"], s.rules[0].id.uuidString());
    EXPECT_EQ(NotificationSettings::fromJSON(json), s);
}

}  // namespace
}  // namespace corvane
