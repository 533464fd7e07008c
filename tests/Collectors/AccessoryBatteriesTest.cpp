/*
 * Checks how PowerCollector turns power-source descriptions into accessory batteries. The tests
 * cover grouping parts that share a group or identifier and name, skipping descriptions that are
 * not usable accessories, and deriving percent, charging state, id and category. They also check
 * that a malformed entry among good ones is dropped on its own, and that collect re-reads the
 * accessory list at most once every 60 seconds of virtual time until the collector is stopped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CorvaneKit/Collectors/PowerCollector.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Platform/Fake/FakeBatteryRegistry.h"
#include "CorvaneKit/Platform/Fake/FakeLowPowerMode.h"
#include "CorvaneKit/Platform/Fake/FakePowerSources.h"

namespace corvane {

// Readable failure messages for the accessory values.
static void PrintTo(const AccessoryBattery::Part& p, std::ostream* os) {
    *os << "{" << p.name << " " << p.percent << "%" << (p.isCharging ? " charging" : "") << "}";
}
// Gives gtest readable output for whole accessories, parts included, when an EXPECT_EQ fails.
static void PrintTo(const AccessoryBattery& a, std::ostream* os) {
    *os << "{id " << a.id << ", " << a.name << ", category " << a.category.value_or("-") << ", " << a.percent << "%"
        << (a.isCharging ? " charging" : "") << ", parts";
    for (const auto& p : a.parts) PrintTo(p, os);
    *os << "}";
}

namespace {

using Part = AccessoryBattery::Part;

// Every part shares group identifier "buds-1", so all of them fold into one accessory. Max
// Capacity is 100, so percent equals the given capacity.
PowerDescription part(const char* name, int percent, bool charging, const char* partName,
                      std::optional<const char*> category = std::nullopt) {
    PowerDescription d{{"Name", name},         {"Current Capacity", percent}, {"Max Capacity", 100},
                       {"Is Charging", charging}, {"Group Identifier", "buds-1"}, {"Part Identifier", partName}};
    if (category) d.insert_or_assign("Accessory Category", *category);
    return d;
}

TEST(AccessoryBatteriesTest, Folding) {
    struct Case {
        const char* name;
        std::vector<PowerDescription> descriptions;
        std::vector<AccessoryBattery> expected;
    };
    const auto L = part("Buds L", 80, true, "L");
    const auto R = part("Buds R", 60, false, "R");
    const auto C = part("Buds Case", 40, false, "Case");
    // With parts and no combined entry, the headline takes its name and id from the first part
    // that is not a case. Its percent is the lowest of the non-case parts (60, with the case's 40
    // left out), and it counts as charging if a part charges. A "Combined" entry supplies the
    // headline instead and is not listed among the parts. Case names are matched regardless of
    // letter case, through either the part identifier or the category. Without a group identifier,
    // entries with the same serial and name group together, and each part is named by its Name.
    // Groups keep the order in which they first appear.
    const Case cases[] = {
        {"a plain accessory",
         {{{"Name", "Mouse"}, {"Current Capacity", 55}, {"Max Capacity", 100}, {"Accessory Identifier", "mouse-1"},
           {"Accessory Category", "Mouse"}}},
         {{"mouse-1", "Mouse", "Mouse", 55.0, false, {}}}},
        {"parts without a combined entry",
         {L, R, C},
         {{"Buds L", "Buds L", std::nullopt, 60.0, true, {{"L", 80, true}, {"R", 60, false}, {"Case", 40, false}}}}},
        {"a combined entry gives the headline",
         {L, R, C, part("Buds", 75, false, "Combined")},
         {{"Buds", "Buds", std::nullopt, 75.0, false, {{"L", 80, true}, {"R", 60, false}, {"Case", 40, false}}}}},
        {"only the combined entry", {part("Buds", 75, true, "Combined")},
         {{"Buds", "Buds", std::nullopt, 75.0, true, {}}}},
        {"only cases take the minimum over them",
         {part("Case A", 30, false, "case"), part("Case B", 20, false, "CASE")},
         {{"Case A", "Case A", std::nullopt, 20.0, false, {{"case", 30, false}, {"CASE", 20, false}}}}},
        {"the head is the first entry that is not a case",
         {part("Buds Case", 40, false, "Case", "Charging Case"), part("Buds L", 80, false, "L", "Headphones")},
         {{"Buds L", "Buds L", "Headphones", 80.0, false, {{"Case", 40, false}, {"L", 80, false}}}}},
        {"every entry a case: the first heads",
         {part("Case 1", 40, false, "X", "Case"), part("Case 2", 50, false, "Y", "charging CASE")},
         {{"Case 1", "Case 1", "Case", 40.0, false, {{"X", 40, false}, {"Y", 50, false}}}}},
        {"the same identifier and name group without a group identifier",
         {{{"Name", "Pen"}, {"Current Capacity", 10}, {"Hardware Serial Number", "P1"}},
          {{"Name", "Pen"}, {"Current Capacity", 90}, {"Hardware Serial Number", "P1"}, {"Is Charging", true}}},
         {{"P1", "Pen", std::nullopt, 10.0, true, {{"Pen", 10, false}, {"Pen", 90, true}}}}},
        {"group order follows first appearance",
         {{{"Name", "A"}, {"Current Capacity", 1}}, L, {{"Name", "B"}, {"Current Capacity", 2}}, R},
         {{"A", "A", std::nullopt, 1.0, false, {}},
          {"Buds L", "Buds L", std::nullopt, 60.0, true, {{"L", 80, true}, {"R", 60, false}}},
          {"B", "B", std::nullopt, 2.0, false, {}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(PowerCollector::accessories(c.descriptions), c.expected) << c.name;
}

TEST(AccessoryBatteriesTest, OneDescription) {
    struct Case {
        const char* name;
        PowerDescription description;
        std::optional<AccessoryBattery> expected;  // absent: skipped
    };
    // Skipped: internal-battery or UPS types, a missing, empty or non-text name, an
    // internal-battery name, and a missing or non-numeric capacity. Percent is current / max ×
    // 100, capped at 100. A zero maximum leaves the raw capacity unlimited (120). A missing or
    // non-numeric maximum treats the capacity as a percentage held to 0–100 (-3 gives 0).
    const Case cases[] = {
        {"internal battery type", {{"Type", "InternalBattery"}, {"Name", "Mouse"}, {"Current Capacity", 5}}, std::nullopt},
        {"UPS", {{"Type", "UPS"}, {"Name", "Backup"}, {"Current Capacity", 5}}, std::nullopt},
        {"empty", {}, std::nullopt},
        {"no name", {{"Current Capacity", 5}}, std::nullopt},
        {"empty name", {{"Name", ""}, {"Current Capacity", 5}}, std::nullopt},
        {"name not a text", {{"Name", 5}, {"Current Capacity", 5}}, std::nullopt},
        {"internal battery name", {{"Name", "InternalBattery-0"}, {"Current Capacity", 5}}, std::nullopt},
        {"no capacity", {{"Name", "Mouse"}}, std::nullopt},
        {"capacity as text", {{"Name", "Mouse"}, {"Current Capacity", "5"}}, std::nullopt},
        {"another type is fine", {{"Type", "Accessory Source"}, {"Name", "Mouse"}, {"Current Capacity", 5}},
         AccessoryBattery{"Mouse", "Mouse", std::nullopt, 5.0, false, {}}},
        // Whoever owns a device names it: the name is shown as clean text.
        {"a name with controls", {{"Name", "Mo\x1B[2J\nuse"}, {"Accessory Identifier", "id-1"}, {"Current Capacity", 5}},
         AccessoryBattery{"id-1", "Mo\xEF\xBF\xBD[2J\xEF\xBF\xBDuse", std::nullopt, 5.0, false, {}}},
        {"a ratio", {{"Name", "M"}, {"Current Capacity", 3}, {"Max Capacity", 4}},
         AccessoryBattery{"M", "M", std::nullopt, 75.0, false, {}}},
        {"a ratio above 1 is 100", {{"Name", "M"}, {"Current Capacity", 5}, {"Max Capacity", 4}},
         AccessoryBattery{"M", "M", std::nullopt, 100.0, false, {}}},
        {"maximum 0 keeps the current value", {{"Name", "M"}, {"Current Capacity", 120}, {"Max Capacity", 0}},
         AccessoryBattery{"M", "M", std::nullopt, 120.0, false, {}}},
        {"no maximum: a percentage, limited", {{"Name", "M"}, {"Current Capacity", 120}},
         AccessoryBattery{"M", "M", std::nullopt, 100.0, false, {}}},
        {"maximum as text: a percentage", {{"Name", "M"}, {"Current Capacity", -3}, {"Max Capacity", "100"}},
         AccessoryBattery{"M", "M", std::nullopt, 0.0, false, {}}},
        {"charging from the power state", {{"Name", "M"}, {"Current Capacity", 5}, {"Power Source State", "AC Power"}},
         AccessoryBattery{"M", "M", std::nullopt, 5.0, true, {}}},
        {"the charging flag outranks the state",
         {{"Name", "M"}, {"Current Capacity", 5}, {"Is Charging", false}, {"Power Source State", "AC Power"}},
         AccessoryBattery{"M", "M", std::nullopt, 5.0, false, {}}},
        {"identifier before serial",
         {{"Name", "M"}, {"Current Capacity", 5}, {"Accessory Identifier", "id"}, {"Hardware Serial Number", "sn"}},
         AccessoryBattery{"id", "M", std::nullopt, 5.0, false, {}}},
        {"serial when no identifier text",
         {{"Name", "M"}, {"Current Capacity", 5}, {"Accessory Identifier", 9}, {"Hardware Serial Number", "sn"}},
         AccessoryBattery{"sn", "M", std::nullopt, 5.0, false, {}}},
        {"category only as text", {{"Name", "M"}, {"Current Capacity", 5}, {"Accessory Category", 3}},
         AccessoryBattery{"M", "M", std::nullopt, 5.0, false, {}}},
    };
    for (const auto& c : cases) {
        const auto result = PowerCollector::accessories({c.description});
        if (c.expected) {
            ASSERT_EQ(result.size(), 1u) << c.name;
            EXPECT_EQ(result[0], *c.expected) << c.name;
        } else {
            EXPECT_TRUE(result.empty()) << c.name;
        }
    }
}

TEST(AccessoryBatteriesTest, AMalformedDescriptionDoesNotSpoilTheOthers) {
    FakePowerSources sources;
    // A missing entry and one with an empty name are skipped while the good entry survives. One
    // request is made, for type 3.
    sources.accessories = PowerSourcesInfo{std::vector<std::optional<PowerDescription>>{
        std::nullopt, PowerDescription{{"Name", ""}}, PowerDescription{{"Name", "Mouse"}, {"Current Capacity", 42}}}};
    const auto result = PowerCollector::readAccessories(sources);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].name, "Mouse");
    EXPECT_EQ(sources.requestedTypes, std::vector<int>{3});

    // A list that exists but holds no descriptions, and no list at all, both yield no accessories.
    sources.accessories = PowerSourcesInfo{std::nullopt};
    EXPECT_TRUE(PowerCollector::readAccessories(sources).empty());
    sources.accessories.reset();
    EXPECT_TRUE(PowerCollector::readAccessories(sources).empty());
}

TEST(AccessoryBatteriesTest, TheListIsReadAtMostOnceAMinute) {
    VirtualTime time;
    // The raw pointer stays usable after the collector takes ownership, so the test can swap what
    // the fake returns and count its reads.
    auto* sources = new FakePowerSources;
    PowerCollector collector{std::unique_ptr<PowerSources>(sources), std::make_unique<FakeBatteryRegistry>(),
                             std::make_unique<FakeLowPowerMode>()};
    const auto mouse = [](int percent) {
        return PowerSourcesInfo{std::vector<std::optional<PowerDescription>>{
            PowerDescription{{"Name", "Mouse"}, {"Current Capacity", percent}}}};
    };
    // Returns no value when the sample has no state or no accessories. Otherwise it gives the
    // first accessory's percent.
    const auto percent = [&]() -> std::optional<double> {
        const auto state = collector.collect(SampleContext{});
        if (!state.value() || state.value()->accessories.empty()) return std::nullopt;
        return state.value()->accessories[0].percent;
    };

    sources->accessories = mouse(50);
    collector.start();
    EXPECT_EQ(percent(), 50.0);
    sources->accessories = mouse(49);
    time.advance(30);
    // At 30 and 59.9 seconds the cached 50 is still served and no new read happens. The read at 60
    // picks up 49.
    EXPECT_EQ(percent(), 50.0);
    time.advance(29.9);
    EXPECT_EQ(percent(), 50.0);
    EXPECT_EQ(sources->accessoryReads, 1);
    time.advance(0.1);
    EXPECT_EQ(percent(), 49.0);
    EXPECT_EQ(sources->accessoryReads, 2);

    // An empty read is kept for a minute like any other.
    sources->accessories.reset();
    time.advance(60);
    EXPECT_EQ(percent(), std::nullopt);
    sources->accessories = mouse(48);
    time.advance(10);
    EXPECT_EQ(percent(), std::nullopt);

    // Stopping forgets the list: the next sample reads again.
    collector.stop();
    collector.start();
    EXPECT_EQ(percent(), 48.0);
    EXPECT_EQ(sources->accessoryReads, 4);
}

}  // namespace
}  // namespace corvane
