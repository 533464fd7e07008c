/*
 * Checks the panel and chart settings: each module's fixed metadata, the accordion rule that
 * leaves at most one panel module expanded, toggling, and JSON reading and writing for
 * PanelSettings and ChartSettings. Most tests are tables of cases run in a loop, with SCOPED_TRACE
 * naming the row, so a failure points at the input that caused it. allBut builds expected
 * collapsed sets from defaultCollapsed, which the expectations treat as every module collapsed.
 * Printing.h makes failures print values as their JSON text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Settings/ChartSettings.h"
#include "tests/Settings/Printing.h"
#include "CorvaneKit/Settings/PanelSettings.h"

namespace corvane {
namespace {

using Json = nlohmann::json;
using P = PanelModule;

// Returns the state in which only the given module is expanded; e.g. allBut(P::gpu) holds the
// other eight modules.
PanelModuleSet allBut(P module) {
    PanelModuleSet set = PanelSettings::defaultCollapsed();
    set.erase(module);
    return set;
}

TEST(PanelModuleTest, ModulesHaveLabelsSymbolsAndSources) {
    struct Case {
        P module;
        const char* raw;
        const char* label;
        const char* symbol;
        CollectorID source;
    };
    const Case cases[] = {
        {P::cpu, "cpu", "CPU", "cpu", CollectorID::cpu},
        {P::memory, "memory", "Memory", "memorychip", CollectorID::memory},
        {P::gpu, "gpu", "GPU", "cube.transparent", CollectorID::gpu},
        {P::network, "network", "Network", "network", CollectorID::network},
        {P::disk, "disk", "Disk", "internaldrive", CollectorID::disk},
        {P::battery, "battery", "Battery", "battery.100", CollectorID::power},
        {P::thermal, "thermal", "Temperature", "thermometer.medium", CollectorID::thermal},
        {P::processes, "processes", "Top Processes", "list.bullet.rectangle", CollectorID::processes},
        {P::system, "system", "System", "desktopcomputer", CollectorID::system},
    };
    // The table rows must follow allCases order exactly, because all[i] is compared with cases[i].
    const auto all = allCases<P>();
    // ASSERT stops the test on a count mismatch, so the indexed loop never reads past the end of
    // cases.
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(all[i], c.module);
        EXPECT_EQ(rawValue(c.module), c.raw);
        EXPECT_EQ(label(c.module), c.label);
        EXPECT_EQ(symbolName(c.module), c.symbol);
        // Battery needs the power collector; no collector shares its name.
        EXPECT_EQ(requiredSource(c.module), c.source);
    }
}

TEST(PanelSettingsTest, AccordionLeavesAtMostOneModuleExpanded) {
    struct Case {
        const char* name;
        PanelModuleSet collapsed;
        PanelModuleSet expected;
    };
    // Trace of the last row: with cpu, memory, network and battery collapsed, gpu, disk, thermal,
    // processes and system are expanded. gpu comes first in declaration order, so it alone stays
    // open and the result is allBut(gpu).
    const Case cases[] = {
        {"everything collapsed", PanelSettings::defaultCollapsed(), PanelSettings::defaultCollapsed()},
        {"empty: only the first stays expanded", {}, allBut(P::cpu)},
        {"only cpu collapsed", {P::cpu}, allBut(P::memory)},
        {"one expanded", allBut(P::disk), allBut(P::disk)},
        {"several expanded: the first in order wins", {P::cpu, P::memory, P::network, P::battery}, allBut(P::gpu)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelSettings::accordion(c.collapsed), c.expected);
    }
    // The two-argument constructor runs its set through the accordion, so an empty set becomes
    // everything but cpu.
    EXPECT_EQ(PanelSettings({}, false).collapsedModules, allBut(P::cpu));
    EXPECT_FALSE(PanelSettings({}, false).showsHistoryChart);
    PanelSettings assigned;
    assigned.collapsedModules = {};
    EXPECT_TRUE(assigned.collapsedModules.empty());  // direct assignment stores the set unchanged
}

TEST(PanelSettingsTest, TogglingAModuleExpandsItAloneOrCollapsesEverything) {
    const PanelSettings all;
    // Toggling a collapsed module returns a set in which that module alone is expanded.
    const auto gpuOpen = all.collapsedModulesToggling(P::gpu);
    EXPECT_EQ(gpuOpen, allBut(P::gpu));
    PanelSettings next;
    next.collapsedModules = gpuOpen;
    // Toggling the one open module collapses everything. Toggling a different module moves the
    // single open slot to it instead of opening a second one.
    EXPECT_EQ(next.collapsedModulesToggling(P::gpu), PanelSettings::defaultCollapsed());
    EXPECT_EQ(next.collapsedModulesToggling(P::disk), allBut(P::disk));
    EXPECT_EQ(all.collapsedModules, PanelSettings::defaultCollapsed());  // pure
}

TEST(PanelSettingsTest, VisibleModulesAreAllNineInOrder) {
    const auto modules = PanelSettings::visibleModules();
    ASSERT_EQ(modules.size(), 9u);
    EXPECT_EQ(modules.front(), P::cpu);
    EXPECT_EQ(modules.back(), P::system);
    // The process sort key and the width are static constants, not per-document values.
    EXPECT_EQ(PanelSettings::processSortKey, ProcessSortKey::cpu);
    EXPECT_EQ(PanelSettings::width, 380);
}

TEST(PanelSettingsTest, ReadsCollapsedModulesWholeThenAppliesTheAccordion) {
    struct Case {
        const char* json;
        PanelModuleSet collapsed;
        bool chart;
    };
    // A missing, null or non-array collapsedModules leaves the default. An array is read whole, so
    // the unknown cpuCores discards the valid cpu beside it. Duplicates in a valid array merge
    // into the set. showsHistoryChart accepts only a JSON boolean, so 0 falls back to true.
    const Case cases[] = {
        {"{}", PanelSettings::defaultCollapsed(), true},
        {R"({"collapsedModules": []})", allBut(P::cpu), true},
        {R"({"collapsedModules": ["cpu"]})", allBut(P::memory), true},
        {R"({"collapsedModules": ["system", "cpu", "memory", "gpu", "network", "disk", "battery", "thermal",
             "processes", "cpu", "system"]})",
         PanelSettings::defaultCollapsed(), true},
        {R"({"collapsedModules": ["cpu", "cpuCores"]})", PanelSettings::defaultCollapsed(), true},
        {R"({"collapsedModules": "cpu"})", PanelSettings::defaultCollapsed(), true},
        {R"({"collapsedModules": null, "showsHistoryChart": false})", PanelSettings::defaultCollapsed(), false},
        {R"({"showsHistoryChart": 0})", PanelSettings::defaultCollapsed(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto read = PanelSettings::fromJSON(Json::parse(c.json));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->collapsedModules, c.collapsed);
        EXPECT_EQ(read->showsHistoryChart, c.chart);
    }
    // Only a non-object makes the read fail; bad members inside an object fall back instead.
    EXPECT_EQ(PanelSettings::fromJSON(Json(4)), std::nullopt);
}

// Modules are written in declaration order, not set order: allBut(network) gives eight names,
// starting at cpu and ending at system.
TEST(PanelSettingsTest, WritesModulesInDeclarationOrderAndReadsBackEqual) {
    const PanelSettings s(allBut(P::network), false);
    const Json json = s.toJSON();
    EXPECT_EQ(json["collapsedModules"].front(), "cpu");
    EXPECT_EQ(json["collapsedModules"].back(), "system");
    EXPECT_EQ(json["collapsedModules"].size(), 8u);
    EXPECT_EQ(PanelSettings::fromJSON(json), s);
}

TEST(ChartSettingsTest, StylesAndConstants) {
    EXPECT_EQ(allCases<ChartStyle>(), (std::array{ChartStyle::line, ChartStyle::filledLine, ChartStyle::bars}));
    EXPECT_EQ(label(ChartStyle::filledLine), "Filled Line");
    EXPECT_EQ(rawValue(ChartStyle::filledLine), "filledLine");
    // The default duration of 300 s is one of the allowed durations.
    EXPECT_EQ(ChartSettings::allowedDurations, (std::array<double, 5>{60, 300, 600, 1800, 3600}));
    const ChartSettings s;
    EXPECT_EQ(s.historyDuration, 300);
    EXPECT_EQ(s.style, ChartStyle::filledLine);
}

TEST(ChartSettingsTest, ReadsAndClampsTheDuration) {
    struct Case {
        const char* json;
        double duration;
        ChartStyle style;
    };
    // The duration is clamped to 30...3600, not snapped to allowedDurations: 10 becomes 30, 5000
    // becomes 3600, and 45 is kept although it is not in the list. A string number or an unknown
    // style falls back on its own, and the other member is kept.
    const Case cases[] = {
        {"{}", 300, ChartStyle::filledLine},
        {R"({"historyDuration": 10})", 30, ChartStyle::filledLine},
        {R"({"historyDuration": 30})", 30, ChartStyle::filledLine},
        {R"({"historyDuration": 45})", 45, ChartStyle::filledLine},
        {R"({"historyDuration": 5000})", 3600, ChartStyle::filledLine},
        {R"({"historyDuration": "600"})", 300, ChartStyle::filledLine},
        {R"({"style": "bars"})", 300, ChartStyle::bars},
        {R"({"style": "area", "historyDuration": 600})", 600, ChartStyle::filledLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ChartSettings::fromJSON(Json::parse(c.json)), (ChartSettings{c.duration, c.style}));
    }
    // A non-object document yields nullopt rather than defaults.
    EXPECT_EQ(ChartSettings::fromJSON(Json("charts")), std::nullopt);
    const ChartSettings custom{1800, ChartStyle::line};
    // A non-default duration and style survive a write and a read unchanged.
    EXPECT_EQ(ChartSettings::fromJSON(custom.toJSON()), custom);
}

}  // namespace
}  // namespace corvane
