// The thermal collector over its Linux backends, reading fixture trees of
// /sys/class/hwmon and /sys/class/thermal, and once over this machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "CorvaneKit/Collectors/ThermalCollector.h"
#include "CorvaneKit/Platform/Linux/LinuxSMCUserClient.h"
#include "CorvaneKit/Platform/Linux/LinuxThermalPressureSource.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

// Root of the laptop fixture tree, under the directory the build defines as CORVANE_TEST_FIXTURES;
// ALaptop reads it in place, and the change cases copy it first so the fixture itself is never
// edited.
const std::string kLaptop = std::string(CORVANE_TEST_FIXTURES) + "/thermal/laptop";

// The sensor client and the pressure source both read the same FileTree root, so every /sys path
// resolves inside the fixture or scratch directory instead of the machine's sysfs.
std::unique_ptr<ThermalCollector> collectorAt(const std::string& root) {
    return std::make_unique<ThermalCollector>(std::make_unique<LinuxSMCUserClient>(FileTree(root)),
                                              std::make_unique<LinuxThermalPressureSource>(FileTree(root)));
}

// The collector is expected to yield a snapshot on every call and to report problems through the
// snapshot's reason fields; a missing value fails the test, and an empty snapshot is returned so
// the caller's checks still run.
ThermalSnapshot sample(ThermalCollector& collector) {
    const auto state = collector.collect(SampleContext{});
    EXPECT_TRUE(state.value());  // never a failure
    return state.value() ? *state.value() : ThermalSnapshot{};
}

// Gives a case its own copy of the laptop tree, so files can be rewritten or removed after start
// without touching the shared fixture.
void copyLaptop(const testing::ScratchTree& tree) {
    std::filesystem::copy(kLaptop, tree.root(), std::filesystem::copy_options::recursive);
}

// The whole snapshot is compared with ==, so the order of sensors, their names and categories, and
// every optional fan limit must match exactly.
TEST(ThermalCollectorFixtureTest, ALaptop) {
    auto collector = collectorAt(kLaptop);
    // start must come before collect; a collector that was never started reports "sensors not
    // open" instead of readings.
    collector->start();
    ThermalSnapshot expected;
    expected.pressure = ThermalPressure::fair;  // the package zone reached its fan trip
    expected.sensors = {
        {"TA0P", "Enclosure", SensorCategory::ambient, 45.0},  {"TB00", "Battery", SensorCategory::battery, 30.5},
        {"TC0P", "CPU die 1", SensorCategory::cpu, 62.0},      {"Tp00", "CPU die 2", SensorCategory::cpu, 58.0},
        {"Tp01", "CPU die 3", SensorCategory::cpu, 60.0},      {"Tp02", "CPU die 4", SensorCategory::cpu, 64.0},
        {"Tp03", "CPU die 5", SensorCategory::cpu, 66.0},      {"Tg00", "GPU die", SensorCategory::gpu, 50.0},
        {"TH00", "Storage", SensorCategory::storage, 38.5},
    };
    // Fan 2 reads 0 and has no limits: a stopped fan is still listed, and its absent minimum and
    // maximum stay nullopt.
    expected.fans = {{0, "Fan 1", 2400.0, 1200.0, 5200.0}, {1, "Fan 2", 0.0, std::nullopt, std::nullopt}};
    // 62.0 is both TC0P's reading and the mean of the five CPU dies, (62 + 58 + 60 + 64 + 66) / 5
    // = 62; the GPU figure is the single GPU die.
    expected.cpuCelsius = 62.0;
    expected.gpuCelsius = 50.0;
    EXPECT_EQ(sample(*collector), expected);
}

// Each case starts the collector on an untouched copy and only then edits the tree, so it checks
// what a sample does with files that change under sensors already discovered.
TEST(ThermalCollectorFixtureTest, SensorsThatChangeAfterTheStart) {
    struct Case {
        const char* name;
        std::function<void(const testing::ScratchTree&)> change;
        std::optional<std::string> reason;
        size_t sensors;
        // Expected reading of sensors[0]; it is checked only when set.
        std::optional<double> enclosure = std::nullopt;  // the first sensor's reading
    };
    // Calls f with the tree-relative path, with a leading "/", of every temp*_input file at any
    // depth below hwmon. Fan inputs are never matched, so a case can empty or zero every
    // temperature while both fans stay readable.
    const auto eachInput = [](const testing::ScratchTree& tree, const std::function<void(const std::string&)>& f) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root() + "/sys/class/hwmon")) {
            const auto name = entry.path().filename().string();
            // rfind with position 0 is a prefix test for "temp".
            if (name.rfind("temp", 0) == 0 && name.find("_input") != std::string::npos)
                f("/" + std::filesystem::relative(entry.path(), tree.root()).string());
        }
    };
    // 47000 reads back as 47.0 °C in the first sensor; removing one input takes the list from 9 to
    // 8 with no reason; removing every input gives the "stopped answering" reason; writing 0 to
    // every input puts every reading out of range.
    const Case cases[] = {
        {"a changed temperature",
         [](const testing::ScratchTree& t) { t.write("/sys/class/hwmon/hwmon0/temp1_input", "47000\n"); },
         std::nullopt, 9, 47.0},
        {"one sensor gone", [](const testing::ScratchTree& t) { t.remove("/sys/class/hwmon/hwmon5/temp1_input"); },
         std::nullopt, 8},
        {"every sensor gone",
         [&](const testing::ScratchTree& t) { eachInput(t, [&](const std::string& f) { t.remove(f); }); },
         "the hwmon sensors stopped answering reads", 0},
        {"every sensor powered down",
         [&](const testing::ScratchTree& t) { eachInput(t, [&](const std::string& f) { t.write(f, "0\n"); }); },
         "every sensor reads outside 1–130 °C", 0},
    };
    for (const auto& c : cases) {
        testing::ScratchTree tree;
        copyLaptop(tree);
        auto collector = collectorAt(tree.root());
        collector->start();
        // Discovery has already happened in start, so these edits hit sensors the collector has
        // already chosen.
        c.change(tree);
        const auto snapshot = sample(*collector);
        EXPECT_EQ(snapshot.sensorsUnavailableReason, c.reason) << c.name;
        EXPECT_EQ(snapshot.sensors.size(), c.sensors) << c.name;
        // No case touches a fan file, so both fans are expected every time.
        EXPECT_EQ(snapshot.fans.size(), 2u) << c.name;
        if (c.enclosure) {
            // ASSERT ends this case before sensors[0] would index an empty list.
            ASSERT_FALSE(snapshot.sensors.empty());
            EXPECT_EQ(snapshot.sensors[0].celsius, *c.enclosure) << c.name;
        }
    }
}

// Without usable temperatures the reason says what was missing; the pressure
// comes from the thermal zones alone, and without a zone the kernel reads
// nothing measures it: no pressure, and why.
TEST(ThermalCollectorFixtureTest, MachinesWithoutUsableTemperatures) {
    // The pressure reason expected in every case that leaves pressure unset.
    const std::string noZone = "no readable thermal zone under /sys/class/thermal";
    struct Case {
        const char* name;
        std::function<void(const testing::ScratchTree&)> build;
        std::optional<std::string> reason;
        size_t fans;
        std::optional<ThermalPressure> pressure = std::nullopt;
    };
    // An empty tree, an empty hwmon class, an empty thermal class and a disabled zone all give the
    // same sensor reason, because zones never add temperature sensors. A fan with no temperature
    // changes the reason to "no recognised" and counts one fan, and so does a temperature from a
    // device the collector does not recognise.
    const Case cases[] = {
        {"nothing at all", [](const testing::ScratchTree&) {}, "no temperature sensors or fans under /sys/class/hwmon",
         0},
        {"an empty hwmon class", [](const testing::ScratchTree& t) { t.makeDirectory("/sys/class/hwmon"); },
         "no temperature sensors or fans under /sys/class/hwmon", 0},
        {"fans only",
         [](const testing::ScratchTree& t) {
             // One hwmon device with a name file and a single fan input, and no temperature input.
             t.write("/sys/class/hwmon/hwmon0/name", "nct6798\n");
             t.write("/sys/class/hwmon/hwmon0/fan1_input", "900\n");
         },
         "no recognised temperature sensors under /sys/class/hwmon", 1},
        {"an unrecognised sensor only",
         [](const testing::ScratchTree& t) {
             t.write("/sys/class/hwmon/hwmon0/name", "iwlwifi_1\n");
             t.write("/sys/class/hwmon/hwmon0/temp1_input", "41000\n");
         },
         "no recognised temperature sensors under /sys/class/hwmon", 0},
        {"an empty thermal class", [](const testing::ScratchTree& t) { t.makeDirectory("/sys/class/thermal"); },
         "no temperature sensors or fans under /sys/class/hwmon", 0},
        {"only a disabled zone",
         [](const testing::ScratchTree& t) {
             // The zone reads a temperature, but its mode is disabled, so the expected pressure
             // stays unset.
             t.write("/sys/class/thermal/thermal_zone0/mode", "disabled\n");
             t.write("/sys/class/thermal/thermal_zone0/temp", "41000\n");
         },
         "no temperature sensors or fans under /sys/class/hwmon", 0},
        {"a zone below its trips, no hwmon",
         [](const testing::ScratchTree& t) {
             // 41 °C is below the only trip, a critical one at 105 °C, so the expected pressure is
             // nominal.
             t.write("/sys/class/thermal/thermal_zone0/temp", "41000\n");
             t.write("/sys/class/thermal/thermal_zone0/trip_point_0_type", "critical\n");
             t.write("/sys/class/thermal/thermal_zone0/trip_point_0_temp", "105000\n");
         },
         "no temperature sensors or fans under /sys/class/hwmon", 0, ThermalPressure::nominal},
        {"a zone past its throttling trip, no hwmon",
         [](const testing::ScratchTree& t) {
             // 96 °C is past the passive trip at 95 °C, so the expected pressure is serious.
             t.write("/sys/class/thermal/thermal_zone0/temp", "96000\n");
             t.write("/sys/class/thermal/thermal_zone0/trip_point_0_type", "passive\n");
             t.write("/sys/class/thermal/thermal_zone0/trip_point_0_temp", "95000\n");
         },
         "no temperature sensors or fans under /sys/class/hwmon", 0, ThermalPressure::serious},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchTree tree;
        // The tree is built before the collector exists, so these files are what discovery finds
        // at start.
        c.build(tree);
        auto collector = collectorAt(tree.root());
        collector->start();
        const auto snapshot = sample(*collector);
        EXPECT_EQ(snapshot.sensorsUnavailableReason, c.reason);
        EXPECT_EQ(snapshot.fans.size(), c.fans);
        EXPECT_EQ(snapshot.pressure, c.pressure);
        // The pressure reason is present exactly when no pressure is expected.
        EXPECT_EQ(snapshot.pressureUnavailableReason, c.pressure ? std::nullopt : std::optional(noZone));
    }
}

// This machine: always a value; without a temperature input or a fan under
// /sys/class/hwmon the controller is absent and the reason says so.
TEST(ThermalCollectorFixtureTest, LiveOnThisMachine) {
    namespace fs = std::filesystem;
    // A default-constructed collector uses the platform's own backends over the real /sys.
    ThermalCollector collector;
    // Before start nothing is open, whatever this machine has.
    EXPECT_EQ(sample(collector).sensorsUnavailableReason, "sensors not open");
    collector.start();
    const auto first = sample(collector);
    const auto second = sample(collector);
    // first and second are values held after stop, so the checks below run with the collector
    // closed.
    collector.stop();

    // Set when any temp* or fan* file containing "_input" is found, which is the condition under
    // which the collector may find sensors.
    bool anyInput = false;
    std::error_code ec;
    // The error_code overloads make a missing hwmon class or an unreadable entry end the walk
    // instead of throwing.
    for (auto it = fs::recursive_directory_iterator("/sys/class/hwmon", fs::directory_options::none, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A directory at depth 2 or deeper is still listed but is not entered.
        if (it.depth() >= 2) it.disable_recursion_pending();  // hwmonN and hwmonN/device only
        const auto name = it->path().filename().string();
        if ((name.rfind("temp", 0) == 0 || name.rfind("fan", 0) == 0) && name.find("_input") != std::string::npos)
            anyInput = true;
    }
    // The reason is certain only when no input exists at all; otherwise it may be any of the
    // reasons listed below.
    if (!anyInput) {
        EXPECT_EQ(first.sensorsUnavailableReason, "no temperature sensors or fans under /sys/class/hwmon");
        EXPECT_TRUE(first.sensors.empty());
        EXPECT_TRUE(first.fans.empty());
    }
    // A pressure exactly when an enabled thermal zone reads a temperature.
    bool anyZone = false;
    std::error_code zonesError;  // no thermal class: no zone
    // Without /sys/class/thermal the error_code overload yields no entries, and anyZone stays
    // false.
    for (const auto& zone : fs::directory_iterator("/sys/class/thermal", zonesError)) {
        const std::string name = zone.path().filename().string();
        if (name.rfind("thermal_zone", 0) != 0) continue;
        std::string mode;
        // If the mode file cannot be read, mode stays empty and the zone counts as enabled.
        std::ifstream(zone.path() / "mode") >> mode;
        long long millidegrees = 0;
        // A zone counts only if its temp file parses as an integer.
        if (mode != "disabled" && (std::ifstream(zone.path() / "temp") >> millidegrees)) anyZone = true;
    }
    // Both samples must agree with anyZone: a pressure and its reason never appear together.
    for (const auto& snapshot : {first, second}) {
        EXPECT_EQ(snapshot.pressure.has_value(), anyZone);
        EXPECT_EQ(snapshot.pressureUnavailableReason.has_value(), !anyZone);
    }
    // The reasons the collector may give after start when inputs do exist.
    const std::set<std::string> documented{
        "hwmon sensor list unreadable", "no recognised temperature sensors under /sys/class/hwmon",
        "the hwmon sensors stopped answering reads", "every sensor reads outside 1–130 °C"};
    for (const auto& snapshot : {first, second}) {
        // Only checked when inputs exist; without them the reason was already pinned above.
        if (snapshot.sensorsUnavailableReason && anyInput) {
            EXPECT_TRUE(documented.count(*snapshot.sensorsUnavailableReason)) << *snapshot.sensorsUnavailableReason;
        }
        for (const auto& sensor : snapshot.sensors) {
            EXPECT_GE(sensor.celsius, 1.0);
            EXPECT_LE(sensor.celsius, 130.0);
        }
        // The sensor list is empty exactly when a reason explains it.
        EXPECT_EQ(snapshot.sensors.empty(), snapshot.sensorsUnavailableReason.has_value());
    }
}

}  // namespace
}  // namespace corvane
