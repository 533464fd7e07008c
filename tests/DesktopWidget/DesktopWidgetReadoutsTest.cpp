// The desktop widget's readouts and the rules that size its modules, as tables:
// what each module shows for a reading, what passes through without one, and
// the header, detail and card models the views draw from.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetCard.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetDetailLayout.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetHeaderRowModel.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetLayout.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetReadouts.h"
#include "CorvaneUI/DesktopWidget/FailureHelp.h"

namespace corvane {

// Lets gtest print a detail as id, label and value in failure messages. It is defined in the
// type's namespace so argument-dependent lookup finds it.
void PrintTo(const DesktopWidgetDetail& d, std::ostream* os) { *os << d.id << ": " << d.label << " = " << d.value; }

namespace {

using Details = std::vector<DesktopWidgetDetail>;
// Binary multiples: gib is 1024 cubed, 1073741824 bytes.
constexpr uint64_t kib = 1024;
constexpr uint64_t gib = kib * kib * kib;
// An arbitrary colour; readout must hand it back unchanged as the readout's tint.
const QColor tint(10, 20, 30);

// Prints an optional headline for the trace, with (none) when empty.
std::string traceOf(const std::optional<std::string>& value) { return value ? *value : "(none)"; }

// One reading of one module and what the widget shows for it, with the default
// units: decimal bytes, byte rates, Celsius, percent sign.
struct ReadoutCase {
    const char* name;
    PanelModule module;
    // Fills one family of a default snapshot; the other families stay default-constructed.
    std::function<void(SystemSnapshot&)> reading;
    std::optional<std::string> value;
    // The bar's fill from 0 to 1, or nullopt when the module shows no bar, as network, thermal,
    // processes and system do here.
    std::optional<double> fraction;
    // The detail lines expected, compared whole, so their order and count matter.
    Details details;
};

// Idle takes what remains so the four shares sum to 1. The headline counts only user and system,
// e.g. 0.25 + 0.1 = 37%, leaving nice out.
CPUSnapshot cpuLoad(double user, double system, double nice, double load) {
    CPUSnapshot cpu;
    cpu.total = CPULoad{user, system, 1 - user - system - nice, nice};
    cpu.loadAverage.one = load;
    return cpu;
}

MemorySnapshot memoryOf(uint64_t used, uint64_t total, double pressure, uint64_t swap) {
    MemorySnapshot m;
    m.usedBytes = used;
    m.totalBytes = total;
    m.pressureFraction = pressure;
    m.swapUsedBytes = swap;
    return m;
}

GPUDevice device(std::string id, std::optional<double> utilization, std::optional<uint64_t> used,
                 std::optional<uint64_t> total, bool unified = false) {
    GPUDevice d;
    d.id = std::move(id);
    d.utilization = utilization;
    d.vramUsedBytes = used;
    d.vramTotalBytes = total;
    d.hasUnifiedMemory = unified;
    return d;
}

VolumeInfo volume(bool isRoot, uint64_t total, uint64_t free) {
    VolumeInfo v;
    v.isRoot = isRoot;
    v.totalBytes = total;
    v.freeBytes = free;
    return v;
}

// Plugged-in follows charging, and systemWatts is fixed at 12.34, which surfaces as 12.3 W when
// the battery's charge is unknown.
PowerSnapshot batteryAt(std::optional<double> percent, bool charging, std::optional<double> watts) {
    PowerSnapshot p;
    p.hasBattery = true;
    p.percentage = percent;
    p.isCharging = charging;
    p.isPluggedIn = charging;
    p.batteryWatts = watts;
    p.systemWatts = 12.34;
    return p;
}

ProcessRow process(int32_t pid, std::string name, double cpu) {
    ProcessRow row;
    row.pid = pid;
    row.name = std::move(name);
    row.cpuPercent = cpu;
    return row;
}

// In the cpu rows, 0.7 + 0.5 = 1.2 is held to 100% and a fraction of 1, while the user and system
// lines keep their own 70% and 50%. A negative user share shows 0% in both places. Load prints
// with two decimals, 12.3456 as 12.35.
std::vector<ReadoutCase> readoutCases() {
    return {
        {"cpu", PanelModule::cpu, [](SystemSnapshot& s) { s.cpu = cpuLoad(0.25, 0.1, 0.02, 1.5); },
         "37%", 0.37, {{"user", "User", "25%"}, {"system", "System", "10%"}, {"load", "Load", "1.50"}}},
        {"cpu above 1 reads as full", PanelModule::cpu,
         [](SystemSnapshot& s) { s.cpu = cpuLoad(0.7, 0.5, 0.1, 12.3456); },
         "100%", 1.0, {{"user", "User", "70%"}, {"system", "System", "50%"}, {"load", "Load", "12.35"}}},
        {"cpu below 0 reads as idle", PanelModule::cpu, [](SystemSnapshot& s) { s.cpu = cpuLoad(-0.2, 0, 0, 0); },
         "0%", 0.0, {{"user", "User", "0%"}, {"system", "System", "0%"}, {"load", "Load", "0.00"}}},
        {"memory", PanelModule::memory,
         [](SystemSnapshot& s) { s.memory = memoryOf(4 * gib, 16 * gib, 0.42, 512 * kib * kib); }, "25%", 0.25,
         {{"used", "Used", "4.0 GB of 16 GB"}, {"pressure", "Pressure", "42%"}, {"swap", "Swap", "512 MB"}}},
        {"memory without a total", PanelModule::memory, [](SystemSnapshot& s) { s.memory = memoryOf(0, 0, 0, 0); },
         "0%", 0.0, {{"used", "Used", "0 B of 0 B"}, {"pressure", "Pressure", "0%"}, {"swap", "Swap", "0 B"}}},
        {"gpu: the primary device, not the first", PanelModule::gpu,
         [](SystemSnapshot& s) {
             GPUSnapshot g;
             // The primary ID picks device 2, so 30% and its 3 of 8 GB show, although device 1
             // comes first and is busier.
             g.devices = {device("1", 0.9, 1 * gib, 2 * gib), device("2", 0.3, 3 * gib, 8 * gib)};
             g.primaryDeviceID = "2";
             s.gpu = g;
         },
         "30%", 0.3, {{"vram", "VRAM", "3.0 GB of 8.0 GB"}}},
        {"gpu with unified memory", PanelModule::gpu,
         [](SystemSnapshot& s) { s.gpu = GPUSnapshot{{device("1", 0.5, 4 * gib, 16 * gib, true)}, std::nullopt}; },
         "50%", 0.5, {{"vram", "Memory", "4.0 GB of 16 GB"}}},
        {"gpu without utilization or memory figures", PanelModule::gpu,
         [](SystemSnapshot& s) {
             // No utilization leaves the headline a dash with no bar. Without a total there is no
             // memory line, even though used bytes are known.
             s.gpu = GPUSnapshot{{device("1", std::nullopt, 4 * gib, std::nullopt)}, std::nullopt};
         },
         "—", std::nullopt, {}},
        {"gpu with a zero memory total", PanelModule::gpu,
         [](SystemSnapshot& s) { s.gpu = GPUSnapshot{{device("1", 0.1, 0, 0)}, std::nullopt}; }, "10%", 0.1, {}},
        {"gpu without a device", PanelModule::gpu, [](SystemSnapshot& s) { s.gpu = GPUSnapshot{}; }, "—",
         std::nullopt, {}},
        {"network over ethernet", PanelModule::network,
         [](SystemSnapshot& s) {
             NetworkSnapshot n;
             // 125e3 bytes per second reads as 125 KB/s, so rates divide by 1000. The headline is
             // download only; upload and link go to the detail lines.
             n.downloadBytesPerSecond = 125e3;
             n.uploadBytesPerSecond = 999;
             n.connectionType = ConnectionType::ethernet;
             s.network = n;
         },
         "↓ 125 KB/s", std::nullopt, {{"up", "Upload", "999 B/s"}, {"type", "Link", "Ethernet"}}},
        {"network on a named wi-fi", PanelModule::network,
         [](SystemSnapshot& s) {
             NetworkSnapshot n;
             n.connectionType = ConnectionType::wifi;
             n.wifi = WiFiInfo{};
             // The Network line appears only with a name; the next row, unnamed, has just Upload
             // and Link.
             n.wifi->ssid = "Home";
             s.network = n;
         },
         "↓ 0 B/s", std::nullopt,
         {{"up", "Upload", "0 B/s"}, {"type", "Link", "Wi-Fi"}, {"ssid", "Network", "Home"}}},
        {"network on wi-fi without a name", PanelModule::network,
         [](SystemSnapshot& s) {
             NetworkSnapshot n;
             n.connectionType = ConnectionType::wifi;
             n.wifi = WiFiInfo{};
             s.network = n;
         },
         "↓ 0 B/s", std::nullopt, {{"up", "Upload", "0 B/s"}, {"type", "Link", "Wi-Fi"}}},
        {"network offline", PanelModule::network, [](SystemSnapshot& s) { s.network = NetworkSnapshot{}; },
         "↓ 0 B/s", std::nullopt, {{"up", "Upload", "0 B/s"}, {"type", "Link", "Offline"}}},
        {"disk: the root volume, not the first", PanelModule::disk,
         [](SystemSnapshot& s) {
             // In the next rows, more free than total clamps used to 0% yet still shows the 200 B
             // free. With no root volume the headline is a dash, but read and write still show,
             // 1000 as 1.0 KB/s.
             DiskSnapshot d;
             // The second volume is the root one: 125 of 500 GB free is 75% used, and the first,
             // non-root volume is skipped. 50 × 1024 × 1024 = 52428800 bytes per second reads as
             // 52 MB/s.
             d.volumes = {volume(false, 1000, 0), volume(true, 500e9, 125e9)};
             d.readBytesPerSecond = 50 * kib * kib;
             d.writeBytesPerSecond = 0;
             s.disk = d;
         },
         "75%", 0.75, {{"free", "Free", "125 GB"}, {"read", "Read", "52 MB/s"}, {"write", "Write", "0 B/s"}}},
        {"disk with more free than total", PanelModule::disk,
         [](SystemSnapshot& s) { s.disk = DiskSnapshot{{volume(true, 100, 200)}}; }, "0%", 0.0,
         {{"free", "Free", "200 B"}, {"read", "Read", "0 B/s"}, {"write", "Write", "0 B/s"}}},
        {"disk with an empty root volume", PanelModule::disk,
         [](SystemSnapshot& s) { s.disk = DiskSnapshot{{volume(true, 0, 0)}}; }, "0%", 0.0,
         {{"free", "Free", "0 B"}, {"read", "Read", "0 B/s"}, {"write", "Write", "0 B/s"}}},
        {"disk without a root volume", PanelModule::disk,
         [](SystemSnapshot& s) { s.disk = DiskSnapshot{{volume(false, 100, 50)}, 1000, 2000}; }, "—", std::nullopt,
         {{"read", "Read", "1.0 KB/s"}, {"write", "Write", "2.0 KB/s"}}},
        {"battery discharging", PanelModule::battery,
         [](SystemSnapshot& s) {
             // 81.6 rounds to 82%, and the fraction is the percentage over 100, 0.816. The draw
             // shows as a magnitude, -7.26 as 7.3 W.
             PowerSnapshot p = batteryAt(81.6, false, -7.26);
             // 3725 seconds is 1 h 2 min 5 s, shown as 1:02 left with the seconds dropped.
             p.timeToEmpty = 3725;
             s.power = p;
         },
         "82%", 0.816, {{"state", "Status", "1:02 left"}, {"power", "Draw", "7.3 W"}}},
        {"battery without a known charge", PanelModule::battery,
         [](SystemSnapshot& s) { s.power = batteryAt(std::nullopt, true, std::nullopt); }, "12.3 W", std::nullopt,
         {{"state", "Status", "Charging"}, {"power", "Draw", "—"}}},
        {"no battery, plugged in", PanelModule::battery,
         [](SystemSnapshot& s) {
             PowerSnapshot p;
             // With no battery the detail is the source: this row gets AC power and the 40 W
             // headline. The next row, set not plugged in, gets Unknown and a dash.
             p.systemWatts = 40;
             s.power = p;
         },
         "40.0 W", std::nullopt, {{"source", "Source", "AC power"}}},
        {"no battery, no adapter", PanelModule::battery,
         [](SystemSnapshot& s) {
             PowerSnapshot p;
             p.isPluggedIn = false;
             s.power = p;
         },
         "—", std::nullopt, {{"source", "Source", "Unknown"}}},
        {"thermal with fans", PanelModule::thermal,
         [](SystemSnapshot& s) {
             ThermalSnapshot t;
             // 61.6 rounds to 62°C, and thermal shows no bar. Of two fans only the first gets a
             // line, 2200.4 rounding to 2200 RPM.
             t.cpuCelsius = 61.6;
             t.pressure = ThermalPressure::serious;
             t.fans = {FanInfo{0, "Fan 1", 2200.4}, FanInfo{1, "Fan 2", 3000}};
             s.thermal = t;
         },
         "62°C", std::nullopt, {{"pressure", "Pressure", "Serious"}, {"fan", "Fan 1", "2200 RPM"}}},
        {"thermal without sensors or fans", PanelModule::thermal,
         [](SystemSnapshot& s) { s.thermal = ThermalSnapshot{}; },
         "—", std::nullopt, {{"pressure", "Pressure", "Nominal"}}},
        {"thermal where nothing measures the pressure", PanelModule::thermal,
         [](SystemSnapshot& s) {
             ThermalSnapshot t;
             // With no pressure reading the line says Unavailable; the reason string itself
             // appears in no detail line.
             t.pressure.reset();
             t.pressureUnavailableReason = "no readable thermal zone under /sys/class/thermal";
             s.thermal = t;
         },
         "—", std::nullopt, {{"pressure", "Pressure", "Unavailable"}}},
        {"processes: the four busiest, equal shares in snapshot order", PanelModule::processes,
         [](SystemSnapshot& s) {
             ProcessSnapshot p;
             // Four rows are kept, sorted by share: build at 250.04 shows as 250.0%, then the
             // three 12.5 shares in snapshot order 7, 9, 4. Idle at 0 and gone at -1 fall outside
             // the four.
             p.processes = {process(1, "idle", 0), process(7, "first", 12.5), process(3, "build", 250.04),
                            process(9, "second", 12.5), process(4, "third", 12.5), process(5, "gone", -1)};
             // The headline is this total with digit grouping, 1,234, not the count of rows
             // listed.
             p.totalProcessCount = 1234;
             s.processes = p;
         },
         "1,234", std::nullopt,
         {{"pid-3", "build", "250.0%"}, {"pid-7", "first", "12.5%"}, {"pid-9", "second", "12.5%"},
          {"pid-4", "third", "12.5%"}}},
        {"processes: fewer than four", PanelModule::processes,
         [](SystemSnapshot& s) {
             ProcessSnapshot p;
             // A negative share prints as 0.0%.
             p.processes = {process(2, "only", -3)};
             p.totalProcessCount = 1;
             s.processes = p;
         },
         "1", std::nullopt, {{"pid-2", "only", "0.0%"}}},
        {"system", PanelModule::system,
         [](SystemSnapshot& s) {
             SystemInfoSnapshot i;
             // 86400 + 3600 + 60 = 90060 seconds: one day, one hour and a minute, shown as 1d 1h
             // without the minute.
             i.uptime = 86400 + 3600 + 60;
             i.chipName = "Ryzen";
             // The OS line takes osName as its label and osVersion as its value.
             i.osName = "Debian";
             i.osVersion = "12.5";
             i.computerName = "desk";
             s.system = i;
         },
         "1d 1h", std::nullopt, {{"chip", "Chip", "Ryzen"}, {"os", "Debian", "12.5"}, {"host", "Host", "desk"}}},
    };
}

TEST(DesktopWidgetReadoutsTest, EachModuleTurnsItsReadingIntoHeadlineBarAndLines) {
    const MetricFormatter formatter;
    for (const ReadoutCase& c : readoutCases()) {
        SCOPED_TRACE(c.name);
        SystemSnapshot snapshot;
        c.reading(snapshot);
        // readout returns a state whose value() tests false when there is no readout and whose
        // failure() gives the failure. The readout's title and symbol follow the module's label
        // and symbolName.
        const auto state = DesktopWidgetReadouts::readout(c.module, snapshot, formatter, tint);
        ASSERT_TRUE(state.value()) << "a reading gives a readout";
        const DesktopWidgetReadout& r = *state.value();
        EXPECT_EQ(r.title, label(c.module));
        EXPECT_EQ(r.symbol, symbolName(c.module));
        EXPECT_EQ(r.tint, tint);
        EXPECT_EQ(r.value, c.value) << traceOf(r.value);
        // Presence of a fraction must match before comparing; the tolerance covers floating sums
        // such as 0.25 + 0.1.
        ASSERT_EQ(r.fraction.has_value(), c.fraction.has_value());
        if (c.fraction) {
            EXPECT_NEAR(*r.fraction, *c.fraction, 1e-9);
        }
        EXPECT_EQ(r.details, c.details);
    }
}

TEST(DesktopWidgetReadoutsTest, UnitsAndPercentSignComeFromTheFormatter) {
    MetricFormatter formatter;
    formatter.showsPercentSign = false;
    formatter.networkUnit = NetworkRateUnit::bits;
    formatter.temperatureUnit = TemperatureUnit::fahrenheit;
    SystemSnapshot s;
    s.cpu = cpuLoad(0.7, 0.5, 0, 1);
    NetworkSnapshot n;
    n.downloadBytesPerSecond = 125e3;
    s.network = n;
    ThermalSnapshot t;
    t.cpuCelsius = 100;
    s.thermal = t;
    EXPECT_EQ(DesktopWidgetReadouts::readout(PanelModule::cpu, s, formatter, tint).value()->value, "100");
    EXPECT_EQ(DesktopWidgetReadouts::readout(PanelModule::network, s, formatter, tint).value()->value, "↓ 1.0 Mbps");
    EXPECT_EQ(DesktopWidgetReadouts::readout(PanelModule::thermal, s, formatter, tint).value()->value, "212°F");
}

// Four failure kinds are crossed with every module. Each module gets a nominal snapshot with only
// its own family replaced, and readout must return that very failure rather than a readout.
TEST(DesktopWidgetReadoutsTest, AFailureOfTheModulesFamilyPassesThroughUnchanged) {
    const MetricFormatter formatter;
    const MetricFailure failures[] = {MetricFailure::unsupported("No GPU here."),
                                      MetricFailure::failed("sysfs went away"), MetricFailure::denied("Needs root."),
                                      MetricFailure::pending()};
    for (const MetricFailure& failure : failures) {
        for (PanelModule module : allCases<PanelModule>()) {
            SCOPED_TRACE(rawValue(module));
            // Every family reads well except the one the module reads.
            SystemSnapshot s = SnapshotFixtures::nominal();
            // The switch maps each module to the family it reads; battery reads power.
            switch (module) {
            case PanelModule::cpu: s.cpu = failure; break;
            case PanelModule::memory: s.memory = failure; break;
            case PanelModule::gpu: s.gpu = failure; break;
            case PanelModule::network: s.network = failure; break;
            case PanelModule::disk: s.disk = failure; break;
            case PanelModule::battery: s.power = failure; break;
            case PanelModule::thermal: s.thermal = failure; break;
            case PanelModule::processes: s.processes = failure; break;
            case PanelModule::system: s.system = failure; break;
            }
            const auto state = DesktopWidgetReadouts::readout(module, s, formatter, tint);
            // ASSERT stops the row before the dereference below when failure() is null.
            ASSERT_NE(state.failure(), nullptr);
            EXPECT_EQ(*state.failure(), failure);
        }
    }
}

// The rows run in priority order: full beats charging, charging beats a time left, a time left
// beats plugged in, and plugged in beats on battery. Under an hour reads as minutes, 125 s as 2m
// and 60 s as 1m; 7260 s is two hours and one minute, shown as 2:01.
TEST(DesktopWidgetReadoutsTest, BatteryCaptionTakesTheFirstStateThatApplies) {
    struct Case {
        const char* name;
        bool full, charging, plugged;
        std::optional<double> toFull, toEmpty;
        const char* caption;
    };
    const Case cases[] = {
        {"full wins over charging", true, true, true, 600, 600, "Fully charged"},
        {"charging with a time", false, true, true, 125, 3600, "2m to full"},
        {"charging without a time", false, true, true, std::nullopt, 3600, "Charging"},
        {"time left", false, false, false, std::nullopt, 7260, "2:01 left"},
        {"time left while plugged in", false, false, true, std::nullopt, 60, "1m left"},
        {"plugged in, not charging", false, false, true, std::nullopt, std::nullopt, "Plugged in"},
        {"on battery without an estimate", false, false, false, std::nullopt, std::nullopt, "On battery"},
    };
    const MetricFormatter formatter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerSnapshot p;
        p.hasBattery = true;
        p.isFullyCharged = c.full;
        p.isCharging = c.charging;
        p.isPluggedIn = c.plugged;
        p.timeToFull = c.toFull;
        p.timeToEmpty = c.toEmpty;
        EXPECT_EQ(DesktopWidgetReadouts::batteryCaption(p, formatter), c.caption);
    }
}

// Shares 5, 50, 5, 50, 5, 1 put pids 2 and 4 first, then the three 5s in snapshot order, of which
// only 1 and 3 fit in four. The snapshot compares equal to its copy afterwards, so the input keeps
// its order.
TEST(DesktopWidgetReadoutsTest, BusiestProcessesAreAStableSortByShareWithoutReorderingTheSnapshot) {
    ProcessSnapshot p;
    p.processes = {process(1, "a", 5), process(2, "b", 50), process(3, "c", 5), process(4, "d", 50),
                   process(5, "e", 5), process(6, "f", 1)};
    const ProcessSnapshot before = p;
    std::vector<int32_t> pids;
    for (const ProcessRow& row : DesktopWidgetReadouts::busiestProcesses(p)) pids.push_back(row.pid);
    EXPECT_EQ(pids, (std::vector<int32_t>{2, 4, 1, 3}));
    EXPECT_EQ(p, before);
    EXPECT_TRUE(DesktopWidgetReadouts::busiestProcesses(ProcessSnapshot{}).empty());
}

// Without details both modes give none. With three, compact keeps only the first and the full mode
// returns them all in order.
TEST(DesktopWidgetReadoutsTest, CompactModeShowsTheFirstLineOnly) {
    DesktopWidgetReadout r = DesktopWidgetReadout::make(PanelModule::cpu, "1%", tint);
    EXPECT_TRUE(DesktopWidgetReadouts::details(r, true).empty());
    EXPECT_TRUE(DesktopWidgetReadouts::details(r, false).empty());
    r.details = {{"a", "A", "1"}, {"b", "B", "2"}, {"c", "C", "3"}};
    EXPECT_EQ(DesktopWidgetReadouts::details(r, true), (Details{{"a", "A", "1"}}));
    EXPECT_EQ(DesktopWidgetReadouts::details(r, false), r.details);
}

// For every module, a readout made without a value has only title and symbol. pendingLineCount is
// the reserved count outside compact mode and 1 in it. showsHistory needs a module with history,
// the setting on and the sixty-minute history; fifty-nine minutes or none give false.
TEST(DesktopWidgetReadoutsTest, ModulesTableOfTitlesSymbolsReservedLinesAndHistory) {
    struct Case {
        PanelModule module;
        const char* title;
        const char* symbol;
        int reserved;
        bool hasHistory;
    };
    const Case cases[] = {
        {PanelModule::cpu, "CPU", "cpu", 3, true},
        {PanelModule::memory, "Memory", "memorychip", 3, true},
        {PanelModule::gpu, "GPU", "cube.transparent", 1, true},
        {PanelModule::network, "Network", "network", 2, true},
        {PanelModule::disk, "Disk", "internaldrive", 2, true},
        {PanelModule::battery, "Battery", "battery.100", 1, true},
        {PanelModule::thermal, "Temperature", "thermometer.medium", 1, true},
        {PanelModule::processes, "Top Processes", "list.bullet.rectangle", 4, false},
        {PanelModule::system, "System", "desktopcomputer", 3, false},
    };
    // The table must hold one row per module, so a new module fails here until it has a row.
    ASSERT_EQ(std::size(cases), allCases<PanelModule>().size());
    // Only the second argument differs, 60 against 59, and the third history is built empty with
    // the same 1440.
    const MinuteHistory hour = SnapshotFixtures::dayHistory(1440, 60);
    const MinuteHistory lessThanAnHour = SnapshotFixtures::dayHistory(1440, 59);
    const MinuteHistory empty(1440);
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.module));
        const auto r = DesktopWidgetReadout::make(c.module, std::nullopt, tint);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.symbol, c.symbol);
        EXPECT_FALSE(r.value);
        EXPECT_FALSE(r.fraction);
        EXPECT_TRUE(r.details.empty());
        EXPECT_EQ(DesktopWidgetReadouts::reservedLineCount(c.module), c.reserved);
        EXPECT_EQ(DesktopWidgetReadouts::pendingLineCount(c.module, false), c.reserved);
        EXPECT_EQ(DesktopWidgetReadouts::pendingLineCount(c.module, true), 1);
        // An hour of the primary series, the setting on and a history to show.
        EXPECT_EQ(DesktopWidgetReadouts::showsHistory(c.module, true, hour), c.hasHistory);
        EXPECT_FALSE(DesktopWidgetReadouts::showsHistory(c.module, false, hour));
        EXPECT_FALSE(DesktopWidgetReadouts::showsHistory(c.module, true, lessThanAnHour));
        EXPECT_FALSE(DesktopWidgetReadouts::showsHistory(c.module, true, empty));
    }
}

// A theme colour set for the power collector tints the battery module in light and dark alike. Cpu
// has no override, so it takes the default palette colour, which differs by appearance.
TEST(DesktopWidgetReadoutsTest, TintIsTheUsersThemeColourElseTheBuiltInOne) {
    ThemeSettings theme;
    theme.setColor(ThemeColor(1, 0.5, 0), CollectorID::power);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        // The battery module is coloured by the power source.
        EXPECT_EQ(DesktopWidgetReadouts::tint(PanelModule::battery, appearance, theme),
                  toQColor(ThemeColor(1, 0.5, 0)));
        EXPECT_EQ(DesktopWidgetReadouts::tint(PanelModule::cpu, appearance, theme),
                  Design::Palette::defaultMetric(CollectorID::cpu, appearance));
    }
    EXPECT_NE(DesktopWidgetReadouts::tint(PanelModule::cpu, Appearance::light, theme),
              DesktopWidgetReadouts::tint(PanelModule::cpu, Appearance::dark, theme));
}

// The header row: what it shows and says for a value, a failure or nothing.
TEST(DesktopWidgetReadoutsTest, HeaderRowShowsTheValueOrTheFailuresShortLabelAndHelp) {
    using Trailing = DesktopWidgetHeaderRowModel::Trailing;
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::optional<MetricFailure> failure;
        Trailing trailing;
        QString text, toolTip, spokenValue;
    };
    // With a value the row shows it and has no tooltip. Each failure kind has its own short label
    // and the tooltip is the failure's message, with pending showing Collecting… in both. The
    // spoken value puts Unavailable. before that message.
    const Case cases[] = {
        {"value", "42%", std::nullopt, Trailing::value, "42%", "", "42%"},
        {"no value", std::nullopt, std::nullopt, Trailing::none, "", "", ""},
        {"unsupported", std::nullopt, MetricFailure::unsupported("No sensor."), Trailing::failureLabel, "Unavailable",
         "No sensor.", "Unavailable. No sensor."},
        {"failed", std::nullopt, MetricFailure::failed("Read error."), Trailing::failureLabel, "No reading",
         "Read error.", "Unavailable. Read error."},
        {"denied", std::nullopt, MetricFailure::denied("Not allowed."), Trailing::failureLabel, "No access",
         "Not allowed.", "Unavailable. Not allowed."},
        {"pending", std::nullopt, MetricFailure::pending(), Trailing::failureLabel, "Collecting…", "Collecting…",
         "Unavailable. Collecting…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = DesktopWidgetHeaderRowModel::make(DesktopWidgetReadout::make(PanelModule::cpu, c.value, tint),
                                                         c.failure);
        EXPECT_EQ(m.symbol, QStringLiteral("cpu"));
        EXPECT_EQ(m.title, QStringLiteral("CPU"));
        EXPECT_EQ(m.trailing, c.trailing);
        EXPECT_EQ(m.trailingText, c.text);
        EXPECT_EQ(m.toolTip, c.toolTip);
        // FailureHelp::toolTip gives the same tooltip straight from the optional failure, empty
        // for none.
        EXPECT_EQ(FailureHelp::toolTip(c.failure), c.toolTip);
        EXPECT_EQ(m.accessibilityLabel, QStringLiteral("CPU"));
        EXPECT_EQ(m.accessibilityValue, c.spokenValue);
    }
}

TEST(DesktopWidgetReadoutsTest, HeaderRowIsOneValueLineHighWhateverItShowsAndElidesItsTitle) {
    // Advances: the title 5 a character, the value 8, the caption 4; lines 13, 17 and 12 high.
    const FixedTextMeasure title(5, 13), value(8, 17), caption(4, 12);
    // Measures for the title, value and caption text, in that order.
    const DesktopWidgetHeaderRowModel::Measures measures{title, value, caption};
    // Builds a cpu row model with any title, so the long-title rows can test eliding.
    const auto make = [](std::optional<std::string> v, std::optional<MetricFailure> f, const char* t = "CPU") {
        auto r = DesktopWidgetReadout::make(PanelModule::cpu, std::move(v), tint);
        r.title = t;
        return DesktopWidgetHeaderRowModel::make(r, f);
    };
    struct Case {
        const char* name;
        DesktopWidgetHeaderRowModel model;
        qreal width;
        QString titleText;
        QRectF trailing;
    };
    const Case cases[] = {
        // Title at 12 + 6; the value (4 × 8) at the trailing edge.
        {"value", make("100%", std::nullopt), 200, "CPU", QRectF(168, 0, 32, 17)},
        // The failure label is drawn in the caption (10 × 4), the row keeps the strut's height.
        {"failure", make(std::nullopt, MetricFailure::failed("x")), 200, "CPU", QRectF(160, 0, 40, 17)},
        {"nothing", make(std::nullopt, std::nullopt), 200, "CPU", QRectF()},
        // 18 + title + 6 + 8 + 6 + 6 + 32 = 100 leaves 24 for the title: 4 characters with the ellipsis.
        {"long title", make("100%", std::nullopt, "Temperature"), 100, "Tem…", QRectF(68, 0, 32, 17)},
        // Without a trailing text one spacing less: 18 + 6 + 8 + 6 = 38, so 62 of 100 for the title.
        {"long title, nothing trailing", make(std::nullopt, std::nullopt, "Temperature sensors"), 100,
         "Temperature…", QRectF()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value row's 100% is 4 × 8 = 32 wide and ends at 200, so it starts at 168. The
        // failure row's No reading is 10 × 4 = 40 in the caption measure, starting at 160 yet
        // keeping the value height 17.
        const auto l = c.model.layout(c.width, measures);
        // Height is 17, the value line's, in every row, even when the caption's 12 is drawn or
        // nothing trails.
        EXPECT_EQ(l.height, 17);
        // The ellipsis counts as a character: 24 / 5 allows 4, three letters and the ellipsis, and
        // 62 / 5 allows 12, Temperature and the ellipsis.
        EXPECT_EQ(l.titleText, c.titleText);
        // The title always starts at 18: the 12-wide symbol plus a 6-point spacing.
        EXPECT_EQ(l.title.left(), 18);
        EXPECT_EQ(l.trailing, c.trailing);
        // The 10-high symbol is centred in the 17-high row: (17 − 10) / 2 = 3.5.
        EXPECT_EQ(l.symbol, QRectF(0, 3.5, 12, 10));
    }
}

// Labels measure 5 a character at 12 high, values 6 at 13 high. The value always keeps its whole
// width at the trailing edge and the label takes what is left.
TEST(DesktopWidgetReadoutsTest, DetailLineCutsItsLabelAtTheEndAndKeepsTheWholeValue) {
    const FixedTextMeasure label(5, 12), value(6, 13);
    struct Case {
        const char* name;
        QString label, value;
        qreal width;
        QString labelText;
        QRectF valueRect;
    };
    // Room for both: 12% is 3 × 6 = 18, from 150 − 18 = 132. Long label: nine value characters are
    // 54, from 52. No room: twelve are 72, from 18, and those 18 points are less than the 30 the
    // long-label row subtracts, so the label is empty.
    const Case cases[] = {
        {"room for both", "User", "12%", 150, "User", QRectF(132, 0, 18, 13)},
        // 106 − 54 − 30 = 22 for the label: four characters with the ellipsis.
        {"long label", "Swap used by everything", "1.0 GB 2.", 106, "Swa…", QRectF(52, 0, 54, 13)},
        {"no room for the label", "Name", "123456789012", 90, "", QRectF(18, 0, 72, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = DesktopWidgetDetailLayout::make(c.label, c.value, c.width, label, value);
        EXPECT_EQ(l.labelText, c.labelText);
        EXPECT_EQ(l.valueRect, c.valueRect);
        // Height is 13 in every row, not the label's 12.
        EXPECT_EQ(l.height, 13);
        if (!l.labelText.isEmpty()) {
            // Only when a label shows, it must end at least minimumGap before the value, with 1e-9
            // of slack for floating point.
            EXPECT_LE(l.labelRect.right(), l.valueRect.left() - DesktopWidgetDetailLayout::minimumGap + 1e-9);
        }
    }
}

// Duplicates drop, keeping each module's first place: memory, cpu, memory, gpu, cpu becomes
// memory, cpu, gpu. An empty list stays empty.
TEST(DesktopWidgetReadoutsTest, CardListsEachModuleOnceAtTheLayoutsOrStoredWidth) {
    DesktopWidgetSettings settings;
    settings.modules = {PanelModule::memory, PanelModule::cpu, PanelModule::memory, PanelModule::gpu, PanelModule::cpu};
    settings.width = 240;
    EXPECT_EQ(DesktopWidgetCard::modules(settings),
              (std::vector<PanelModule>{PanelModule::memory, PanelModule::cpu, PanelModule::gpu}));
    settings.modules.clear();
    EXPECT_TRUE(DesktopWidgetCard::modules(settings).empty());

    // Without a layout the stored 240 is used. With one, the layout's width wins, fraction and
    // all, so 312.5 stays 312.5.
    EXPECT_EQ(DesktopWidgetCard::width(nullptr, settings), 240);
    DesktopWidgetLayout layout(300);
    EXPECT_EQ(DesktopWidgetCard::width(&layout, settings), 300);
    layout.setWidth(312.5);
    EXPECT_EQ(DesktopWidgetCard::width(&layout, settings), 312.5);
}

// The outline's bounds are the card's, and the border is inset half a point on every side.
TEST(DesktopWidgetReadoutsTest, CardBorderLiesInsideTheOutlineInSeparatorOrAccent) {
    const QRectF bounds(0, 0, 220, 100);
    EXPECT_EQ(DesktopWidgetCard::outline(bounds).boundingRect(), bounds);
    EXPECT_EQ(DesktopWidgetCard::border(bounds).boundingRect(), bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    // The corners are rounded: the very corner is outside, the edge's middle inside.
    EXPECT_FALSE(DesktopWidgetCard::outline(bounds).contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(DesktopWidgetCard::outline(bounds).contains(QPointF(110, 0.5)));
    // A false flag gives the separator colour and true the accent, in both appearances.
    for (const Appearance a : {Appearance::light, Appearance::dark}) {
        EXPECT_EQ(DesktopWidgetCard::borderColor(false, a), Design::Palette::separator(a));
        EXPECT_EQ(DesktopWidgetCard::borderColor(true, a), Design::Palette::accent(a));
    }
    // With false, the change animates over 0.12 s with the ease-out curve; with true there is no
    // animation.
    const auto fade = DesktopWidgetCard::borderAnimation(false);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->duration, 0.12);
    EXPECT_EQ(fade->curve, Design::Motion::easeOut());
    EXPECT_FALSE(DesktopWidgetCard::borderAnimation(true));
    EXPECT_EQ(DesktopWidgetCard::accessibilityName(), QStringLiteral("Rezavodi desktop widget"));
}

}  // namespace
}  // namespace corvane
