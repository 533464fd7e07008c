/*
 * Drives ThermalCollector over a fake sensor client, whose key table the tests script, and over a
 * fake pressure source. The tests check how discovery at start chooses, caps, sorts and names
 * temperature keys, how fans are counted and read, which reason explains an empty sensor list, and
 * how pressure states map. Scripted hands both fakes to the collector but keeps raw pointers, so a
 * test can change the table, result byte or open status between start and sample. Each sample
 * reads only the keys chosen at start, and stop or destruction closes the connection.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Collectors/ThermalCollector.h"
#include "CorvaneKit/Platform/Fake/FakeSMCUserClient.h"
#include "CorvaneKit/Platform/Fake/FakeThermalPressureSource.h"

namespace corvane {
namespace {

// A collector over a scripted controller; the test keeps pointers to script it.
struct Scripted {
    // These raw pointers stay valid for as long as collector lives, because collector takes
    // ownership of both objects; nothing else may delete them.
    FakeSMCUserClient* smc = new FakeSMCUserClient;
    FakeThermalPressureSource* pressure = new FakeThermalPressureSource;
    // Declared after smc and pressure, so both are built before the collector receives them.
    ThermalCollector collector{std::unique_ptr<SMCUserClient>(smc), std::unique_ptr<ThermalPressureSource>(pressure)};

    // A later call with the same key replaces the reading; the reason cases rely on this to
    // override TC0P and TG0P.
    void temperature(const std::string& key, float celsius) { smc->table.addFloat(key, celsius); }
    // The fan count, stored under FNum as a one-byte ui8 value.
    void fans(uint8_t count) { smc->table.addValue("FNum", "ui8 ", 1, {count}); }
    ThermalSnapshot sample() {
        const auto state = collector.collect(SampleContext{});
        EXPECT_TRUE(state.value());
        return state.value() ? *state.value() : ThermalSnapshot{};
    }
    // addKeyCount must follow every key the test adds: keys added after it stay invisible until it
    // is called again and the collector is restarted.
    ThermalSnapshot startAndSample() {
        smc->table.addKeyCount();
        collector.start();
        return sample();
    }
};

// Sensor ids in snapshot order.
std::vector<std::string> ids(const ThermalSnapshot& s) {
    std::vector<std::string> result;
    for (const auto& sensor : s.sensors) result.push_back(sensor.id);
    return result;
}
// Display names in snapshot order.
std::vector<std::string> names(const ThermalSnapshot& s) {
    std::vector<std::string> result;
    for (const auto& sensor : s.sensors) result.push_back(sensor.name);
    return result;
}

// evenlySampled keeps cap of n items at the rounded positions k(n−1)/(cap−1), so the first and
// last are always kept. For n = 6 and cap 3 the step is 2.5, giving positions 0, 3 and 5. A cap of
// 1 keeps the upper middle item, a cap of n or more keeps everything, and a cap of 0 or less keeps
// nothing.
TEST(ThermalCollectorTest, EvenSampling) {
    const std::vector<std::string> nine{"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    struct Case {
        std::vector<std::string> texts;
        int cap;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {nine, 7, {"a", "b", "d", "e", "f", "h", "i"}},  // step 8/6: 0, 1.33, 2.67, 4, 5.33, 6.67, 8
        {nine, 2, {"a", "i"}},
        {nine, 3, {"a", "e", "i"}},
        {nine, 9, nine},
        {nine, 12, nine},
        {nine, 0, {}},
        {nine, -1, {}},
        {{"a", "b", "c", "d"}, 1, {"c"}},  // the upper middle
        {{"a", "b", "c"}, 1, {"b"}},
        {{"a", "b", "c", "d", "e", "f"}, 3, {"a", "d", "f"}},  // 2.5 rounds away from zero
        {{}, 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThermalCollector::evenlySampled(c.texts, c.cap), c.kept) << c.texts.size() << " cap " << c.cap;
}

// The nine keys are cut as in EvenSampling to positions 0, 1, 3, 4, 5, 7 and 8, and the kept keys
// are then named dies 1 to 7 in order. cpuCelsius is the mean of the kept readings only: 308 / 7 =
// 44.
TEST(ThermalCollectorTest, NineProcessorKeysAreCutToSevenAndNumbered) {
    Scripted s;
    for (int i = 0; i < 9; ++i) s.temperature("Tp0" + std::to_string(i), 40.0f + static_cast<float>(i));
    const auto snapshot = s.startAndSample();
    EXPECT_EQ(ids(snapshot), (std::vector<std::string>{"Tp00", "Tp01", "Tp03", "Tp04", "Tp05", "Tp07", "Tp08"}));
    EXPECT_EQ(names(snapshot), (std::vector<std::string>{"CPU die 1", "CPU die 2", "CPU die 3", "CPU die 4",
                                                         "CPU die 5", "CPU die 6", "CPU die 7"}));
    EXPECT_EQ(snapshot.cpuCelsius, (40.0 + 41 + 43 + 44 + 45 + 47 + 48) / 7);
    EXPECT_EQ(snapshot.gpuCelsius, std::nullopt);
    EXPECT_EQ(snapshot.sensorsUnavailableReason, std::nullopt);
}

// Each category has its own cap, applied with evenlySampled: battery 1, GPU 2. The four battery
// keys keep TB2T, the upper middle; the three GPU keys keep TG0P and Tg1f; of the two storage keys
// TH0b is kept. Keys that match no category, and non-temperature keys, are dropped.
TEST(ThermalCollectorTest, CategoriesCapsNamesAndOrder) {
    Scripted s;
    for (const char* key : {"TB0T", "TB1T", "TB2T", "TB3T"}) s.temperature(key, 30.0f);  // battery: cap 1
    s.temperature("TA0P", 25.0f);   // ambient only by the exact table
    s.temperature("Ts0S", 27.0f);
    s.temperature("TC0P", 50.0f);   // sorts before the lower-case prefixes
    s.temperature("Te05", 52.0f);
    s.temperature("TG0P", 60.0f);
    s.temperature("Tg0f", 62.0f);
    s.temperature("Tg1f", 64.0f);   // gpu: cap 2 keeps the first and the last
    s.temperature("TM0P", 35.0f);
    s.temperature("TH0a", 33.0f);
    s.temperature("TH0b", 34.0f);
    s.temperature("TW0P", 45.0f);   // begins with T, matches nothing
    s.temperature("TN0P", 45.0f);
    s.temperature("VD0R", 12.0f);   // not a temperature
    const auto snapshot = s.startAndSample();

    // Sensors are grouped by category, in the order ambient, battery, CPU, GPU, memory, storage;
    // within a category, keys sort by byte value.
    EXPECT_EQ(ids(snapshot), (std::vector<std::string>{"TA0P", "Ts0S", "TB2T", "TC0P", "Te05", "TG0P", "Tg1f", "TM0P",
                                                       "TH0b"}));
    // A sensor alone in its category is named without a number.
    EXPECT_EQ(names(snapshot), (std::vector<std::string>{"Enclosure 1", "Enclosure 2", "Battery", "CPU die 1",
                                                         "CPU die 2", "GPU die 1", "GPU die 2", "Memory", "Storage"}));
    EXPECT_EQ(snapshot.sensors[2].category, SensorCategory::battery);
    EXPECT_EQ(snapshot.sensors[7].category, SensorCategory::memory);
    EXPECT_EQ(snapshot.sensors[8].category, SensorCategory::storage);
    // The CPU mean is (50 + 52) / 2 = 51 and the GPU mean is (60 + 64) / 2 = 62; the dropped Tg0f
    // plays no part in it.
    EXPECT_EQ(snapshot.cpuCelsius, 51.0);
    EXPECT_EQ(snapshot.gpuCelsius, 62.0);
}

// Numbers follow each key's place among the keys of its category, so Tp03 is still die 4 after
// Tp01 and Tp02 are dropped. Tp04 passes discovery, but it is absent from the names, and the
// remaining sensors mean no reason is given.
TEST(ThermalCollectorTest, AKeyWithoutUsableInformationLeavesAGapInTheNumbering) {
    Scripted s;
    s.temperature("Tp00", 40.0f);
    s.smc->table.addValue("Tp01", "flt ", 0, {});    // key information refused (size 0)
    s.smc->table.addValue("Tp02", "ch8*", 3, {});    // a size nothing decodes
    s.temperature("Tp03", 42.0f);
    s.smc->table.addValue("Tp04", "fpe2", 2, {0x01});  // kept: only the size is checked here
    const auto snapshot = s.startAndSample();
    EXPECT_EQ(names(snapshot), (std::vector<std::string>{"CPU die 1", "CPU die 4"}));
    EXPECT_EQ(snapshot.sensorsUnavailableReason, std::nullopt);
}

// Both limits are inclusive: 1.0 and 130.0 are kept, while 0.5, −5 and 130.5 are dropped. TG0P at
// 50 keeps the list non-empty, so no reason appears, and cpuCelsius is unset whenever the only CPU
// sensor is dropped.
TEST(ThermalCollectorTest, ReadingsOutsideOneToOneHundredThirtyAreDropped) {
    struct Case {
        float celsius;
        bool kept;
    };
    const Case cases[] = {{130.0f, true}, {130.5f, false}, {1.0f, true}, {0.5f, false}, {-5.0f, false}, {72.25f, true}};
    for (const auto& c : cases) {
        Scripted s;
        s.temperature("TC0P", c.celsius);
        s.temperature("TG0P", 50.0f);
        const auto snapshot = s.startAndSample();
        EXPECT_EQ(snapshot.sensors.size(), c.kept ? 2u : 1u) << c.celsius;
        EXPECT_EQ(snapshot.cpuCelsius, c.kept ? std::optional<double>(c.celsius) : std::nullopt) << c.celsius;
        EXPECT_EQ(snapshot.sensorsUnavailableReason, std::nullopt);
    }
}

// Fans are named by index plus one. A zero minimum and an out-of-range maximum both come out as
// nullopt, and a fan whose speed is out of range is left out of that sample only.
TEST(ThermalCollectorTest, Fans) {
    Scripted s;
    s.fans(3);
    s.smc->table.addFloat("F0Ac", 1850.0f);
    s.smc->table.addFloat("F0Mn", 1200.0f);
    s.smc->table.addFloat("F0Mx", 6000.0f);
    s.smc->table.addFloat("F1Ac", 0.0f);  // stopped: still reported
    s.smc->table.addFloat("F1Mn", 0.0f);  // a minimum of 0 is no minimum
    s.smc->table.addFloat("F1Mx", 60000.0f);
    s.smc->table.addFloat("F2Ac", 60000.0f);  // out of range this sample
    const auto snapshot = s.startAndSample();
    ASSERT_EQ(snapshot.fans.size(), 2u);
    EXPECT_EQ(snapshot.fans[0], (FanInfo{0, "Fan 1", 1850.0, 1200.0, 6000.0}));
    EXPECT_EQ(snapshot.fans[1], (FanInfo{1, "Fan 2", 0.0, std::nullopt, std::nullopt}));
    // Fans alone: the temperatures are explained.
    EXPECT_EQ(snapshot.sensorsUnavailableReason, "no recognised temperature sensors under /sys/class/hwmon");

    // The third fan was discovered; once it reads in range it is back.
    s.smc->table.addFloat("F2Ac", 2100.0f);
    // No restart happens here: fan index 2 was kept at start, so its new in-range reading appears
    // on the next sample.
    EXPECT_EQ(s.sample().fans.size(), 3u);
}

// Each case adds speed keys F0Ac to F9Ac, so only the decoded count limits the fans: a count of 12
// is cut to 10, the two-byte ui16 count gives 2, and a count whose size does not match its type
// gives none.
TEST(ThermalCollectorTest, FanCountLimits) {
    struct Case {
        SMCKeyTable::Bytes count;
        const char* type;
        uint32_t size;
        size_t fans;
    };
    const Case cases[] = {
        {{12}, "ui8 ", 1, 10},       // only indexes 0 to 9 have a four-character key
        {{0}, "ui8 ", 1, 0},
        {{0x00, 0x02}, "ui16", 2, 2},
        {{0x00, 0x02}, "ui16", 4, 0},  // the count itself cannot be decoded
    };
    for (const auto& c : cases) {
        Scripted s;
        s.smc->table.addValue("FNum", c.type, c.size, c.count);
        for (int i = 0; i < 10; ++i) s.smc->table.addFloat("F" + std::to_string(i) + "Ac", 1000.0f);
        EXPECT_EQ(s.startAndSample().fans.size(), c.fans) << c.type << " " << int(c.count[0]);
    }

    // Fan 0 has no speed key and is skipped, yet the remaining fan keeps its index-based name.
    Scripted s;
    s.fans(2);
    s.smc->table.addFloat("F1Ac", 1000.0f);  // fan 0 has no speed key
    const auto snapshot = s.startAndSample();
    ASSERT_EQ(snapshot.fans.size(), 1u);
    EXPECT_EQ(snapshot.fans[0].name, "Fan 2");
}

// No state at all (nothing measures it) is no pressure, with the reason; any
// state is a pressure and no reason.
TEST(ThermalCollectorTest, ThermalPressure) {
    // States 0 to 3 map to nominal, fair, serious and critical, and any other state, such as 4 or
    // −1, maps to nominal. Only a missing state leaves the pressure unset and gives the zone
    // reason.
    const std::string noZone = "no readable thermal zone under /sys/class/thermal";
    struct Case {
        std::optional<int64_t> state;
        std::optional<ThermalPressure> pressure;
    };
    const Case cases[] = {{0, ThermalPressure::nominal},  {1, ThermalPressure::fair},
                          {2, ThermalPressure::serious},  {3, ThermalPressure::critical},
                          {4, ThermalPressure::nominal},  {-1, ThermalPressure::nominal},
                          {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state ? std::to_string(*c.state) : "no state");
        // Pressure comes from the pressure source alone, so it is read even when the sensor client
        // was never started.
        for (const bool started : {false, true}) {  // also without a controller
            Scripted s;
            s.pressure->state = c.state;
            const ThermalSnapshot snapshot = started ? s.startAndSample() : s.sample();
            EXPECT_EQ(snapshot.pressure, c.pressure);
            EXPECT_EQ(snapshot.pressureUnavailableReason, c.pressure ? std::nullopt : std::optional(noZone));
        }
    }
}

// Every case begins with two valid sensors and a key count, then applies its script before start,
// so the script shapes what discovery finds.
TEST(ThermalCollectorTest, ReasonsWhenNothingCanBeRead) {
    struct Case {
        const char* name;
        std::function<void(Scripted&)> script;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"no controller", [](Scripted& s) { s.smc->hasService = false; },
         "no temperature sensors or fans under /sys/class/hwmon"},
        {"connection refused", [](Scripted& s) { s.smc->openStatus = static_cast<int32_t>(0xE00002E2u); },
         "the hwmon sensors could not be opened (0xe00002e2)"},
        {"key directory unreadable", [](Scripted& s) { s.smc->table.remove("#KEY"); }, "hwmon sensor list unreadable"},
        {"no recognised key",
         [](Scripted& s) {
             s.smc->table.remove("TC0P");
             s.smc->table.remove("TG0P");
             s.temperature("TW0P", 50.0f);
             // The key count is written again so the directory reflects the removals and the added
             // key.
             s.smc->table.addKeyCount();
         },
         "no recognised temperature sensors under /sys/class/hwmon"},
        {"some sensors out of range", [](Scripted& s) { s.temperature("TC0P", 0.0f); }, std::nullopt},
        {"all out of range",
         [](Scripted& s) {
             s.temperature("TC0P", 0.0f);
             s.temperature("TG0P", 140.0f);
         },
         "every sensor reads outside 1–130 °C"},
        {"a type that decodes nothing", [](Scripted& s) { s.smc->table.addValue("TC0P", "fpe2", 2, {}); },
         std::nullopt},
    };
    // A non-zero open status appears in the reason in lower-case hexadecimal, while a type whose
    // bytes decode nothing leaves TG0P to keep the list explained.
    for (const auto& c : cases) {
        Scripted s;
        s.temperature("TC0P", 50.0f);
        s.temperature("TG0P", 55.0f);
        s.smc->table.addKeyCount();
        c.script(s);
        s.collector.start();
        EXPECT_EQ(s.sample().sensorsUnavailableReason, c.reason) << c.name;
    }
}

// Setting resultByte makes the fake report failure on every read, so each kept sensor fails and
// the snapshot gives the "stopped answering" reason instead of "out of range".
TEST(ThermalCollectorTest, ReadsThatStopAnsweringAreCounted) {
    Scripted s;
    s.temperature("TC0P", 50.0f);
    s.temperature("TG0P", 55.0f);
    s.startAndSample();
    s.smc->resultByte = 0x84;
    auto snapshot = s.sample();
    EXPECT_TRUE(snapshot.sensors.empty());
    EXPECT_EQ(snapshot.sensorsUnavailableReason, "the hwmon sensors stopped answering reads");

    // One failed read among readings that are all out of range still counts as failure.
    s.smc->resultByte.reset();
    // TG0P leaves the table but stays among the keys chosen at start, so its read fails while TC0P
    // reads out of range; the failure takes precedence in the reason.
    s.smc->table.addValue("TC0P", "sp78", 2, {0x00, 0x80});  // 0.5 °C
    s.smc->table.remove("TG0P");
    snapshot = s.sample();
    EXPECT_EQ(snapshot.sensorsUnavailableReason, "the hwmon sensors stopped answering reads");
}

// Sampling before start performs no lookup and returns only the "not open" reason. stop closes the
// connection once, and the next snapshot is the default one with that reason alone.
TEST(ThermalCollectorTest, NeverStartedOrStoppedIsNotOpen) {
    Scripted s;
    s.temperature("TC0P", 50.0f);
    s.fans(1);
    s.smc->table.addFloat("F0Ac", 1000.0f);
    s.smc->table.addKeyCount();
    auto snapshot = s.sample();
    EXPECT_EQ(snapshot.sensorsUnavailableReason, "sensors not open");
    EXPECT_TRUE(snapshot.sensors.empty());
    EXPECT_EQ(s.smc->lookups, 0);  // collecting alone opens nothing

    s.collector.start();
    snapshot = s.sample();
    EXPECT_EQ(snapshot.sensors.size(), 1u);
    EXPECT_EQ(snapshot.fans.size(), 1u);

    s.collector.stop();
    EXPECT_EQ(s.smc->closes, 1);
    snapshot = s.sample();
    EXPECT_EQ(snapshot, (ThermalSnapshot{.sensorsUnavailableReason = "sensors not open"}));

    // A failed opening is forgotten on stop as well.
    s.smc->hasService = false;
    // After a failed open, the failure's reason holds only until stop; stop resets it to "not
    // open".
    s.collector.start();
    EXPECT_EQ(s.sample().sensorsUnavailableReason, "no temperature sensors or fans under /sys/class/hwmon");
    s.collector.stop();
    EXPECT_EQ(s.sample().sensorsUnavailableReason, "sensors not open");
}

// Twenty CPU keys are cut to 7 at start. Each later sample makes one exchange per kept sensor and
// one per fan, 7 + 2 = 9, with no discovery traffic.
TEST(ThermalCollectorTest, DiscoveryRunsOncePerStartAndASampleReadsOnlyTheChosenKeys) {
    Scripted s;
    for (int i = 0; i < 20; ++i) s.temperature("Tp" + std::string(i < 10 ? "0" : "") + std::to_string(i), 45.0f);
    s.fans(2);
    s.smc->table.addFloat("F0Ac", 1000.0f);
    s.smc->table.addFloat("F1Ac", 1000.0f);
    s.startAndSample();

    const int before = s.smc->calls;
    const auto snapshot = s.sample();
    EXPECT_EQ(snapshot.sensors.size(), 7u);
    EXPECT_EQ(s.smc->calls - before, 7 + 2);  // one exchange per kept sensor and per fan

    // Keys added later are not seen until the next start, which closes and reopens.
    s.temperature("TG0P", 60.0f);
    s.smc->table.addKeyCount();
    EXPECT_EQ(s.sample().gpuCelsius, std::nullopt);
    // Calling start on a running collector closes the connection and reopens it, and that
    // rediscovery is what finds TG0P.
    s.collector.start();
    EXPECT_EQ(s.smc->closes, 1);
    EXPECT_EQ(s.smc->opens, 2);
    EXPECT_EQ(s.sample().gpuCelsius, 60.0);
}

// closes is declared outside the block, so the onClose callback still has a live counter when the
// collector is destroyed at the end of the block.
TEST(ThermalCollectorTest, DestructionClosesTheConnection) {
    auto* smc = new FakeSMCUserClient;
    smc->table.addKeyCount();
    int closes = 0;
    smc->onClose = [&closes] { ++closes; };
    {
        ThermalCollector collector{std::unique_ptr<SMCUserClient>(smc), std::make_unique<FakeThermalPressureSource>()};
        EXPECT_EQ(collector.identifier(), CollectorID::thermal);
        EXPECT_EQ(collector.preferredInterval(), 3.0);
        collector.start();
        EXPECT_EQ(closes, 0);
    }
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace corvane
