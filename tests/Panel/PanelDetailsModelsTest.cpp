// The panel's module details as tables over snapshots: the texts, sorts, rows and
// states each section shows, and when a section shows its history chart.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Panel/PanelModuleDetailsModel.h"

namespace corvane {
namespace {

const MetricFormatter kFormatter;  // decimal bytes, byte rates, Celsius, percent sign

// Builds a formatter whose locale writes a decimal comma, so the load-average case expects "1,5"
// where the default formatter writes "1.5".
MetricFormatter commaFormatter() {
    MetricFormatter f;
    f.locale = NumberLocale{",", "."};
    return f;
}

// Converts a UTF-8 literal to QString so expectations can be compared with the models' QString
// labels.
QString q(const char* text) { return QString::fromUtf8(text); }
// Shorthand for an expected entry: the label comes from UTF-8 and the value from a std::string, so
// formatter output can be passed straight in.
PanelDetailEntry e(const char* label, const std::string& value) { return {q(label), QString::fromStdString(value)}; }

// Keeps only the labels, for tests that check which rows appear and in what order but not their
// values.
std::vector<QString> labels(const std::vector<PanelDetailEntry>& entries) {
    std::vector<QString> result;
    for (const auto& entry : entries) result.push_back(entry.label);
    return result;
}

TEST(PanelDetailEntryTest, MakeReadsExactlyTheUTF8TextsItIsGiven) {
    // Views into longer texts: only their own bytes count, not what follows them.
    const std::string text = "GPU Temp 61 °C and more";
    // The view covers the first 8 bytes, "GPU Temp", and does not stop at a terminator, so make
    // must honour the view's length.
    const std::string_view name = std::string_view(text).substr(0, 8);
    // "61 °C" is 6 bytes because the degree sign takes two bytes in UTF-8, so a byte count of 6
    // ends exactly after the C.
    const std::string_view reading = std::string_view(text).substr(9, 6);
    EXPECT_EQ(PanelDetailEntry::make(name, reading),
              (PanelDetailEntry{QStringLiteral("GPU Temp"), QString::fromUtf8("61 °C")}));
    EXPECT_EQ(PanelDetailEntry::make("Load", "1.20 · 0.80 · 0.50").value, QString::fromUtf8("1.20 · 0.80 · 0.50"));
    // Empty views must give an entry equal to a default-constructed one, not one holding
    // empty-but-different strings.
    EXPECT_EQ(PanelDetailEntry::make("", ""), PanelDetailEntry{});
}

// --- Processor --------------------------------------------------------------------

TEST(PanelCPUDetails, LoadAverageUsesTheLocaleSeparator) {
    struct Case {
        LoadAverage load;
        MetricFormatter formatter;
        std::string text;
    };
    // The last case checks rounding to one decimal on each value: 12.04 becomes 12.0 and 3.96
    // becomes 4.0, and a zero still shows its decimal.
    const Case cases[] = {
        {{2.4, 1.9, 1.5}, kFormatter, "2.4 · 1.9 · 1.5"},
        {{1.5, 1.2, 0.5}, kFormatter, "1.5 · 1.2 · 0.5"},
        {{1.5, 1.2, 0.5}, commaFormatter(), "1,5 · 1,2 · 0,5"},
        {{0, 12.04, 3.96}, kFormatter, "0.0 · 12.0 · 4.0"},
    };
    // The same three-value load goes through both formatters, so only the locale changes between
    // the second and third cases.
    for (const Case& c : cases) EXPECT_EQ(PanelCPUDetails::loadAverage(c.load, c.formatter), c.text);
}

// Builds a snapshot with the efficiency cores first and the performance cores after them, one kind
// pushed per core, so perCore and coreKinds have equal lengths.
CPUSnapshot cores(int efficiency, int performance, double busy = 0.3) {
    CPUSnapshot cpu;
    // The first two fields add up to busy and the third is the idle rest, so a default busy of 0.3
    // gives 0.18 + 0.12 + 0.7.
    cpu.total = CPULoad{busy * 0.6, busy * 0.4, 1 - busy, 0};
    for (int i = 0; i < efficiency; ++i) {
        // Each core gets a different load, so a row that lost or swapped cores would change its
        // loads vector.
        cpu.perCore.push_back(CPULoad{0.1 * i, 0, 1 - 0.1 * i, 0});
        cpu.coreKinds.push_back(CoreKind::efficiency);
    }
    for (int i = 0; i < performance; ++i) {
        cpu.perCore.push_back(CPULoad{0.05 * i, 0.01, 0.9, 0});
        cpu.coreKinds.push_back(CoreKind::performance);
    }
    // The fixed per-kind busy shares are what the two-row case is expected to pass through
    // unchanged.
    cpu.efficiencyBusy = 0.2;
    cpu.performanceBusy = 0.4;
    return cpu;
}

TEST(PanelCPUDetails, CoreRowsByKind) {
    struct Case {
        const char* name;
        CPUSnapshot cpu;
        std::vector<std::string> labels;
        qreal slot;
    };
    // Removing one kind leaves 9 kinds for 10 cores. The expected single "10 cores" row shows that
    // a length mismatch drops the split by kind.
    CPUSnapshot mismatched = cores(4, 6);
    mismatched.coreKinds.pop_back();
    CPUSnapshot longer = cores(4, 6);
    longer.coreKinds.push_back(CoreKind::performance);
    CPUSnapshot unknown = cores(0, 8);
    std::fill(unknown.coreKinds.begin(), unknown.coreKinds.end(), CoreKind::unknown);
    // The expected slot widths fit 220 divided by the core count of the longest row, capped at 28.
    // For example, 12 P-cores give 220/12 ≈ 18.33, 10 cores give 22, 8 give 27.5, and 6 would give
    // 36.7 but are capped at 28.
    const Case cases[] = {
        {"4 E and 6 P", cores(4, 6), {"4 E-cores", "6 P-cores"}, 28},
        {"4 E and 12 P", cores(4, 12), {"4 E-cores", "12 P-cores"}, 220.0 / 12},
        {"kinds shorter than cores", mismatched, {"10 cores"}, 22},
        {"kinds longer than cores", longer, {"10 cores"}, 22},
        {"all performance", cores(0, 6), {"6 cores"}, 28},
        {"all unknown", unknown, {"8 cores"}, 27.5},
        {"no cores", CPUSnapshot{}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = PanelCPUDetails::rows(c.cpu);
        std::vector<std::string> shown;
        for (const auto& row : rows) {
            shown.push_back(row.label);
            // Every row in one snapshot shares the same slot width, so both kind rows are checked
            // against the one expected value.
            EXPECT_DOUBLE_EQ(row.slotWidth, c.slot);
            // The label column width is the same constant for every case, whether there are one or
            // two rows.
            EXPECT_EQ(row.labelWidth, 64);
        }
        EXPECT_EQ(shown, c.labels);
    }
    // The two kinds carry their own loads and busy shares, efficiency first.
    const auto rows = PanelCPUDetails::rows(cores(4, 6));
    EXPECT_EQ(rows[0].loads.size(), 4u);
    EXPECT_EQ(rows[1].loads.size(), 6u);
    // The busy values are copied from the snapshot's per-kind shares, not computed from the
    // per-core loads, which differ.
    EXPECT_EQ(rows[0].busy, 0.2);
    EXPECT_EQ(rows[1].busy, 0.4);
    CPUSnapshot unreported = cores(4, 6);
    // Without a reported efficiency share, the efficiency row's busy is empty rather than zero or
    // a value derived from the cores.
    unreported.efficiencyBusy.reset();
    EXPECT_FALSE(PanelCPUDetails::rows(unreported)[0].busy);
}

TEST(PanelCPUDetails, SingleRowBusyComesFromTheClampedTotal) {
    struct Case {
        CPULoad total;
        double busy;
    };
    // The cases cover a total that adds above one (expected 1), a negative share (expected 0), and
    // an in-range mix (expected 0.4), so the single row's busy is clamped to the range 0 to 1.
    const Case cases[] = {{{0.7, 0.4, 0, 0.1}, 1}, {{-0.1, 0, 1.1, 0}, 0}, {{0.2, 0.1, 0.6, 0.1}, 0.4}};
    for (const Case& c : cases) {
        // cores(0, 4) is all performance, which gives the single-row layout whose busy comes from
        // the total.
        CPUSnapshot cpu = cores(0, 4);
        cpu.total = c.total;
        const auto rows = PanelCPUDetails::rows(cpu);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(*rows[0].busy, c.busy, 1e-12);
    }
}

TEST(PanelCPUDetails, GridShowsLoadAndThreads) {
    CPUSnapshot cpu = cores(2, 2);
    cpu.loadAverage = {2.4, 1.9, 1.5};
    cpu.threadCount = 1234;
    const auto details = PanelCPUDetails::make(cpu, kFormatter);
    // The thread count gets a thousands separator, 1234 becoming "1,234", and the grid holds
    // exactly these two entries in this order.
    EXPECT_EQ(details.entries, (std::vector<PanelDetailEntry>{e("Load", "2.4 · 1.9 · 1.5"), e("Threads", "1,234")}));
}

// --- Memory and processes -----------------------------------------------------------

ProcessRow process(int32_t pid, const char* name, double cpu, uint64_t megabytes) {
    ProcessRow row;
    row.pid = pid;
    row.name = name;
    row.cpuPercent = cpu;
    // Megabytes are decimal, so 300 becomes 300,000,000 bytes, the unit the default formatter
    // prints.
    row.memoryBytes = megabytes * 1'000'000;
    return row;
}

TEST(PanelProcessRows, StableSortsKeepFiveRows) {
    ProcessSnapshot snapshot;
    // Seven processes with ties at 3 % and at 300 MB check that the top-five lists cut the tail
    // and keep snapshot order among equal values.
    snapshot.processes = {process(1, "a", 3, 200), process(2, "b", 180, 300), process(3, "c", 3, 10),
                          process(4, "d", 50, 500), process(5, "e", 3, 300), process(6, "f", 0, 100),
                          process(7, "g", 3, 50)};
    std::vector<int32_t> byMemory;
    for (const auto& row : PanelProcessRows::topByMemory(snapshot)) byMemory.push_back(row.pid);
    EXPECT_EQ(byMemory, (std::vector<int32_t>{4, 2, 5, 1, 6}));  // the two 300 MB rows in snapshot order

    std::vector<int32_t> byCPU;
    for (const auto& row : PanelProcessRows::topByCPU(snapshot)) byCPU.push_back(row.pid);
    EXPECT_EQ(byCPU, (std::vector<int32_t>{2, 4, 1, 3, 5}));  // the four at 3 % keep their order

    // The CPU rows follow the topByCPU order, so row 0 is process b at 180 %.
    const auto cpuRows = PanelProcessRows::cpuRows(snapshot, kFormatter);
    ASSERT_EQ(cpuRows.size(), 5u);
    EXPECT_EQ(cpuRows[0].value, "180.0%");  // above one core, shown as it is
    EXPECT_EQ(cpuRows[0].name, "b");
    MetricFormatter noSign;
    noSign.showsPercentSign = false;
    EXPECT_EQ(PanelProcessRows::cpuRows(snapshot, noSign)[0].value, "180.0");
    // The memory value is compared with the formatter's own output for 500 MB, so the row must
    // format through memory().
    EXPECT_EQ(PanelProcessRows::memoryRows(snapshot, kFormatter)[0].value, kFormatter.memory(500'000'000.0));

    // Many ties in a long list, where an unstable sort does reorder them: every
    // third process uses 90 % and 90 MB, the rest less; the first five of those
    // keep their snapshot order.
    ProcessSnapshot crowded;
    // Indices 0, 3, 6 and so on get 90, and the rest get i % 5, which is at most 4. That makes 14
    // tied leaders, and only the first five may appear.
    for (int i = 0; i < 40; ++i) {
        const double share = i % 3 == 0 ? 90.0 : double(i % 5);
        // The memory in megabytes equals the CPU share, so both sorts see the same ties.
        crowded.processes.push_back(process(i + 1, "p", share, static_cast<uint64_t>(share)));
    }
    // pids are i + 1, so the first five tied indices 0, 3, 6, 9 and 12 become pids 1, 4, 7, 10 and
    // 13.
    const std::vector<int32_t> firstTies{1, 4, 7, 10, 13};
    std::vector<int32_t> crowdedCPU;
    for (const auto& row : PanelProcessRows::topByCPU(crowded)) crowdedCPU.push_back(row.pid);
    EXPECT_EQ(crowdedCPU, firstTies);
    std::vector<int32_t> crowdedMemory;
    for (const auto& row : PanelProcessRows::topByMemory(crowded)) crowdedMemory.push_back(row.pid);
    EXPECT_EQ(crowdedMemory, firstTies);

    ProcessSnapshot few;
    few.processes = {process(9, "only", 1, 1)};
    // With fewer than five processes, the list is as long as the snapshot rather than padded.
    EXPECT_EQ(PanelProcessRows::cpuRows(few, kFormatter).size(), 1u);
}

TEST(PanelMemoryDetails, ReadableSegmentsShadeTheNamedParts) {
    const QColor text = Design::Palette::primaryText(Appearance::dark);
    // Six segments all start red at 100, so any tint or value that comes back different was set by
    // readableSegments.
    std::vector<CompositionSegment> segments(6);
    const char* ids[] = {"app", "wired", "free", "compressed", "cached", "extra"};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        segments[i].id = ids[i];
        segments[i].value = 100;
        segments[i].tint = Qt::red;
    }
    segments[0].value = -5;  // built by hand, past the constructor's clamp
    segments[2].isRemainder = true;
    // The dark appearance decides which primary text colour the shades are built from.
    const auto readable = PanelMemoryDetails::readableSegments(segments, Appearance::dark);
    EXPECT_EQ(readable[0].value, 0);
    EXPECT_EQ(readable[2], segments[2]);  // the remainder passes unchanged
    // The expected opacities run 1.0, 0.85, 0.7, 0.55 and 0.55 over app, wired, compressed, cached
    // and extra. The -1 for the remainder is never read, because that index is skipped.
    const double shades[] = {1.0, 0.85, -1, 0.7, 0.55, 0.55};
    for (std::size_t i = 0; i < readable.size(); ++i) {
        if (i == 2) continue;
        SCOPED_TRACE(ids[i]);
        // Each tint must be the text colour at the expected opacity, replacing the red set above.
        EXPECT_EQ(readable[i].tint, withOpacity(text, shades[i]));
        EXPECT_EQ(readable[i].id, ids[i]);
    }
}

TEST(PanelMemoryDetails, PressureGridAndProcessList) {
    MemorySnapshot memory = SnapshotFixtures::memory(0.5, 0.23);
    memory.memoryPressure = MemoryPressureLevel::normal;
    memory.pressureFraction = 0.23;
    // The text joins the level's name and the pressure fraction as a whole percent: 0.23 becomes
    // "23%".
    EXPECT_EQ(PanelMemoryDetails::pressureText(memory, kFormatter), "Normal · 23%");
    memory.memoryPressure = MemoryPressureLevel::critical;
    EXPECT_EQ(PanelMemoryDetails::pressureText(memory, kFormatter), "Critical · 23%");

    const auto details = PanelMemoryDetails::make(memory, SnapshotFixtures::processes(40), kFormatter, Appearance::light);
    EXPECT_EQ(details.pressure.label, "Pressure");
    EXPECT_EQ(details.pressure.fraction, 0.23);
    // The pressure bar's label column is 58 wide, narrower than the processor rows' 64.
    EXPECT_EQ(details.pressure.labelWidth, 58);
    // The grid under the bar holds only Swap and Total, in that order.
    EXPECT_EQ(labels(details.entries), (std::vector<QString>{q("Swap"), q("Total")}));
    EXPECT_EQ(details.segments.size(), 5u);
    ASSERT_TRUE(details.processes);
    EXPECT_EQ(details.processes->size(), 5u);

    // A failing process state removes only the list; an empty one keeps the heading.
    for (const MetricFailure& failure : {MetricFailure::failed("x"), MetricFailure::pending(),
                                         MetricFailure::denied("y"), MetricFailure::unsupported("z")})
        EXPECT_FALSE(PanelMemoryDetails::make(memory, failure, kFormatter, Appearance::light).processes);
    // A snapshot with no processes still yields a list, only an empty one, so the section heading
    // can stay.
    const auto empty = PanelMemoryDetails::make(memory, ProcessSnapshot{}, kFormatter, Appearance::light);
    ASSERT_TRUE(empty.processes);
    EXPECT_TRUE(empty.processes->empty());
}

// --- Graphics ---------------------------------------------------------------------

TEST(PanelGPUDetails, RowsFollowTheDevice) {
    GPUDevice device;
    device.id = "1";
    device.hasUnifiedMemory = true;
    // 2ull << 30 and 8ull << 30 are 2 and 8 binary gigabytes, so the used share is exactly 0.25.
    device.vramUsedBytes = 2ull << 30;
    device.vramTotalBytes = 8ull << 30;
    device.rendererUtilization = 0.42;
    device.tilerUtilization = 0.1;
    device.utilization = 0.5;
    // The snapshot's second field names device "1", the one whose rows are expected here.
    const auto full = PanelGPUDetails::make(GPUSnapshot{{device}, "1"}, kFormatter);
    ASSERT_TRUE(full.memory);
    EXPECT_EQ(full.memory->label, "Memory");
    EXPECT_EQ(full.memory->value, "2.0 GB of 8.0 GB");
    EXPECT_DOUBLE_EQ(full.memory->fraction, 0.25);
    // Renderer 0.42 and tiler 0.1 become whole percents. The overall utilization adds no grid
    // entry and only makes the chart available.
    EXPECT_EQ(full.entries, (std::vector<PanelDetailEntry>{e("Renderer", "42%"), e("Tiler", "10%")}));
    EXPECT_TRUE(full.chartAvailable);

    GPUDevice discrete = device;
    discrete.hasUnifiedMemory = false;
    // The label depends on hasUnifiedMemory: "Memory" when the memory is unified and "VRAM" when
    // it is not.
    EXPECT_EQ(PanelGPUDetails::make(GPUSnapshot{{discrete}, {}}, kFormatter).memory->label, "VRAM");
    GPUDevice noTotal = device;
    noTotal.vramTotalBytes = 0;
    // A zero total gives no memory bar, which also keeps the fraction away from dividing by zero.
    EXPECT_FALSE(PanelGPUDetails::make(GPUSnapshot{{noTotal}, {}}, kFormatter).memory);
    GPUDevice noUsed = device;
    noUsed.vramUsedBytes.reset();
    // A missing used value also gives no memory bar rather than one at zero.
    EXPECT_FALSE(PanelGPUDetails::make(GPUSnapshot{{noUsed}, {}}, kFormatter).memory);
    GPUDevice bare;
    // A device with nothing reported yields no entries, no chart and no note. The note is kept for
    // the case with no device at all.
    const auto minimal = PanelGPUDetails::make(GPUSnapshot{{bare}, {}}, kFormatter);
    EXPECT_TRUE(minimal.entries.empty());
    EXPECT_FALSE(minimal.chartAvailable);
    EXPECT_FALSE(minimal.note);

    // An empty snapshot has no device to show, so the details carry a failed note with a fixed
    // message.
    const auto none = PanelGPUDetails::make(GPUSnapshot{}, kFormatter);
    ASSERT_TRUE(none.note);
    EXPECT_EQ(none.note->kind(), MetricFailure::Kind::failed);
    EXPECT_EQ(none.note->message(), "No graphics device reported");
}

// --- Network ------------------------------------------------------------------------

TEST(PanelNetworkDetails, PublicAddressInEachState) {
    struct Case {
        const char* name;
        MetricState<std::string> state;
        std::optional<std::string> shown;
    };
    // Only a value or a pending lookup shows text of its own. Failed and denied show a dash, and
    // unsupported hides the row entirely.
    const Case cases[] = {
        {"value", std::string("203.0.113.42"), "203.0.113.42"},
        {"looking up", MetricState<std::string>::pending(), "Looking up…"},
        {"failed", MetricFailure::failed("timed out"), "—"},
        {"denied", MetricFailure::denied("refused"), "—"},
        {"switched off", MetricFailure::unsupported("off"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value helper and the full details must agree: the row exists exactly when the helper
        // returns text.
        EXPECT_EQ(PanelNetworkDetails::publicAddressValue(c.state), c.shown);
        NetworkSnapshot network;
        network.publicIP = c.state;
        const auto details = PanelNetworkDetails::make(network, kFormatter);
        EXPECT_EQ(details.publicAddress.has_value(), c.shown.has_value());
        if (c.shown) {
            EXPECT_EQ(*details.publicAddress, e("Public IP", *c.shown));
        }
    }
}

TEST(PanelNetworkDetails, SignalBarAndText) {
    struct Case {
        std::optional<std::string> ssid;
        int64_t rssi;
        std::optional<double> rate;
        std::string label;
        std::string value;
        double fraction;
    };
    // The expected fractions fit a linear scale from -100 dBm (0) to -50 dBm (1), clamped at both
    // ends. For example, -61 gives 39/50 = 0.78 and -75 gives 0.5, while -40, 3 and -110 land on
    // the clamps.
    const Case cases[] = {
        {"Home", -61, 866.7, "Home", "-61 dBm · 867 Mbps", 0.78},
        {"Home", -75, std::nullopt, "Home", "-75 dBm", 0.5},
        {std::nullopt, -40, std::nullopt, "Signal", "-40 dBm", 1},
        {"Far", -110, 6, "Far", "-110 dBm · 6 Mbps", 0},
        {"Near", 3, std::nullopt, "Near", "3 dBm", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        NetworkSnapshot network;
        network.wifi = WiFiInfo{};
        network.wifi->ssid = c.ssid;
        network.wifi->rssi = c.rssi;
        network.wifi->transmitRateMbps = c.rate;
        const auto details = PanelNetworkDetails::make(network, kFormatter);
        ASSERT_TRUE(details.signal);
        EXPECT_EQ(details.signal->label, c.label);
        EXPECT_EQ(details.signal->value, c.value);
        EXPECT_NEAR(details.signal->fraction, c.fraction, 1e-12);
    }
    // Locale separators reach the rate's rounding, not the integer.
    WiFiInfo wifi;
    wifi.rssi = -61;
    wifi.transmitRateMbps = 866.7;
    // The rate has no decimals left after rounding, so the comma locale does not change the text.
    EXPECT_EQ(PanelNetworkDetails::signalValue(wifi, commaFormatter()), "-61 dBm · 867 Mbps");
    wifi.rssi.reset();
    // A missing rssi is written as a dash in the text, while the rate is still shown.
    EXPECT_EQ(PanelNetworkDetails::signalValue(wifi, kFormatter), "— · 867 Mbps");
    // Without an rssi there is no bar at all.
    NetworkSnapshot silent;
    silent.wifi = wifi;
    // The text helper tolerates a missing rssi, but make gives no bar without one, because there
    // is nothing to place on the scale.
    EXPECT_FALSE(PanelNetworkDetails::make(silent, kFormatter).signal);
}

TEST(PanelNetworkDetails, GridNamesTheLocalAddressOrTheInterface) {
    NetworkSnapshot network;
    network.uploadBytesPerSecond = 340'000;
    // Only upload is set, and the grid holds just the Upload entry.
    EXPECT_EQ(labels(PanelNetworkDetails::entriesOf(network, kFormatter)), (std::vector<QString>{q("Upload")}));
    network.primaryInterfaceName = "eth0";
    // An interface name adds a second entry after Upload.
    EXPECT_EQ(PanelNetworkDetails::entriesOf(network, kFormatter)[1], e("Interface", "eth0"));
    network.localIPv4 = "192.168.1.20";
    // Once a local IPv4 is known it takes the second place and the interface entry goes, so there
    // are still two entries.
    const auto entries = PanelNetworkDetails::entriesOf(network, kFormatter);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], e("Local IP", "192.168.1.20"));
    EXPECT_EQ(entries[0], e("Upload", kFormatter.networkRate(340'000, false)));
}

// --- Disk ---------------------------------------------------------------------------

TEST(PanelDiskDetails, VolumeRows) {
    struct Case {
        const char* name;
        uint64_t total;
        uint64_t available;
        std::string usage;
        double fraction;
    };
    // Usage is total minus available, floored at zero: 400 of 500 GB gives 0.8, and 120 available
    // of 100 total gives "0 B" and 0.
    const Case cases[] = {
        {"a fifth free", 500'000'000'000, 100'000'000'000, "400 GB of 500 GB", 0.8},
        {"more available than total", 100'000'000'000, 120'000'000'000, "0 B of 100 GB", 0},
        {"full", 64'000'000'000, 0, "64 GB of 64 GB", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeInfo info;
        info.id = c.name;
        info.name = "Data";
        info.totalBytes = c.total;
        info.availableBytes = c.available;
        // freeBytes is set to a different value from availableBytes, so the expected usage shows
        // the rows count available bytes, not free bytes.
        info.freeBytes = c.available / 2;  // purgeable space counts as available
        const auto v = PanelDiskDetails::volume(info, kFormatter);
        EXPECT_EQ(v.usage, c.usage);
        EXPECT_NEAR(v.fraction, c.fraction, 1e-12);
        EXPECT_FALSE(v.isEjectable);
    }
    // Volumes keep the snapshot's order; the eject mark follows the volume.
    DiskSnapshot disk;
    // The ids are not in alphabetical order, so output that matches this order shows that the
    // volumes are not re-sorted.
    for (const char* id : {"z", "a", "m"}) {
        VolumeInfo info;
        info.id = id;
        info.name = id;
        info.totalBytes = 10;
        info.isEjectable = std::string(id) == "a";
        disk.volumes.push_back(info);
    }
    disk.readBytesPerSecond = 1'200'000;
    const auto details = PanelDiskDetails::make(disk, kFormatter);
    ASSERT_EQ(details.volumes.size(), 3u);
    EXPECT_EQ(details.volumes[0].id, "z");
    EXPECT_EQ(details.volumes[1].id, "a");
    EXPECT_TRUE(details.volumes[1].isEjectable);
    // Write is listed even at a zero rate, after Read, both through diskRate.
    EXPECT_EQ(details.entries, (std::vector<PanelDetailEntry>{e("Read", kFormatter.diskRate(1'200'000, false)),
                                                              e("Write", kFormatter.diskRate(0, false))}));
}

// --- Battery --------------------------------------------------------------------------

TEST(PanelBatteryDetails, WithAndWithoutABattery) {
    // The desktop fixture has no battery. The adapter gets watts but no name, to test the
    // watts-only row.
    PowerSnapshot desktop = SnapshotFixtures::desktopPower();
    desktop.adapterName.reset();
    desktop.adapterWatts = 96;
    AccessoryBattery mouse;
    mouse.id = "mouse";
    mouse.name = "Mouse";
    mouse.percent = 80;
    mouse.isCharging = true;
    desktop.accessories = {mouse};
    // Without a battery there is no charge, no grid and no chart, but the adapter and accessory
    // rows remain.
    const auto none = PanelBatteryDetails::make(desktop, kFormatter);
    EXPECT_FALSE(none.charge);
    EXPECT_TRUE(none.entries.empty());
    EXPECT_FALSE(none.chartAvailable);
    ASSERT_TRUE(none.adapter);
    EXPECT_EQ(*none.adapter, e("Adapter", "96 W"));
    ASSERT_EQ(none.accessories.size(), 1u);
    // A charging accessory without parts shows its percent followed by "· charging", and the bar
    // gets 80/100.
    EXPECT_EQ(none.accessories[0].value, "80% · charging");
    EXPECT_DOUBLE_EQ(none.accessories[0].fraction, 0.8);

    desktop.adapterName = "USB-C Power Adapter";
    // A known adapter name is shown instead of the wattage.
    EXPECT_EQ(PanelBatteryDetails::make(desktop, kFormatter).adapter->value, q("USB-C Power Adapter"));
    desktop.adapterName.reset();
    desktop.adapterWatts.reset();
    // With neither name nor watts there is no adapter row.
    EXPECT_FALSE(PanelBatteryDetails::make(desktop, kFormatter).adapter);

    const auto laptop = PanelBatteryDetails::make(SnapshotFixtures::power(76, false), kFormatter);
    ASSERT_TRUE(laptop.charge);
    // The battery percentage of 76 becomes a charge fraction of 0.76.
    EXPECT_DOUBLE_EQ(*laptop.charge, 0.76);
    EXPECT_TRUE(laptop.chartAvailable);
}

TEST(PanelBatteryDetails, FirstEntryFollowsTheChargingState) {
    struct Case {
        const char* name;
        bool charging;
        std::optional<double> toFull;
        std::optional<double> toEmpty;
        bool full;
        const char* first;
    };
    // The first row follows this precedence: "Full in" only while charging with a time to full;
    // otherwise "Time left" when a time to empty exists; otherwise "State" when fully charged;
    // otherwise no time row, so Health comes first.
    const Case cases[] = {
        {"charging with time to full", true, 3600, 7200, false, "Full in"},
        {"charging without time to full", true, std::nullopt, 7200, false, "Time left"},
        {"discharging", false, 3600, 7200, false, "Time left"},
        {"full, no times", false, std::nullopt, std::nullopt, true, "State"},
        {"no times, not full", false, std::nullopt, std::nullopt, false, "Health"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerSnapshot p;
        p.hasBattery = true;
        p.percentage = 50;
        p.isCharging = c.charging;
        p.timeToFull = c.toFull;
        p.timeToEmpty = c.toEmpty;
        p.isFullyCharged = c.full;
        p.healthPercent = 91.6;
        p.cycleCount = 1203;
        p.condition = "Normal";
        p.isLowPowerMode = true;
        const auto entries = PanelBatteryDetails::entriesOf(p, kFormatter);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].label, q(c.first));
        // Only the fully charged case has a State row, and it reads "Charged".
        if (std::string(c.first) == "State") {
            EXPECT_EQ(entries[0].value, q("Charged"));
        }
        // The last four rows are the same in every case. Health 91.6 rounds to "92%", the cycles
        // get a separator, and low-power mode reads "On".
        const auto tail = std::vector<PanelDetailEntry>(entries.end() - 4, entries.end());
        EXPECT_EQ(tail, (std::vector<PanelDetailEntry>{e("Health", "92%"), e("Cycles", "1,203"),
                                                       e("Condition", "Normal"), e("Power saver", "On")}));
    }
}

TEST(PanelBatteryDetails, AccessoryParts) {
    AccessoryBattery buds;
    buds.name = "Buds";
    buds.percent = 10;
    buds.isCharging = true;  // not written when the parts are
    // The part names are shortened by case-insensitive first letter for left and right, while
    // other names such as Case stay whole.
    buds.parts = {{"Left", 80, false}, {"RIGHT", 75, true}, {"Case", 60, false}};
    // Parts are separated by two spaces, and the charging mark follows only the charging part's
    // percent.
    EXPECT_EQ(PanelBatteryDetails::accessoryValue(buds, kFormatter), "L 80%  R 75%\u26A1\uFE0E  Case 60%");
    MetricFormatter noSign;
    noSign.showsPercentSign = false;
    // Without the percent sign the parts show bare numbers, and the charging mark stays.
    EXPECT_EQ(PanelBatteryDetails::accessoryValue(buds, noSign), "L 80  R 75\u26A1\uFE0E  Case 60");
    AccessoryBattery keyboard;
    keyboard.percent = 130;
    // A percent above 100 is shown as 100%.
    EXPECT_EQ(PanelBatteryDetails::accessoryValue(keyboard, kFormatter), "100%");
    PowerSnapshot p;
    p.accessories = {buds, keyboard};
    const auto details = PanelBatteryDetails::make(p, kFormatter);
    // The bar uses the accessory's own percent, 10, not the parts' values. The keyboard's 130 is
    // clamped to a fraction of 1.
    EXPECT_DOUBLE_EQ(details.accessories[0].fraction, 0.1);  // the bar keeps the accessory's own share
    EXPECT_DOUBLE_EQ(details.accessories[1].fraction, 1);
}

// --- Temperature and system ---------------------------------------------------------

TEST(PanelThermalDetails, NoSensorsAndManySensors) {
    // A machine without temperatures: only the pressure, and the collector's reason.
    ThermalSnapshot bare;
    // With no sensors, the only row is the pressure, and the collector's reason becomes an
    // unsupported note.
    bare.sensorsUnavailableReason = "No temperature sensors";
    const auto none = PanelThermalDetails::make(bare, kFormatter);
    EXPECT_EQ(none.entries, (std::vector<PanelDetailEntry>{e("Pressure", "Nominal")}));
    ASSERT_TRUE(none.note);
    EXPECT_EQ(none.note->kind(), MetricFailure::Kind::unsupported);
    EXPECT_EQ(none.note->message(), "No temperature sensors");
    EXPECT_FALSE(none.chartAvailable);

    // A machine where nothing measures the pressure either: its row says so.
    ThermalSnapshot sourceless = bare;
    sourceless.pressure.reset();
    // With the pressure missing, its reason is not shown. The row reads "Unavailable", and the
    // note still comes from the sensors' reason.
    sourceless.pressureUnavailableReason = "no readable thermal zone under /sys/class/thermal";
    const auto nothing = PanelThermalDetails::make(sourceless, kFormatter);
    EXPECT_EQ(nothing.entries, (std::vector<PanelDetailEntry>{e("Pressure", "Unavailable")}));
    EXPECT_EQ(nothing.note, none.note);

    ThermalSnapshot rich;
    rich.pressure = ThermalPressure::serious;
    for (int i = 0; i < 12; ++i)
        rich.sensors.push_back(TemperatureSensor{"T" + std::to_string(i), "Sensor", SensorCategory::cpu, 40.0 + i});
    // The CPU temperature and the twelve sensors add no rows. The grid holds the pressure, the GPU
    // temperature and one row per fan.
    rich.cpuCelsius = 71;
    rich.gpuCelsius = 64.4;
    rich.fans = {FanInfo{0, "Fan 1", 1820}, FanInfo{1, "Fan 2", 2210}};
    const auto many = PanelThermalDetails::make(rich, kFormatter);
    EXPECT_EQ(labels(many.entries), (std::vector<QString>{q("Pressure"), q("GPU"), q("Fan 1"), q("Fan 2")}));
    EXPECT_EQ(many.entries[0].value, q("Serious"));
    // 64.4 is rounded to a whole degree, with no space before °C.
    EXPECT_EQ(many.entries[1].value, q("64°C"));
    // Fan values go through the formatter's rpm text.
    EXPECT_EQ(many.entries[2].value, QString::fromStdString(kFormatter.rpm(1820.0)));
    EXPECT_FALSE(many.note);
    EXPECT_TRUE(many.chartAvailable);
}

TEST(PanelSystemDetails, ModelChipAndSystem) {
    SystemInfoSnapshot s = SnapshotFixtures::system();
    s.modelName = "Workstation";
    s.chipName = "Ryzen 7";
    s.osName = "Debian GNU/Linux";
    s.osVersion = "12";
    const auto details = PanelSystemDetails::make(s);
    EXPECT_EQ(details.model, e("Model", "Workstation"));
    // The model gets its own entry. The operating system row uses the OS name as the label and the
    // version as the value.
    EXPECT_EQ(details.entries, (std::vector<PanelDetailEntry>{e("Chip", "Ryzen 7"), e("Debian GNU/Linux", "12")}));
}

// --- The section: notes and charts ----------------------------------------------------

TEST(PanelModuleDetailsModel, FailuresAndCharts) {
    PanelSettings on;
    PanelSettings off;
    off.showsHistoryChart = false;
    const SystemSnapshot nominal = SnapshotFixtures::nominal();
    struct Case {
        PanelModule module;
        bool chart;
    };
    // Every module is listed. Only processes and system have no history chart, even with the
    // setting on.
    const Case cases[] = {
        {PanelModule::cpu, true},     {PanelModule::memory, true},    {PanelModule::gpu, true},
        {PanelModule::network, true}, {PanelModule::disk, true},      {PanelModule::battery, true},
        {PanelModule::thermal, true}, {PanelModule::processes, false}, {PanelModule::system, false},
    };
    for (const Case& c : cases) {
        // The trace names the module by its raw value, so a failing case shows which module it
        // was.
        SCOPED_TRACE(rawValue(c.module));
        const auto model = PanelModuleDetailsModel::make(c.module, nominal, on, kFormatter, Appearance::light);
        EXPECT_FALSE(model.failure);
        EXPECT_FALSE(std::holds_alternative<std::monostate>(model.content));
        EXPECT_EQ(model.showsChart, c.chart);
        // Turning the setting off hides the chart for every module, including those that could
        // draw one.
        EXPECT_FALSE(PanelModuleDetailsModel::make(c.module, nominal, off, kFormatter, Appearance::light).showsChart);
        // Every module without a reading shows its failure and nothing else.
        const auto pending =
            PanelModuleDetailsModel::make(c.module, SnapshotFixtures::pending(), on, kFormatter, Appearance::light);
        ASSERT_TRUE(pending.failure);
        EXPECT_EQ(pending.failure->kind(), MetricFailure::Kind::pending);
        // A pending module carries no content at all, so the section can show only its failure.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(pending.content));
        EXPECT_FALSE(pending.showsChart);
    }
    // The degraded machine: no GPU source, a failing network.
    const SystemSnapshot degraded = SnapshotFixtures::degraded();
    // The degraded fixture has no GPU source, which is expected to surface as an unsupported
    // failure, not a pending one.
    const auto gpu = PanelModuleDetailsModel::make(PanelModule::gpu, degraded, on, kFormatter, Appearance::light);
    ASSERT_TRUE(gpu.failure);
    EXPECT_EQ(gpu.failure->kind(), MetricFailure::Kind::unsupported);
    // Charts that need a reading of their own.
    SystemSnapshot partial = nominal;
    // value() is dereferenced here, so this relies on the nominal fixture having GPU and thermal
    // values present.
    partial.gpu.value()->devices[0].utilization.reset();
    partial.thermal.value()->cpuCelsius.reset();
    partial.power = SnapshotFixtures::desktopPower();
    // Each of these charts needs its own reading, GPU utilization, CPU temperature or a battery,
    // so without it the chart is hidden while the setting is on.
    for (const PanelModule m : {PanelModule::gpu, PanelModule::thermal, PanelModule::battery})
        EXPECT_FALSE(PanelModuleDetailsModel::make(m, partial, on, kFormatter, Appearance::light).showsChart)
            << rawValue(m);
}

}  // namespace
}  // namespace corvane
