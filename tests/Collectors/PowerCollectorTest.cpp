/*
 * Unit tests drive PowerCollector through three scripted fakes. Scripted hands the fakes to the
 * collector and keeps raw pointers to them, so each test can set a power-sources description, the
 * battery registry's properties, adapter details and the low-power flag, then sample. The cases
 * fix which value wins when the description and the registry both have one: the description first,
 * and the registry when the description's key is missing or of the wrong type. They also pin the
 * unit conversions, the rejected ranges, and how the battery service lookup is held and released
 * across collect, start, stop and destruction.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CorvaneKit/Collectors/PowerCollector.h"
#include "CorvaneKit/Platform/Fake/FakeBatteryRegistry.h"
#include "CorvaneKit/Platform/Fake/FakeLowPowerMode.h"
#include "CorvaneKit/Platform/Fake/FakePowerSources.h"

namespace corvane {
namespace {

// A collector over scripted backends; the test keeps pointers to script them.
struct Scripted {
    // These are declared before collector, so they are initialized first. The collector then owns
    // these objects, and the raw pointers stay usable for as long as this Scripted lives.
    FakePowerSources* sources = new FakePowerSources;
    FakeBatteryRegistry* registry = new FakeBatteryRegistry;
    FakeLowPowerMode* lowPower = new FakeLowPowerMode;
    PowerCollector collector{std::unique_ptr<PowerSources>(sources), std::unique_ptr<BatteryRegistry>(registry),
                             std::unique_ptr<LowPowerMode>(lowPower)};

    // The internal battery's description, with the type set.
    void battery(PowerDescription description) {
        // insert_or_assign overwrites any Type the caller passed, so every scripted description is
        // taken as the internal battery.
        description.insert_or_assign("Type", "InternalBattery");
        // Replaces the whole source list with this single description.
        sources->info = PowerSourcesInfo{std::vector<std::optional<PowerDescription>>{description}};
    }
    PowerSnapshot sample() {
        const auto state = collector.collect(SampleContext{});
        // A failed state is reported with its message. The default PowerSnapshot returned then
        // makes the caller's comparison fail as well.
        EXPECT_TRUE(state.value()) << (state.failure() ? state.failure()->message() : "");
        return state.value() ? *state.value() : PowerSnapshot{};
    }
};

TEST(PowerCollectorTest, AChargedLaptopOnBattery) {
    Scripted s;
    s.battery({{"Current Capacity", 87}, {"Max Capacity", 100}, {"Is Charging", false}, {"Is Charged", false},
               {"Power Source State", "Battery Power"}, {"Time to Empty", 125}, {"Time to Full Charge", 0},
               {"BatteryHealth", "Good"}});
    s.registry->properties = PowerDescription{
        {"BatteryInstalled", true},       {"DesignCapacity", 5000},      {"AppleRawMaxCapacity", 4600},
        {"AppleRawCurrentCapacity", 4002}, {"CycleCount", 123},           {"Voltage", 12500},
        {"Amperage", int64_t{-1500}},     {"Temperature", 3050},         {"PermanentFailureStatus", 0}};
    // An adapter of 0 watts with an empty name adds nothing: the expected snapshot leaves
    // adapterWatts and adapterName unset.
    s.sources->adapter = PowerDescription{{"Watts", 0}, {"Name", ""}};
    s.collector.start();

    PowerSnapshot expected;
    expected.hasBattery = true;
    expected.percentage = 87.0;
    expected.isPluggedIn = false;
    // Times come in minutes: 125 × 60 = 7500 s. The Time to Full Charge of 0 leaves timeToFull
    // unset.
    expected.timeToEmpty = 7500.0;
    expected.cycleCount = 123;
    // This comes from the registry, not the description: AppleRawMaxCapacity over DesignCapacity,
    // 4600 / 5000 = 92 %.
    expected.healthPercent = 92.0;
    expected.condition = "Normal";
    // Temperature 3050 is in hundredths of a degree and voltage 12500 is in millivolts. Watts are
    // 12.5 V times -1.5 A.
    expected.temperatureCelsius = 30.5;
    expected.voltage = 12.5;
    expected.amperage = -1500.0;
    expected.batteryWatts = -18.75;
    expected.designCapacitymAh = 5000;
    expected.maxCapacitymAh = 4600;
    expected.currentCapacitymAh = 4002;
    EXPECT_EQ(s.sample(), expected);
}

// The description's Current and Max Capacity are used only when they are numbers and Max is above
// 0. Otherwise the registry's raw counts give the charge, 3000 / 4000 = 75 %. Both sources are
// held at 100 %, and a raw maximum of 0 or a missing raw current gives no charge.
TEST(PowerCollectorTest, ChargeFromTheDescriptionElseTheRegistry) {
    struct Case {
        const char* name;
        PowerDescription description;
        PowerDescription registry;
        std::optional<double> percentage;
    };
    const PowerDescription raw{{"AppleRawCurrentCapacity", 3000}, {"AppleRawMaxCapacity", 4000}};
    const Case cases[] = {
        {"description", {{"Current Capacity", 87}, {"Max Capacity", 100}}, raw, 87.0},
        {"description maximum 0", {{"Current Capacity", 87}, {"Max Capacity", 0}}, raw, 75.0},
        {"description without maximum", {{"Current Capacity", 87}}, raw, 75.0},
        {"capacities as text", {{"Current Capacity", "87"}, {"Max Capacity", "100"}}, raw, 75.0},
        {"above 100 is 100", {{"Current Capacity", 105}, {"Max Capacity", 100}}, raw, 100.0},
        {"raw above 100 is 100", {}, {{"AppleRawCurrentCapacity", 4100}, {"AppleRawMaxCapacity", 4000}}, 100.0},
        {"raw maximum 0", {}, {{"AppleRawCurrentCapacity", 10}, {"AppleRawMaxCapacity", 0}}, std::nullopt},
        {"raw current missing", {}, {{"AppleRawMaxCapacity", 4000}}, std::nullopt},
    };
    for (const auto& c : cases) {
        Scripted s;
        s.battery(c.description);
        s.registry->properties = c.registry;
        EXPECT_EQ(s.sample().percentage, c.percentage) << c.name;
    }
}

// Times are minutes turned into seconds (45 × 60 = 2700). Time to full shows only while charging,
// and a time to empty of -1 or 0 gives none. Charging counts as held back only on AC power with
// neither charging nor charged set.
TEST(PowerCollectorTest, StatesAndTimes) {
    struct Case {
        const char* name;
        PowerDescription description;
        PowerDescription registry;
        // Each case brings its own assertions, and SCOPED_TRACE below names the case in any
        // failure they raise.
        std::function<void(const PowerSnapshot&)> check;
    };
    const Case cases[] = {
        {"time to full while charging", {{"Is Charging", true}, {"Time to Full Charge", 45}}, {},
         [](const PowerSnapshot& p) { EXPECT_EQ(p.timeToFull, 2700.0); }},
        {"time to full while not charging", {{"Is Charging", false}, {"Time to Full Charge", 45}}, {},
         [](const PowerSnapshot& p) { EXPECT_EQ(p.timeToFull, std::nullopt); }},
        {"time to empty still estimating", {{"Time to Empty", -1}}, {},
         [](const PowerSnapshot& p) { EXPECT_EQ(p.timeToEmpty, std::nullopt); }},
        {"time to empty 0", {{"Time to Empty", 0}}, {},
         [](const PowerSnapshot& p) { EXPECT_EQ(p.timeToEmpty, std::nullopt); }},
        {"charging held back",
         {{"Is Charging", false}, {"Is Charged", false}, {"Power Source State", "AC Power"}}, {},
         [](const PowerSnapshot& p) {
             EXPECT_TRUE(p.isPluggedIn);
             EXPECT_TRUE(p.isOptimizedChargingPaused);
         }},
        {"full on AC is not held back",
         {{"Is Charging", false}, {"Is Charged", true}, {"Power Source State", "AC Power"}}, {},
         [](const PowerSnapshot& p) {
             EXPECT_TRUE(p.isFullyCharged);
             EXPECT_FALSE(p.isOptimizedChargingPaused);
         }},
        {"charging on AC is not held back",
         {{"Is Charging", true}, {"Power Source State", "AC Power"}}, {{"FullyCharged", true}},
         [](const PowerSnapshot& p) {
             EXPECT_TRUE(p.isFullyCharged);  // from the registry: the description does not say
             EXPECT_FALSE(p.isOptimizedChargingPaused);
         }},
        {"the description outranks the registry",
         {{"Is Charging", false}, {"Is Charged", false}, {"Power Source State", "Battery Power"}},
         {{"IsCharging", true}, {"FullyCharged", true}, {"ExternalConnected", true}},
         [](const PowerSnapshot& p) {
             EXPECT_FALSE(p.isCharging);
             EXPECT_FALSE(p.isFullyCharged);
             // "Battery Power" in the description wins over the registry's ExternalConnected.
             EXPECT_FALSE(p.isPluggedIn);
         }},
        {"flags of the wrong type fall back to the registry",
         {{"Is Charging", 1}, {"Power Source State", true}, {"Is Charged", "yes"}},
         {{"IsCharging", true}, {"ExternalConnected", true}, {"FullyCharged", false}},
         [](const PowerSnapshot& p) {
             // An integer 1, a boolean state and the text "yes" are not read as the description's
             // flags, so the registry's IsCharging, ExternalConnected and FullyCharged decide.
             EXPECT_TRUE(p.isCharging);
             EXPECT_TRUE(p.isPluggedIn);
             EXPECT_FALSE(p.isFullyCharged);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted s;
        s.battery(c.description);
        s.registry->properties = c.registry;
        c.check(s.sample());
    }
}

TEST(PowerCollectorTest, WithoutADescriptionTheRegistryDecides) {
    Scripted s;
    // The only description present is a UPS, not the internal battery, so every value comes from
    // the registry.
    s.sources->info = PowerSourcesInfo{std::vector<std::optional<PowerDescription>>{
        std::nullopt, PowerDescription{{"Type", "UPS"}, {"Current Capacity", 50}}}};
    s.registry->properties = PowerDescription{{"BatteryInstalled", true},     {"IsCharging", true},
                                              {"ExternalConnected", true},    {"FullyCharged", false},
                                              {"AppleRawCurrentCapacity", 1}, {"AppleRawMaxCapacity", 4}};
    const auto p = s.sample();
    EXPECT_TRUE(p.hasBattery);
    EXPECT_TRUE(p.isCharging);
    EXPECT_TRUE(p.isPluggedIn);
    // The raw counts 1 / 4 give 25 %.
    EXPECT_EQ(p.percentage, 25.0);
    // Without a description there is no time to full, even while the registry says charging.
    EXPECT_EQ(p.timeToFull, std::nullopt);
    EXPECT_FALSE(p.isOptimizedChargingPaused);

    // An empty description has no keys at all.
    s.battery({});
    // The Type set by battery() is its only key, so the registry's 25 % still stands.
    EXPECT_EQ(s.sample().percentage, 25.0);
}

// Voltage comes in millivolts and current in milliamps, cut to whole milliamps (-812.7 gives
// -812). Watts need both: 12.5 V × -1.5 A = -18.75 W, and a voltage of 0 gives neither voltage nor
// watts. Temperature in hundredths of a degree is kept only strictly between -40 and 100 °C, so
// 10000 and -4000 are dropped while -3999 gives -39.99.
TEST(PowerCollectorTest, ElectricalReadings) {
    struct Case {
        const char* name;
        PowerDescription registry;
        std::optional<double> voltage, amperage, watts, celsius;
    };
    const Case cases[] = {
        {"discharging", {{"Voltage", 12500}, {"Amperage", int64_t{-1500}}}, 12.5, -1500.0, -18.75, std::nullopt},
        {"charging", {{"Voltage", 12000}, {"Amperage", 2500}}, 12.0, 2500.0, 30.0, std::nullopt},
        {"idle current 0", {{"Voltage", 12000}, {"Amperage", 0}}, 12.0, 0.0, 0.0, std::nullopt},
        {"no voltage", {{"Voltage", 0}, {"Amperage", -800}}, std::nullopt, -800.0, std::nullopt, std::nullopt},
        {"current as a real number", {{"Amperage", -812.7}}, std::nullopt, -812.0, std::nullopt, std::nullopt},
        {"temperature", {{"Temperature", 3050}}, std::nullopt, std::nullopt, std::nullopt, 30.5},
        {"temperature 100 °C", {{"Temperature", 10000}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"temperature -40 °C", {{"Temperature", -4000}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"temperature just above -40 °C", {{"Temperature", -3999}}, std::nullopt, std::nullopt, std::nullopt, -39.99},
        {"values of the wrong type", {{"Voltage", "12500"}, {"Amperage", true}, {"Temperature", "hot"}}, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Scripted s;
        // The description is fixed, so only the registry differs between cases.
        s.battery({{"Current Capacity", 50}, {"Max Capacity", 100}});
        s.registry->properties = c.registry;
        const auto p = s.sample();
        EXPECT_EQ(p.voltage, c.voltage) << c.name;
        EXPECT_EQ(p.amperage, c.amperage) << c.name;
        EXPECT_EQ(p.batteryWatts, c.watts) << c.name;
        EXPECT_EQ(p.temperatureCelsius, c.celsius) << c.name;
    }
}

// Health is AppleRawMaxCapacity over DesignCapacity with no cap at 100, so 5200 / 5000 = 104 %. A
// design of 0 drops both health and design, while a missing or zero raw maximum drops only health.
TEST(PowerCollectorTest, HealthAndCapacities) {
    struct Case {
        const char* name;
        PowerDescription registry;
        std::optional<double> health;
        std::optional<int64_t> design;
    };
    const Case cases[] = {
        {"worn", {{"DesignCapacity", 5000}, {"AppleRawMaxCapacity", 4386}}, 87.72, 5000},
        {"new, above design", {{"DesignCapacity", 5000}, {"AppleRawMaxCapacity", 5200}}, 104.0, 5000},
        {"design 0", {{"DesignCapacity", 0}, {"AppleRawMaxCapacity", 5200}}, std::nullopt, std::nullopt},
        {"raw maximum 0", {{"DesignCapacity", 5000}, {"AppleRawMaxCapacity", 0}}, std::nullopt, 5000},
        {"no raw maximum", {{"DesignCapacity", 5000}}, std::nullopt, 5000},
    };
    for (const auto& c : cases) {
        Scripted s;
        s.battery({});
        s.registry->properties = c.registry;
        const auto p = s.sample();
        ASSERT_EQ(p.healthPercent.has_value(), c.health.has_value()) << c.name;
        if (c.health) {
            // Quotients such as 4386 / 5000 are not exact in binary, hence a near-equality check.
            EXPECT_DOUBLE_EQ(*p.healthPercent, *c.health) << c.name;
        }
        EXPECT_EQ(p.designCapacitymAh, c.design) << c.name;
    }
}

// The design capacity is cached once found and kept until stop, so a later change in the registry
// shows only after stop. 5000 stays through the second sample, and 6000 appears once stop has
// cleared the cache.
TEST(PowerCollectorTest, TheDesignCapacityIsReadOncePerStart) {
    Scripted s;
    s.battery({});
    s.registry->properties = PowerDescription{{"AppleRawMaxCapacity", 4500}};
    s.collector.start();
    // Not there at start: read again by the first sample that finds it.
    s.registry->properties->insert_or_assign("DesignCapacity", 5000);
    EXPECT_EQ(s.sample().designCapacitymAh, 5000);
    s.registry->properties->insert_or_assign("DesignCapacity", 6000);
    EXPECT_EQ(s.sample().designCapacitymAh, 5000);
    s.collector.stop();
    EXPECT_EQ(s.sample().designCapacitymAh, 6000);
}

// The description's BatteryHealthCondition wins when it is not empty, even over a permanent
// failure. Next comes a nonzero PermanentFailureStatus. Then BatteryHealth decides: Good gives
// Normal, Fair and Poor give Service Recommended, and any other word or none gives no condition.
TEST(PowerCollectorTest, Condition) {
    struct Case {
        const char* name;
        PowerDescription description;
        PowerDescription registry;
        std::optional<std::string> condition;
    };
    const Case cases[] = {
        {"the system's own words", {{"BatteryHealthCondition", "Check Battery"}, {"BatteryHealth", "Good"}},
         {{"PermanentFailureStatus", 1}}, "Check Battery"},
        {"empty words say nothing", {{"BatteryHealthCondition", ""}, {"BatteryHealth", "Good"}}, {}, "Normal"},
        {"permanent failure outranks health", {{"BatteryHealth", "Good"}}, {{"PermanentFailureStatus", 4}},
         "Permanent Battery Failure"},
        {"no failure", {{"BatteryHealth", "Good"}}, {{"PermanentFailureStatus", 0}}, "Normal"},
        {"fair", {{"BatteryHealth", "Fair"}}, {}, "Service Recommended"},
        {"poor", {{"BatteryHealth", "Poor"}}, {}, "Service Recommended"},
        {"unknown health", {{"BatteryHealth", "Check"}}, {}, std::nullopt},
        {"nothing known", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        Scripted s;
        s.battery(c.description);
        s.registry->properties = c.registry;
        EXPECT_EQ(s.sample().condition, c.condition) << c.name;
    }
}

TEST(PowerCollectorTest, Adapter) {
    struct Case {
        const char* name;
        std::optional<PowerDescription> details;
        std::optional<int64_t> watts;
        std::optional<std::string> adapterName;
    };
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt, std::nullopt},
        {"rated", PowerDescription{{"Watts", 96}, {"Name", "96W USB-C Power Adapter"}}, 96, "96W USB-C Power Adapter"},
        {"real watts", PowerDescription{{"Watts", 65.7}}, 65, std::nullopt},
        {"watts below 1", PowerDescription{{"Watts", 0.5}}, std::nullopt, std::nullopt},
        {"watts as text", PowerDescription{{"Watts", "60"}}, std::nullopt, std::nullopt},
        {"name from the description",
         PowerDescription{{"Name", ""}, {"Description", "pd charger"}, {"Manufacturer", "Acme"}}, std::nullopt,
         "pd charger"},
        {"name from the maker", PowerDescription{{"Name", 7}, {"Manufacturer", "Acme"}}, std::nullopt, "Acme"},
        {"name with controls", PowerDescription{{"Name", "65W\x1B[2J\n\xFF"}}, std::nullopt,
         "65W\xEF\xBF\xBD[2J\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        Scripted s;
        // A nullopt here means no adapter at all.
        s.sources->adapter = c.details;
        const auto p = s.sample();
        EXPECT_EQ(p.adapterWatts, c.watts) << c.name;
        EXPECT_EQ(p.adapterName, c.adapterName) << c.name;
    }
}

// With no battery service, the machine has no battery and counts as plugged in. The adapter's
// watts and the low-power flag still come through.
TEST(PowerCollectorTest, ADesktopWithoutBattery) {
    Scripted s;
    s.registry->properties.reset();  // no battery service at all
    s.sources->adapter = PowerDescription{{"Watts", 150}};
    s.lowPower->enabled = true;
    const auto p = s.sample();
    PowerSnapshot expected;
    expected.hasBattery = false;
    expected.isPluggedIn = true;
    expected.isLowPowerMode = true;
    expected.adapterWatts = 150;
    EXPECT_EQ(p, expected);

    // A battery service that says no battery is installed.
    Scripted t;
    // BatteryInstalled false outweighs the rest of the registry, so its cycle count is dropped
    // too.
    t.registry->properties = PowerDescription{{"BatteryInstalled", false}, {"CycleCount", 3}};
    EXPECT_FALSE(t.sample().hasBattery);
    EXPECT_EQ(t.sample().cycleCount, std::nullopt);
}

// The description alone yields the battery, the charge and the charging flag. Fields only the
// registry can give, such as cycles and voltage, stay empty.
TEST(PowerCollectorTest, WithoutABatteryServiceTheDescriptionStillServes) {
    Scripted s;
    s.registry->properties.reset();
    s.battery({{"Current Capacity", 40}, {"Max Capacity", 100}, {"Is Charging", true},
               {"Power Source State", "AC Power"}});
    const auto p = s.sample();
    EXPECT_TRUE(p.hasBattery);
    EXPECT_EQ(p.percentage, 40.0);
    EXPECT_TRUE(p.isCharging);
    EXPECT_EQ(p.cycleCount, std::nullopt);
    EXPECT_EQ(p.voltage, std::nullopt);
}

TEST(PowerCollectorTest, FailuresOfThePowerSourcesSnapshot) {
    Scripted s;
    // With no info at all, the failure reads as a missing power supply class, the same words the
    // Linux fixture test expects.
    s.sources->info.reset();
    auto state = s.collector.collect(SampleContext{});
    ASSERT_TRUE(state.failure());
    EXPECT_EQ(*state.failure(), MetricFailure::failed("/sys/class/power_supply is missing"));

    // An info whose list is absent fails with a listing message instead.
    s.sources->info = PowerSourcesInfo{std::nullopt};
    state = s.collector.collect(SampleContext{});
    ASSERT_TRUE(state.failure());
    EXPECT_EQ(*state.failure(), MetricFailure::failed("the power supplies could not be listed"));
}

// The registry's lookup, release and outstanding counters follow the service. A collection before
// start looks it up once and keeps it across samples, start replaces it, stop releases it, and a
// second stop releases nothing.
TEST(PowerCollectorTest, TheBatteryServiceIsHeldFromStartToStop) {
    Scripted s;
    EXPECT_EQ(s.collector.identifier(), CollectorID::power);
    EXPECT_EQ(s.collector.preferredInterval(), 5.0);
    s.collector.stop();  // harmless before a start
    EXPECT_EQ(s.registry->releases, 0);

    s.sample();  // a collection without a start looks the service up
    s.sample();
    EXPECT_EQ(s.registry->lookups, 1);
    EXPECT_EQ(s.registry->outstanding, 1);

    s.collector.start();  // a new lookup releases the old service first
    EXPECT_EQ(s.registry->lookups, 2);
    EXPECT_EQ(s.registry->outstanding, 1);

    s.collector.stop();
    EXPECT_EQ(s.registry->outstanding, 0);
    s.collector.stop();
    // Two releases: the one start made when it replaced the service, and the first stop. The
    // second stop found nothing held.
    EXPECT_EQ(s.registry->releases, 2);

    s.sample();
    // After stop, a collection looks the service up again.
    EXPECT_EQ(s.registry->lookups, 3);
}

TEST(PowerCollectorTest, DestructionReleasesTheService) {
    auto* registry = new FakeBatteryRegistry;
    // Declared outside the block so that the reference captured by onRelease outlives the
    // collector.
    int releases = 0;
    registry->onRelease = [&releases] { ++releases; };
    {
        PowerCollector collector{std::make_unique<FakePowerSources>(), std::unique_ptr<BatteryRegistry>(registry),
                                 std::make_unique<FakeLowPowerMode>()};
        collector.start();
        EXPECT_EQ(releases, 0);
    }
    // Leaving the block destroys the started collector, which releases the service without a stop.
    EXPECT_EQ(releases, 1);
}

}  // namespace
}  // namespace corvane
