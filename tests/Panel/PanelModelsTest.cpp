// The panel's models as tables: the collapsed rule, separators, summaries and the
// caption column, the update row's texts, the actions' defaults.
#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Design/TextMeasure.h"
#include "CorvaneUI/Panel/PanelActions.h"
#include "CorvaneUI/Panel/PanelLayoutState.h"
#include "CorvaneUI/Panel/PanelSeparatorRule.h"
#include "CorvaneUI/Panel/PanelSummary.h"
#include "CorvaneUI/Panel/PanelUpdateRowModel.h"

namespace corvane {
namespace {

using Emphasis = PanelSummary::Emphasis;

// Starts from the default collapsed set and takes out the one module given, so that module is the
// expanded one; with nullopt the default set is returned unchanged.
PanelModuleSet allBut(std::optional<PanelModule> expanded) {
    PanelModuleSet set = PanelSettings::defaultCollapsed();
    if (expanded) set.erase(*expanded);
    return set;
}

// A default PanelActions holds no actions, and calling any of them must be harmless; the second
// object gets an empty first action and a counting quit action, so the count of 1 shows quit ran
// once and the empty action was skipped.
TEST(PanelActions, DefaultsDoNothingAndGivenActionsRun) {
    PanelActions none;
    none.openSettings();  // none of them throws or crashes: an empty action is never stored
    none.quit();
    none.dismiss();
    int quits = 0;
    PanelActions some({}, [&] { ++quits; });
    some.quit();
    some.openSettings();
    EXPECT_EQ(quits, 1);
}

// The rule under test: an override on the layout state wins whenever it is set; a null layout and
// a layout without an override both fall back to the stored settings.
TEST(PanelLayoutState, CollapsedRuleTable) {
    PanelSettings stored;
    stored.collapsedModules = allBut(PanelModule::disk);
    PanelLayoutState withoutOverride;
    PanelLayoutState withOverride;
    withOverride.collapsedModulesOverride = allBut(PanelModule::cpu);
    struct Case {
        const char* name;
        const PanelLayoutState* layout;
        PanelModuleSet expected;
    };
    const Case cases[] = {
        {"no layout state: the stored set", nullptr, allBut(PanelModule::disk)},
        {"layout state without override: the stored set", &withoutOverride, allBut(PanelModule::disk)},
        {"override present: the override", &withOverride, allBut(PanelModule::cpu)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelLayoutState::collapsedModules(c.layout, stored), c.expected);
        // isCollapsed is checked for every module against the set that collapsedModules returned,
        // so the two queries can never disagree.
        for (PanelModule m : allCases<PanelModule>())
            EXPECT_EQ(PanelLayoutState::isCollapsed(m, c.layout, stored), c.expected.contains(m));
    }
}

// The override is an observable value: assigning the value it already holds must not notify, while
// a change, including a reset to nullopt, notifies once.
TEST(PanelLayoutState, EqualAssignmentNotifiesNobody) {
    PanelLayoutState layout;
    int notified = 0;
    auto token = layout.collapsedModulesOverride.subscribe([&](const auto&) { ++notified; });
    layout.collapsedModulesOverride = allBut(PanelModule::gpu);
    layout.collapsedModulesOverride = allBut(PanelModule::gpu);
    EXPECT_EQ(notified, 1);
    layout.collapsedModulesOverride = std::nullopt;
    EXPECT_EQ(notified, 2);
}

// Separator p sits between the modules at positions p − 1 and p, and with one module expanded,
// only the separators on either side of it show. Disk at position 4 gives separators 4 and 5; cpu
// at position 0 has no separator before it, so only 1 shows; system at position 8 has none after
// it, so only 8 shows.
TEST(PanelSeparatorRule, OneArrangementTable) {
    struct Case {
        std::optional<PanelModule> expanded;
        std::vector<size_t> visible;  // positions 1...8 whose separator shows
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {PanelModule::cpu, {1}},          // position 0: only the one after it
        {PanelModule::memory, {1, 2}},
        {PanelModule::disk, {4, 5}},
        {PanelModule::system, {8}},       // the last: only the one before it
    };
    for (const auto& c : cases) {
        // Each case is traced by the expanded module's raw value, or by "none".
        SCOPED_TRACE(c.expanded ? std::string(rawValue(*c.expanded)) : "none");
        for (size_t p = 1; p <= 8; ++p) {
            const bool expected = std::find(c.visible.begin(), c.visible.end(), p) != c.visible.end();
            EXPECT_EQ(PanelSeparatorRule::needed(p, allBut(c.expanded)), expected) << "position " << p;
        }
    }
    // Outside the list nothing is drawn.
    EXPECT_FALSE(PanelSeparatorRule::needed(0, allBut(PanelModule::cpu)));
    // Position 9 lies past the last separator, so nothing shows there even though system, at
    // position 8, is expanded.
    EXPECT_FALSE(PanelSeparatorRule::needed(9, allBut(PanelModule::system)));
}

// While a disclosure runs, a separator shows only if both the current and the origin arrangement
// need it. Memory expanded needs {1, 2} and disk expanded needs {4, 5}; the overlap is empty, so
// no position shows one.
TEST(PanelSeparatorRule, DuringADisclosureOnlyWhereBothArrangementsNeedIt) {
    // From memory (position 1) expanded to disk (position 4) expanded.
    const auto current = allBut(PanelModule::disk);
    // Wrapped in an optional to match the origin parameter, where nullopt means there is no
    // disclosure.
    const auto origin = std::optional<PanelModuleSet>(allBut(PanelModule::memory));
    for (size_t p = 1; p <= 8; ++p) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(PanelSeparatorRule::needed(p, current, origin));
    }
    // Collapsing the only expanded one: the origin alone needs them, so none shows.
    EXPECT_FALSE(PanelSeparatorRule::needed(2, allBut(std::nullopt), allBut(PanelModule::memory)));
    // The same arrangement on both sides keeps its separators.
    EXPECT_TRUE(PanelSeparatorRule::needed(2, allBut(PanelModule::memory), allBut(PanelModule::memory)));
    // Without an origin the current set alone decides.
    EXPECT_TRUE(PanelSeparatorRule::needed(4, current, std::nullopt));
}

// Copies the nominal fixture and applies one change, so each case differs from the nominal
// snapshot only in the field it tests.
SystemSnapshot nominalWith(const std::function<void(SystemSnapshot&)>& change) {
    SystemSnapshot s = SnapshotFixtures::nominal();
    change(s);
    return s;
}

// The cpu cases expect a whole percentage kept within 0…100. Byte counts are read in two ways:
// 8ull << 30 of memory (8,589,934,592 bytes) shows as "8.0 GB", while 250,000,000,000 free bytes
// on the root volume show as "250 GB". Only the volume marked isRoot counts, so the 5-byte data
// volume is ignored. Fractions round to the nearest whole: 56.4 % gives "56%" and 61.6 °C gives
// "62°C".
TEST(PanelSummary, ModuleTable) {
    const MetricFormatter f;
    struct Case {
        const char* name;
        PanelModule module;
        SystemSnapshot snapshot;
        PanelSummary expected;
    };
    const auto summary = [](std::optional<std::string> value, std::optional<std::string> caption = std::nullopt,
                            Emphasis emphasis = Emphasis::measurement, std::optional<std::string> icon = std::nullopt,
                            std::optional<std::string> symbol = std::nullopt) {
        // The lambda takes emphasis third, so that common cases stay short, but the aggregate
        // keeps it last; the order of the fields is rebuilt here.
        return PanelSummary{std::move(value), std::move(caption), std::move(icon), std::move(symbol), emphasis};
    };
    const Case cases[] = {
        {"cpu over full", PanelModule::cpu,
         nominalWith([](auto& s) { s.cpu = CPUSnapshot{.total = CPULoad{0.7, 0.4, 0, 0.2}}; }), summary("100%")},
        {"cpu negative", PanelModule::cpu,
         nominalWith([](auto& s) { s.cpu = CPUSnapshot{.total = CPULoad{-0.5, 0.1, 1, 0}}; }), summary("0%")},
        {"cpu rounded", PanelModule::cpu,
         nominalWith([](auto& s) { s.cpu = CPUSnapshot{.total = CPULoad{0.2, 0.1, 0.6, 0.004}}; }), summary("30%")},
        {"cpu failure", PanelModule::cpu, nominalWith([](auto& s) { s.cpu = MetricFailure::failed("no ticks"); }),
         summary(std::nullopt)},
        {"memory", PanelModule::memory, nominalWith([](auto& s) {
             auto m = *s.memory.value();
             m.usedBytes = 8ull << 30;
             s.memory = m;
         }),
         summary("8.0 GB", "used")},
        {"gpu utilization", PanelModule::gpu, nominalWith([](auto& s) {
             s.gpu = GPUSnapshot{{GPUDevice{.id = "1", .name = "Radeon", .utilization = 0.42}}, std::nullopt};
         }),
         summary("42%")},
        {"gpu without utilization: the name", PanelModule::gpu, nominalWith([](auto& s) {
             s.gpu = GPUSnapshot{{GPUDevice{.id = "1", .name = "Radeon"}}, std::nullopt};
         }),
         summary("Radeon", std::nullopt, Emphasis::state)},
        {"gpu without devices", PanelModule::gpu, nominalWith([](auto& s) { s.gpu = GPUSnapshot{}; }), summary(std::nullopt)},
        {"network offline", PanelModule::network, nominalWith([](auto& s) {
             NetworkSnapshot n;
             n.downloadBytesPerSecond = 1000;
             n.connectionType = ConnectionType::none;
             s.network = n;
         }),
         summary(f.networkRate(1000, false), "Offline", Emphasis::measurement, std::nullopt, "arrow.down")},
        {"network with Wi-Fi details: no caption", PanelModule::network, nominalWith([](auto& s) {
             NetworkSnapshot n;
             n.connectionType = ConnectionType::wifi;
             n.wifi = WiFiInfo{};
             s.network = n;
         }),
         summary(f.networkRate(0, false), std::nullopt, Emphasis::measurement, std::nullopt, "arrow.down")},
        {"disk root volume", PanelModule::disk, nominalWith([](auto& s) {
             DiskSnapshot d;
             d.volumes = {VolumeInfo{.id = "a", .name = "data", .availableBytes = 5},
                          VolumeInfo{.id = "r", .name = "root", .availableBytes = 250'000'000'000, .isRoot = true}};
             s.disk = d;
         }),
         summary("250 GB", "free")},
        {"disk without root", PanelModule::disk, nominalWith([](auto& s) { s.disk = DiskSnapshot{}; }),
         summary(std::nullopt)},
        {"battery charging", PanelModule::battery, nominalWith([](auto& s) {
             PowerSnapshot p;
             p.hasBattery = true;
             p.percentage = 56.4;
             p.isCharging = true;
             s.power = p;
         }),
         summary("56%", "charging")},
        {"battery not charging: no caption", PanelModule::battery, nominalWith([](auto& s) {
             PowerSnapshot p;
             p.hasBattery = true;
             p.percentage = 80;
             s.power = p;
         }),
         summary("80%")},
        {"no battery, plugged in", PanelModule::battery, nominalWith([](auto& s) {
             PowerSnapshot p;
             p.hasBattery = false;
             p.isPluggedIn = true;
             s.power = p;
         }),
         summary("AC", std::nullopt, Emphasis::state, "powerplug")},
        {"no battery, unplugged", PanelModule::battery, nominalWith([](auto& s) {
             PowerSnapshot p;
             p.hasBattery = false;
             p.isPluggedIn = false;
             s.power = p;
         }),
         summary("—", std::nullopt, Emphasis::state, "powerplug")},
        {"battery without percentage, unplugged", PanelModule::battery, nominalWith([](auto& s) {
             PowerSnapshot p;
             p.hasBattery = true;
             p.isPluggedIn = false;
             s.power = p;
         }),
         summary("—", std::nullopt, Emphasis::state, "powerplug")},
        {"thermal temperature", PanelModule::thermal, nominalWith([](auto& s) {
             ThermalSnapshot t;
             t.cpuCelsius = 61.6;
             s.thermal = t;
         }),
         summary("62°C")},
        {"thermal pressure label", PanelModule::thermal, nominalWith([](auto& s) {
             ThermalSnapshot t;
             t.pressure = ThermalPressure::serious;
             s.thermal = t;
         }),
         summary("Serious", std::nullopt, Emphasis::state)},
        // Nothing measures the pressure and no temperature reads: unavailable,
        // not a pressure nobody measured.
        {"thermal without a source", PanelModule::thermal, nominalWith([](auto& s) {
             ThermalSnapshot t;
             t.pressure.reset();
             t.pressureUnavailableReason = "no readable thermal zone under /sys/class/thermal";
             t.sensorsUnavailableReason = "no temperature sensors or fans under /sys/class/hwmon";
             s.thermal = t;
         }),
         summary("Unavailable", std::nullopt, Emphasis::state)},
        {"processes", PanelModule::processes, nominalWith([](auto& s) {
             ProcessSnapshot p;
             p.totalProcessCount = 1234;
             s.processes = p;
         }),
         summary("1,234", "running")},
        {"system", PanelModule::system, nominalWith([](auto& s) {
             auto sys = *s.system.value();
             sys.uptime = 3 * 86400 + 4 * 3600;
             s.system = sys;
         }),
         summary(f.uptime(3 * 86400 + 4 * 3600), "uptime")},
        {"pending", PanelModule::system, SnapshotFixtures::pending(), summary(std::nullopt)},
        {"denied", PanelModule::processes,
         nominalWith([](auto& s) { s.processes = MetricFailure::denied("not allowed"); }), summary(std::nullopt)},
    };
    // The fields are compared one at a time, so a failure names the field that differs rather than
    // the whole summary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelSummary got = PanelSummary::make(c.module, c.snapshot, f);
        EXPECT_EQ(got.value, c.expected.value);
        EXPECT_EQ(got.caption, c.expected.caption);
        EXPECT_EQ(got.icon, c.expected.icon);
        EXPECT_EQ(got.symbol, c.expected.symbol);
        EXPECT_EQ(got.emphasis, c.expected.emphasis);
    }
}

// With 5.5 pixels per character, the column is as wide as the widest caption, rounded up to a
// whole pixel: "charging" gives 8 × 5.5 = 44, "uptime" gives 33, and "x" gives 5.5, raised to 6.
// Summaries without a caption add nothing, so an empty list or a list with no captions gives 0.
TEST(PanelSummary, CaptionColumnTable) {
    const FixedTextMeasure measure(5.5, 12);
    const auto with = [](std::optional<std::string> caption) {
        PanelSummary s;
        s.value = "1";
        s.caption = std::move(caption);
        return s;
    };
    struct Case {
        const char* name;
        std::vector<PanelSummary> summaries;
        qreal width;
    };
    const Case cases[] = {
        {"none has a caption", {with(std::nullopt), with(std::nullopt)}, 0},
        {"empty list", {}, 0},
        {"widest, rounded up", {with("used"), with("charging"), with(std::nullopt)}, 44},  // 8 × 5.5
        {"odd width rounds up", {with("free")}, 22},
        {"a fraction is raised", {with("uptime")}, 33},
        {"one character", {with("x")}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelSummary::captionColumnWidth(c.summaries, measure), c.width);
    }
}

// Available and downloaded read the same; only the ready stage switches to the restart texts.
TEST(PanelUpdateRowModel, StageTable) {
    struct Case {
        PanelPendingUpdate::Stage stage;
        const char* headline;
        const char* trailing;
        const char* hint;
    };
    const Case cases[] = {
        {PanelPendingUpdate::Stage::available, "Rezavodi 2.4.1 is available", "Install", "Opens the updater to install it"},
        {PanelPendingUpdate::Stage::downloaded, "Rezavodi 2.4.1 is available", "Install", "Opens the updater to install it"},
        {PanelPendingUpdate::Stage::ready, "Rezavodi 2.4.1 is ready", "Restart", "Relaunches Rezavodi into the new version"},
    };
    for (const auto& c : cases) {
        const auto m = PanelUpdateRowModel::make(PanelPendingUpdate{"2.4.1", "241", c.stage});
        EXPECT_EQ(m.headline, QString::fromUtf8(c.headline));
        EXPECT_EQ(m.trailing, QString::fromUtf8(c.trailing));
        EXPECT_EQ(m.hint, QString::fromUtf8(c.hint));
    }
    // The version is shown as given, with no prefix added.
    EXPECT_EQ(PanelUpdateRowModel::make(PanelPendingUpdate{"v3 beta", "", PanelPendingUpdate::Stage::ready}).headline,
              QStringLiteral("Rezavodi v3 beta is ready"));
}

}  // namespace
}  // namespace corvane
