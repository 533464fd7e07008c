/*
 * Tests LinuxThermalPressureSource against fake /sys/class/thermal trees built per case. writeZone
 * lays out one zone's temperature, optional mode and numbered trip points, and the loop adds a
 * cooling device that must not be taken for a zone. The expected state is the worst trip kind
 * reached over the zones that are read, or no state when no zone is read.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/Linux/LinuxThermalPressureSource.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

// One trip point: its kind and threshold, both written as file text unchanged.
struct Trip {
    const char* type;
    const char* temp;
};
struct Zone {
    const char* temp;  // millidegrees; nullptr: unreadable
    std::vector<Trip> trips;
    // Left nullptr, no mode file is written, and such a zone is still read, as the "worst over
    // zones" case shows.
    const char* mode = nullptr;
};

// Zone n goes to thermal_zone<n>, with trips numbered from 0 in vector order. Every value gets a
// trailing newline, and the zone type is always "acpitz".
void writeZone(const testing::ScratchTree& tree, int n, const Zone& zone) {
    const std::string base = "/sys/class/thermal/thermal_zone" + std::to_string(n) + "/";
    tree.write(base + "type", "acpitz\n");
    if (zone.temp) tree.write(base + "temp", std::string(zone.temp) + "\n");
    if (zone.mode) tree.write(base + "mode", std::string(zone.mode) + "\n");
    for (size_t i = 0; i < zone.trips.size(); ++i) {
        const std::string prefix = base + "trip_point_" + std::to_string(i) + "_";
        tree.write(prefix + "type", std::string(zone.trips[i].type) + "\n");
        tree.write(prefix + "temp", std::string(zone.trips[i].temp) + "\n");
    }
}

// The worst trip reached over the zones the kernel reads; without such a zone
// nothing measures the state and there is none, which is not nominal.
TEST(LinuxThermalPressureSourceTest, TheWorstTripReachedDecides) {
    struct Case {
        const char* name;
        std::vector<Zone> zones;
        // Reached means the temperature is at least the threshold: "60000" against an active trip
        // of "60000" gives 1. Active gives 1, passive 2, hot and critical 3. Zero or negative
        // thresholds and unknown kinds never raise the state.
        std::optional<int64_t> state;
    };
    const Case cases[] = {
        {"no zones", {}, std::nullopt},
        {"below every trip", {{"50000", {{"active", "60000"}, {"passive", "90000"}, {"critical", "105000"}}}}, 0},
        {"fan trip reached", {{"60000", {{"active", "60000"}, {"passive", "90000"}}}}, 1},
        {"throttling trip reached", {{"91000", {{"active", "60000"}, {"passive", "90000"}}}}, 2},
        {"hot trip reached", {{"100000", {{"hot", "99000"}}}}, 3},
        {"critical trip reached", {{"106000", {{"critical", "105000"}}}}, 3},
        {"worst over zones", {{"61000", {{"active", "60000"}}}, {"95000", {{"passive", "90000"}}}}, 2},
        {"unset trips never count", {{"30000", {{"passive", "0"}, {"active", "-273200"}}}}, 0},
        {"a zone without trips", {{"45000", {}}}, 0},
        {"only a disabled zone", {{"99000", {{"passive", "90000"}}, "disabled"}}, std::nullopt},
        {"only an unreadable temperature", {{nullptr, {{"passive", "90000"}}}}, std::nullopt},
        {"a disabled zone beside one that is read",
         {{"99000", {{"passive", "90000"}}, "disabled"}, {"40000", {{"active", "60000"}}, "enabled"}}, 0},
        {"an unreadable zone beside one that is read", {{nullptr, {{"passive", "90000"}}}, {"61000", {{"active", "60000"}}}},
         1},
        {"unknown trip kind", {{"99000", {{"mystery", "90000"}}}}, 0},
    };
    for (const auto& c : cases) {
        testing::ScratchTree tree;
        tree.makeDirectory("/sys/class/thermal");
        tree.write("/sys/class/thermal/cooling_device0/type", "Fan\n");  // not a zone
        // Zones are numbered from 0 in case order, so thermal_zone0 is the first zone listed.
        for (size_t i = 0; i < c.zones.size(); ++i) writeZone(tree, static_cast<int>(i), c.zones[i]);
        // A fresh source per case. The case name is streamed so a failure says which case it was.
        EXPECT_EQ(LinuxThermalPressureSource(FileTree(tree.root())).thermalState(), c.state) << c.name;
    }
}

// With no thermal class folder at all there is no state either, not nominal.
TEST(LinuxThermalPressureSourceTest, NoThermalClassIsNoState) {
    testing::ScratchTree tree;
    EXPECT_EQ(LinuxThermalPressureSource(FileTree(tree.root())).thermalState(), std::nullopt);
}

}  // namespace
}  // namespace corvane
