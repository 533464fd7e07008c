/*
 * Checks the note MetricAvailability gives for a menu-bar metric, a threshold metric or a
 * collector, all worked out from one SystemSnapshot. Each test fills some families of the snapshot
 * with a value or a MetricFailure, builds the availability once and compares what note() answers
 * with an expected optional string. None means the row has nothing to explain. Two kinds of note
 * are covered: an unsupported collector's own message, which comes first, and notes for what a
 * collected value lacks. Failed, denied and pending families give no note at all.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneUI/Services/MetricAvailability.h"

namespace corvane {
namespace {

using MB = MenuBarMetric;
using TM = ThresholdMetric;
using Note = std::optional<std::string>;
// None stands for "no note", so a usable or still waiting row compares equal to it.
const Note none = std::nullopt;
// This fixed text does not depend on any collected data, so it shows up even when nothing has been
// read yet.
const std::string frequencyNote = "Rezavodi does not read core frequency on Linux.";

struct Expectation {
    MB metric;
    Note note;
};

// The raw value of the metric is streamed into each failure message, so a mismatch names the row
// that broke.
void expectNotes(const MetricAvailability& availability, const std::vector<Expectation>& expectations) {
    for (const auto& e : expectations) EXPECT_EQ(availability.note(e.metric), e.note) << rawValue(e.metric);
}

TEST(MetricAvailabilityTest, EveryFamilyPendingLeavesOnlyTheFrequencyNote) {
    // A default snapshot, which the test treats as every family pending, leaves the frequency row
    // as the only one with a note.
    const MetricAvailability availability{SystemSnapshot{}};
    for (MB metric : allCases<MB>()) {
        EXPECT_EQ(availability.note(metric), metric == MB::cpuFrequency ? Note(frequencyNote) : none)
            << rawValue(metric);
    }
    // Collectors and threshold rules have nothing to say until a family actually reports.
    for (CollectorID collector : allCases<CollectorID>()) EXPECT_EQ(availability.note(collector), none);
    for (TM metric : allCases<TM>()) EXPECT_EQ(availability.note(metric), none);
}

TEST(MetricAvailabilityTest, OnlyUnsupportedFamiliesGiveACollectorNote) {
    struct Case {
        const char* name;
        MetricFailure failure;
        Note note;
    };
    // Only an unsupported failure turns into a collector note, and its message is passed through
    // word for word. Failed, denied and pending give none.
    const Case cases[] = {
        {"unsupported passes its message through", MetricFailure::unsupported("No sensors here, sorry."),
         "No sensors here, sorry."},
        {"failed", MetricFailure::failed("read failed"), none},
        {"denied", MetricFailure::denied("permission denied"), none},
        {"pending", MetricFailure::pending(), none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each collector in turn gets the failure, in an otherwise default snapshot.
        for (CollectorID collector : allCases<CollectorID>()) {
            SystemSnapshot s;
            // This switch maps each CollectorID to its field in the snapshot, so a new collector
            // needs a case here to be tested.
            switch (collector) {
            case CollectorID::cpu: s.cpu = c.failure; break;
            case CollectorID::memory: s.memory = c.failure; break;
            case CollectorID::gpu: s.gpu = c.failure; break;
            case CollectorID::network: s.network = c.failure; break;
            case CollectorID::disk: s.disk = c.failure; break;
            case CollectorID::power: s.power = c.failure; break;
            case CollectorID::thermal: s.thermal = c.failure; break;
            case CollectorID::processes: s.processes = c.failure; break;
            case CollectorID::system: s.system = c.failure; break;
            }
            const MetricAvailability availability{s};
            EXPECT_EQ(availability.note(collector), c.note) << rawValue(collector);
            // Only that collector: the others answer none.
            for (CollectorID other : allCases<CollectorID>()) {
                if (other != collector) {
                    EXPECT_EQ(availability.note(other), none);
                }
            }
        }
    }
}

TEST(MetricAvailabilityTest, TheCollectorNoteWinsOverTheMetricRows) {
    SystemSnapshot thermalGone;
    thermalGone.thermal = MetricFailure::unsupported("M");
    const MetricAvailability thermal{thermalGone};
    // A thermal "M" covers the temperature and fan rows. cpuUsage belongs to the cpu collector and
    // keeps no note.
    expectNotes(thermal, {{MB::cpuTemperature, "M"}, {MB::fanSpeed, "M"}, {MB::cpuUsage, none}});
    EXPECT_EQ(thermal.note(TM::cpuTemperature), "M");
    EXPECT_EQ(thermal.note(TM::thermalPressure), "M");
    EXPECT_EQ(thermal.note(TM::cpuUsage), none);

    SystemSnapshot cpuGone;
    cpuGone.cpu = MetricFailure::unsupported("no processor statistics");
    const MetricAvailability cpu{cpuGone};
    // An unsupported cpu collector also replaces the fixed frequency note with its own message.
    expectNotes(cpu, {{MB::cpuFrequency, "no processor statistics"}, {MB::cpuUsage, "no processor statistics"}});
    EXPECT_EQ(cpu.note(TM::cpuUsage), "no processor statistics");

    SystemSnapshot powerGone;
    powerGone.power = MetricFailure::unsupported("P");
    const MetricAvailability power{powerGone};
    // Both battery thresholds depend on power, while diskFree depends on something else and stays
    // clear.
    EXPECT_EQ(power.note(TM::batteryLow), "P");
    EXPECT_EQ(power.note(TM::batteryFull), "P");
    EXPECT_EQ(power.note(TM::diskFree), none);
}

TEST(MetricAvailabilityTest, HardwareMissingFromAValue) {
    SystemSnapshot noSensor;
    // With no temperature and no fans, the temperature row shows the collector's reason "R". The
    // fan row gets its own fixed text.
    noSensor.thermal = ThermalSnapshot{.sensorsUnavailableReason = "R"};
    SystemSnapshot noSensorNoReason;
    // A fan but no temperature and no reason: temperature falls back to fixed text, and the fan
    // row is clear because a fan exists.
    noSensorNoReason.thermal = ThermalSnapshot{.fans = {FanInfo{.id = 0, .name = "Fan 1", .currentRPM = 1200}}};
    SystemSnapshot sensor;
    sensor.thermal = ThermalSnapshot{.fans = {FanInfo{}}, .cpuCelsius = 50};
    SystemSnapshot desktop;
    desktop.power = PowerSnapshot{};
    SystemSnapshot laptop;
    // A battery clears both battery rows. systemPower keeps its note because systemWatts is not
    // set.
    laptop.power = PowerSnapshot{.hasBattery = true, .percentage = 80};
    SystemSnapshot powered;
    powered.power = PowerSnapshot{.systemWatts = 12};
    SystemSnapshot twoGPUs;
    // Only device "2" reports utilisation, but the primary device is "1", so the row still gets a
    // note. primaryReports flips the primary to "2" and the note goes away.
    twoGPUs.gpu = GPUSnapshot{.devices = {GPUDevice{.id = "1"}, GPUDevice{.id = "2", .utilization = 0.4}},
                              .primaryDeviceID = "1"};
    SystemSnapshot primaryReports;
    primaryReports.gpu = GPUSnapshot{.devices = {GPUDevice{.id = "1"}, GPUDevice{.id = "2", .utilization = 0.4}},
                                     .primaryDeviceID = "2"};
    SystemSnapshot noGPU;
    noGPU.gpu = GPUSnapshot{};
    SystemSnapshot powerFailed;
    // A failed power family hides every power note, even though it carries no value.
    powerFailed.power = MetricFailure::failed("read failed");

    struct Case {
        const char* name;
        SystemSnapshot snapshot;
        std::vector<Expectation> expectations;
    };
    const Case cases[] = {
        {"no CPU temperature: the collector's reason", noSensor,
         {{MB::cpuTemperature, "R"}, {MB::fanSpeed, "This computer reports no fans."}}},
        {"no CPU temperature and no reason", noSensorNoReason,
         {{MB::cpuTemperature, "No readable CPU temperature sensor."}, {MB::fanSpeed, none}}},
        {"a temperature and a fan", sensor, {{MB::cpuTemperature, none}, {MB::fanSpeed, none}}},
        {"no battery", desktop,
         {{MB::battery, "This computer has no battery."}, {MB::batteryTime, "This computer has no battery."},
          {MB::systemPower, "Rezavodi does not read system power draw on Linux."}}},
        {"a battery without a system power reading", laptop,
         {{MB::battery, none}, {MB::batteryTime, none},
          {MB::systemPower, "Rezavodi does not read system power draw on Linux."}}},
        {"system power without a battery", powered,
         {{MB::systemPower, none}, {MB::battery, "This computer has no battery."}}},
        {"the primary GPU decides, not another one", twoGPUs,
         {{MB::gpuUsage, "No GPU utilisation source on this computer."}}},
        {"the primary GPU reports", primaryReports, {{MB::gpuUsage, none}}},
        {"no GPU device", noGPU, {{MB::gpuUsage, "No GPU utilisation source on this computer."}}},
        {"a failed family gives no note", powerFailed,
         {{MB::battery, none}, {MB::batteryTime, none}, {MB::systemPower, none}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNotes(MetricAvailability{c.snapshot}, c.expectations);
    }
}

// A threshold rule on a reading nothing measures cannot alert: thermal
// pressure without a thermal source has the collector's reason as its note.
TEST(MetricAvailabilityTest, ThresholdRulesOnAPressureNothingMeasures) {
    // A measured pressure has no note, and the sensors reason here only affects the temperature
    // and fan rows.
    const ThermalSnapshot measured{.pressure = ThermalPressure::nominal,
                                   .sensorsUnavailableReason = "no temperature sensors or fans under /sys/class/hwmon"};
    // Each case is built from the one before: sourceless drops the pressure and adds the
    // collector's pressure reason, and noReason also drops that reason, leaving the fixed fallback
    // text.
    ThermalSnapshot sourceless = measured;
    sourceless.pressure.reset();
    sourceless.pressureUnavailableReason = "no readable thermal zone under /sys/class/thermal";
    ThermalSnapshot noReason = sourceless;
    noReason.pressureUnavailableReason.reset();
    struct Case {
        const char* name;
        MetricState<ThermalSnapshot> thermal;
        Note pressureNote;
    };
    const Case cases[] = {
        {"a measured pressure", measured, none},
        {"nothing measures it: the collector's reason", sourceless,
         "no readable thermal zone under /sys/class/thermal"},
        {"nothing measures it, no reason", noReason, "This computer reports no thermal pressure."},
        {"the collector's own note first", MetricFailure::unsupported("M"), "M"},
        {"a failed family gives no note", MetricFailure::failed("read failed"), none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSnapshot s;
        s.thermal = c.thermal;
        const MetricAvailability availability{s};
        EXPECT_EQ(availability.note(TM::thermalPressure), c.pressureNote);
        // The pressure has no other reader among the rules and readouts.
        for (TM metric : allCases<TM>()) {
            if (metric != TM::thermalPressure) {
                // Every other threshold rule must give exactly its source collector's note. That
                // shows the pressure's state changes nothing but the thermalPressure rule.
                EXPECT_EQ(availability.note(metric), availability.note(requiredSource(metric))) << rawValue(metric);
            }
        }
    }
}

TEST(MetricAvailabilityTest, MetricsThatNeverHaveANote) {
    // Every family a value, and a machine with no battery, fans, sensors or GPU.
    SystemSnapshot s;
    // Every family holds an empty value, which here means no battery, fans, sensors, GPU devices,
    // or readings of temperature, frequency or power.
    s.cpu = CPUSnapshot{};
    s.memory = MemorySnapshot{};
    s.gpu = GPUSnapshot{};
    s.network = NetworkSnapshot{};
    s.disk = DiskSnapshot{};
    s.power = PowerSnapshot{};
    s.thermal = ThermalSnapshot{};
    s.processes = ProcessSnapshot{};
    s.system = SystemInfoSnapshot{};
    const MetricAvailability availability{s};
    // These rows depend on hardware or on readings the empty values lack, so each one gets a note.
    for (MB metric : {MB::cpuTemperature, MB::cpuFrequency, MB::gpuUsage, MB::battery, MB::batteryTime,
                      MB::systemPower, MB::fanSpeed}) {
        EXPECT_NE(availability.note(metric), none) << rawValue(metric);
    }
    // These rows have no note even over empty values, because nothing in their family can be
    // missing.
    for (MB metric : {MB::cpuUsage, MB::memoryUsage, MB::memoryPressure, MB::networkThroughput, MB::networkUpload,
                      MB::networkDownload, MB::diskActivity, MB::diskFree, MB::uptime}) {
        EXPECT_EQ(availability.note(metric), none) << rawValue(metric);
    }
}

}  // namespace
}  // namespace corvane
