// The module details as widgets: each expanded module built from the snapshot
// fixtures, drawn offscreen in both appearances and probed where its parts lie;
// the in-place refresh, the kept history range and the whole panel opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CorvaneUI/Charts/HistoryChart.h"
#include "CorvaneUI/Charts/StackedCompositionBar.h"
#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/ReadoutRow.h"
#include "CorvaneUI/Design/UnavailableNote.h"
#include "CorvaneUI/Panel/PanelBarRow.h"
#include "CorvaneUI/Panel/PanelCoreRow.h"
#include "CorvaneUI/Panel/DisclosureRevealView.h"
#include "CorvaneUI/Panel/PanelDetailGrid.h"
#include "CorvaneUI/Panel/PanelModuleDetails.h"
#include "CorvaneUI/Panel/PanelModuleView.h"
#include "CorvaneUI/Panel/PanelProcessRowView.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "CorvaneUI/Panel/PanelSegmentLegend.h"
#include "CorvaneUI/Panel/PanelUsageRow.h"
#include "tests/Panel/PanelRig.h"

namespace corvane {
namespace {

using testing::PanelData;

// 380 − 28 = 352 pixels, the width that every details widget here is laid out at.
constexpr int kDetailsWidth = 380 - 28;  // the panel less the section's side padding

// Fixed window greys, one for each appearance, so that the rendered backdrop and the colour that
// inked compares against are one and the same.
QPalette paletteFor(Appearance appearance) {
    QPalette p;
    const QColor window = appearance == Appearance::dark ? QColor(38, 38, 38) : QColor(246, 246, 246);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Design::Palette::primaryText(appearance));
    return p;
}

// The same grey that paletteFor gives the window, used as the paper for rendering and for the ink
// test.
QColor backdrop(Appearance appearance) { return paletteFor(appearance).color(QPalette::Window); }

// The engine and settings are raw pointers taken from data, so data is kept alive for as long as
// any details built from these inputs.
PanelDetailInputs inputs(PanelData& data, PanelModule module, Appearance appearance = Appearance::light) {
    PanelDetailInputs in;
    in.module = module;
    in.engine = data.engine.get();
    in.settings = data.store.get();
    in.context.appearance = appearance;
    return in;
}

// Lays the details out at the panel's width and draws them; with
// CORVANE_PANEL_PICTURES set, the picture is written there too.
QImage draw(PanelModuleDetails& details, Appearance appearance, qreal scale, const std::string& name) {
    // The palette and auto-fill give the widget a painted background; the fixed width, the
    // offscreen show and then adjustSize give the layout its real height before it is rendered.
    details.setPalette(paletteFor(appearance));
    details.setAutoFillBackground(true);
    details.setFixedWidth(kDetailsWidth);
    details.setAttribute(Qt::WA_DontShowOnScreen);
    details.show();
    details.adjustSize();
    const QImage image = testing::renderWidget(details, scale, backdrop(appearance));
    if (const char* folder = std::getenv("CORVANE_PANEL_PICTURES"))
        image.save(QString::fromUtf8(folder) + "/details-" + QString::fromStdString(name) + ".png");
    return image;
}

// The child's top-left corner in the root's coordinates, used to find where a part landed in the
// rendered image.
QPointF origin(const QWidget* child, const QWidget* root) { return child->mapTo(root, QPoint(0, 0)); }

// Darker than the backdrop by a clear margin: something is painted there.
bool inked(const QColor& c, Appearance appearance) {
    // On the 0…255 lightness scale, a pixel counts as ink only if it differs from the paper by
    // more than 40, which filters out antialiasing haze. The light paper (246, 246, 246) has
    // lightness 246, so a pixel of lightness 200 counts.
    const QColor paper = backdrop(appearance);
    return std::abs(c.lightness() - paper.lightness()) > 40;
}

template <typename T>
std::vector<T*> all(const QWidget& root) {
    const QList<T*> found = root.findChildren<T*>();
    return std::vector<T*>(found.begin(), found.end());
}

// chart tells whether the module's details are expected to hold a history chart.
struct ModuleCase {
    PanelModule module;
    bool chart;
};

class PanelModuleDetailsRender : public ::testing::TestWithParam<ModuleCase> {};

// Each module is built afresh and drawn four times: light and dark, at scale 1 and at scale 2.
// Each time, the body's first line must show ink, and each capacity bar must be inked just inside
// its leading edge.
TEST_P(PanelModuleDetailsRender, EveryModuleDrawsItsRowsInBothAppearances) {
    PanelData data(SnapshotFixtures::fullyPopulated());
    const ModuleCase c = GetParam();
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (const qreal scale : {1.0, 2.0}) {
            PanelModuleDetails details(inputs(data, c.module, appearance));
            const std::string name = std::string(rawValue(c.module)) +
                                     (appearance == Appearance::dark ? "-dark" : "-light") + "@" +
                                     std::to_string(int(scale));
            const QImage image = draw(details, appearance, scale, name);
            EXPECT_FALSE(details.model().failure);
            EXPECT_EQ(details.chart() != nullptr, c.chart);
            EXPECT_GT(details.body()->height(), 0);
            // The body's first row is painted somewhere along its first line.
            bool painted = false;
            // The body's rectangle in the details' coordinates; the scan runs across its width
            // over its top 12 pixel rows and stops at the first inked pixel.
            const QRect body(origin(details.body(), &details).toPoint(), details.body()->size());
            for (int x = body.left(); x < body.right() && !painted; ++x)
                for (int y = body.top(); y < body.top() + 12 && !painted; ++y)
                    painted = inked(testing::pixelAt(image, x, y, scale), appearance);
            EXPECT_TRUE(painted);
            // Every capacity bar's fill starts at its leading edge in the bar colour.
            for (const CapacityBar* bar : all<CapacityBar>(details)) {
                // A bar less than a tenth full is skipped, as its fill may be too short to reach
                // the probe 2.5 pixels in from the edge.
                if (bar->fraction() < 0.1) continue;
                const QPointF at = origin(bar, &details) + QPointF(2.5, bar->barHeight() / 2);
                EXPECT_TRUE(inked(testing::pixelAt(image, at.x(), at.y(), scale), appearance))
                    << "bar at " << at.x() << "," << at.y();
            }
        }
    }
}

// Only processes and system expect no chart; each instantiation is named after the module's raw
// value, so a failure names the module.
INSTANTIATE_TEST_SUITE_P(Modules, PanelModuleDetailsRender,
                         ::testing::Values(ModuleCase{PanelModule::cpu, true}, ModuleCase{PanelModule::memory, true},
                                           ModuleCase{PanelModule::gpu, true}, ModuleCase{PanelModule::network, true},
                                           ModuleCase{PanelModule::disk, true}, ModuleCase{PanelModule::battery, true},
                                           ModuleCase{PanelModule::thermal, true},
                                           ModuleCase{PanelModule::processes, false},
                                           ModuleCase{PanelModule::system, false}),
                         [](const ::testing::TestParamInfo<ModuleCase>& param) { return std::string(rawValue(param.param.module)); });

// All counts come from the fully populated fixture: disk gives one usage row per volume and
// battery one per accessory, so both follow the snapshot rather than a fixed number.
TEST(PanelModuleDetails, RowsOfEachModule) {
    PanelData data(SnapshotFixtures::fullyPopulated());
    const SystemSnapshot& s = data.engine->snapshot();
    {
        PanelModuleDetails cpu(inputs(data, PanelModule::cpu));
        EXPECT_EQ(all<PanelCoreRow>(cpu).size(), 2u);  // efficiency above performance
        EXPECT_EQ(all<PanelDetailGrid>(cpu).size(), 1u);
    }
    {
        PanelModuleDetails memory(inputs(data, PanelModule::memory));
        EXPECT_EQ(all<StackedCompositionBar>(memory).size(), 1u);
        EXPECT_EQ(all<PanelSegmentLegend>(memory).size(), 1u);
        EXPECT_EQ(all<PanelBarRow>(memory).size(), 1u);
        EXPECT_EQ(all<PanelProcessRowView>(memory).size(), 5u);
    }
    {
        PanelModuleDetails network(inputs(data, PanelModule::network));
        std::vector<QString> readouts;
        for (const ReadoutRow* row : all<ReadoutRow>(network)) readouts.push_back(row->label() + "=" + row->value());
        // The network details must show the fixture's public address as a label-and-value readout.
        EXPECT_NE(std::find(readouts.begin(), readouts.end(), QStringLiteral("Public IP=203.0.113.42")),
                  readouts.end());
        ASSERT_EQ(all<PanelBarRow>(network).size(), 1u);  // the Wi-Fi signal
        // The single bar row is the Wi-Fi signal, and its accessible name is the network's SSID
        // from the snapshot.
        EXPECT_EQ(all<PanelBarRow>(network)[0]->accessibleName(), QString::fromStdString(*s.network.value()->wifi->ssid));
    }
    {
        PanelModuleDetails disk(inputs(data, PanelModule::disk));
        EXPECT_EQ(all<PanelUsageRow>(disk).size(), s.disk.value()->volumes.size());
    }
    {
        PanelModuleDetails battery(inputs(data, PanelModule::battery));
        EXPECT_EQ(all<PanelUsageRow>(battery).size(), s.power.value()->accessories.size());
    }
    {
        PanelModuleDetails processes(inputs(data, PanelModule::processes));
        const auto rows = all<PanelProcessRowView>(processes);
        ASSERT_EQ(rows.size(), 5u);
        // Linux executables lie in no application bundle: every row has the generic icon.
        for (const PanelProcessRowView* row : rows) EXPECT_FALSE(row->icon().isBundle()) << row->row().name;
    }
}

// At scale 2, stepping in half pixels visits each device pixel of the icon's rectangle once; more
// than 10 inked samples show that the generic icon was actually drawn.
TEST(PanelModuleDetails, GenericProcessIconIsPainted) {
    PanelData data(SnapshotFixtures::fullyPopulated());
    PanelModuleDetails details(inputs(data, PanelModule::processes));
    const QImage image = draw(details, Appearance::light, 2, "processes-icon");
    const PanelProcessRowView* row = all<PanelProcessRowView>(details).front();
    const QRectF icon = row->currentLayout().icon.translated(origin(row, &details));
    int ink = 0;
    for (qreal y = icon.top(); y < icon.bottom(); y += 0.5)
        for (qreal x = icon.left(); x < icon.right(); x += 0.5)
            ink += inked(testing::pixelAt(image, x, y, 2), Appearance::light) ? 1 : 0;
    EXPECT_GT(ink, 10);
}

// A module whose metric failed shows one note with the failure's text and no chart; a pending
// snapshot shows "Collecting…" in place of the cpu rows.
TEST(PanelModuleDetails, FailuresShowTheirNote) {
    PanelData data(SnapshotFixtures::degraded());
    PanelModuleDetails gpu(inputs(data, PanelModule::gpu));
    draw(gpu, Appearance::light, 1, "gpu-degraded");
    const auto notes = all<UnavailableNote>(gpu);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->text(), QStringLiteral("No GPU utilisation source on this computer"));
    EXPECT_EQ(gpu.chart(), nullptr);

    PanelData pending(SnapshotFixtures::pending());
    PanelModuleDetails cpu(inputs(pending, PanelModule::cpu));
    ASSERT_EQ(all<UnavailableNote>(cpu).size(), 1u);
    EXPECT_EQ(all<UnavailableNote>(cpu)[0]->text(), QStringLiteral("Collecting…"));
    EXPECT_TRUE(all<PanelCoreRow>(cpu).empty());
}

// Only the temperature side is removed: the grid, holding pressure and fans, must survive, and the
// note reports the missing sensors as unsupported rather than failed.
TEST(PanelModuleDetails, ThermalWithoutSensorsKeepsPressureAndFans) {
    SystemSnapshot snapshot = SnapshotFixtures::fullyPopulated();
    ThermalSnapshot& t = *snapshot.thermal.value();
    t.sensors.clear();
    t.cpuCelsius.reset();
    t.gpuCelsius.reset();
    t.sensorsUnavailableReason = "No temperature sensors are readable";
    PanelData data(snapshot);
    PanelModuleDetails thermal(inputs(data, PanelModule::thermal));
    draw(thermal, Appearance::dark, 1, "thermal-no-sensors");
    ASSERT_EQ(all<UnavailableNote>(thermal).size(), 1u);
    EXPECT_EQ(all<UnavailableNote>(thermal)[0]->failure().kind(), MetricFailure::Kind::unsupported);
    EXPECT_EQ(all<PanelDetailGrid>(thermal).size(), 1u);
    EXPECT_EQ(thermal.chart(), nullptr);
}

// The range chosen on a chart is kept by the section the details belong to, not by the details, so
// it survives when the details are rebuilt; refresh updates in place and returns false for any
// widget that is not PanelModuleDetails.
TEST(PanelModuleDetails, RefreshKeepsTheChartAndItsRange) {
    PanelData data;
    PanelModuleView section(PanelModule::cpu, *data.engine, *data.store, nullptr, PanelModuleDetails::hook());
    auto* details = new PanelModuleDetails(inputs(data, PanelModule::cpu), &section);
    HistoryChart* chart = details->chart();
    ASSERT_NE(chart, nullptr);
    // Emitting the signal directly stands for the user picking the day range on the chart.
    emit chart->rangeChosen(HistoryRange::day);

    // A new reading: the same chart, updated in place.
    data.engine->loadFixture(SnapshotFixtures::underLoad(), SnapshotFixtures::history(60, 1),
                             SnapshotFixtures::dayHistory(60));
    const PanelDetailHook hook = PanelModuleDetails::hook();
    // Refresh reports success and keeps the same chart object, rather than building a new one.
    EXPECT_TRUE(hook.refresh(details, inputs(data, PanelModule::cpu)));
    EXPECT_EQ(details->chart(), chart);

    // Details built anew for the same section take the range it kept.
    delete details;
    auto* rebuilt = new PanelModuleDetails(inputs(data, PanelModule::cpu), &section);
    rebuilt->setAttribute(Qt::WA_DontShowOnScreen);
    rebuilt->show();
    ASSERT_NE(rebuilt->chart(), nullptr);
    // The rebuilt chart starts at the day range that the section kept, not at a default.
    EXPECT_EQ(rebuilt->chart()->chosenRange(), HistoryRange::day);

    // With the charts switched off the chart goes at the next refresh.
    data.store->update([](Settings& s) { s.panel.showsHistoryChart = false; });
    // A refresh after the setting is turned off removes the chart from the existing details.
    EXPECT_TRUE(hook.refresh(rebuilt, inputs(data, PanelModule::cpu)));
    EXPECT_EQ(rebuilt->chart(), nullptr);
    // Another widget is not ours to refresh.
    QWidget stranger;
    EXPECT_FALSE(hook.refresh(&stranger, inputs(data, PanelModule::cpu)));
}

// The section frame with these details: what shows under a header, collapsed and
// expanded, with a reading and without.
TEST(PanelModuleDetails, SectionFrameShowsNotesAndDetails) {
    // gpu fails and charts are off, so each module's frame can be checked for notes and details
    // without any chart in the way.
    SystemSnapshot snapshot = SnapshotFixtures::fullyPopulated();
    snapshot.gpu = MetricFailure::failed("The graphics driver did not answer");
    PanelData data(snapshot);
    data.store->update([](Settings& s) { s.panel.showsHistoryChart = false; });
    struct Case {
        const char* name;
        PanelModule module;
        bool collapsed;
        PanelModuleView::DetailKind kind;
        bool note;  // the details hold the unavailable note in place of their rows
    };
    const Case cases[] = {
        {"collapsed with a reading", PanelModule::cpu, true, PanelModuleView::DetailKind::none, false},
        {"collapsed with a failure", PanelModule::gpu, true, PanelModuleView::DetailKind::note, true},
        {"expanded with a reading", PanelModule::cpu, false, PanelModuleView::DetailKind::content, false},
        {"expanded with a failure", PanelModule::gpu, false, PanelModuleView::DetailKind::content, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelModuleView view(c.module, *data.engine, *data.store, nullptr, PanelModuleDetails::hook());
        PanelModuleView::State state;
        state.isCollapsed = c.collapsed;
        // Applied with no origin, so the state is set directly rather than through a disclosure.
        view.apply(state, std::nullopt);
        // Collapsed, a reading shows nothing under the header while a failure shows its note;
        // expanded, both show the details widget, which then holds the note itself.
        EXPECT_EQ(view.detailKind(), c.kind);
        const auto notes = all<UnavailableNote>(view);
        EXPECT_EQ(notes.size(), c.note ? 1u : 0u);
        if (c.note) {
            EXPECT_EQ(notes[0]->text(), QStringLiteral("The graphics driver did not answer"));
        }
        if (c.kind == PanelModuleView::DetailKind::content) {
            ASSERT_NE(view.detail(), nullptr);
            EXPECT_NE(qobject_cast<PanelModuleDetails*>(view.detail()->content()), nullptr);
        }
        // The charts are switched off: no section shows one.
        EXPECT_TRUE(all<HistoryChart>(view).empty());
    }
}

TEST(PanelModuleDetails, WholePanelWithEveryModuleOpen) {
    // The hook is process-wide, so the previous one is saved here and put back at the end, leaving
    // other tests with the hook they had.
    const PanelDetailHook previous = PanelDetailHook::current();
    PanelModuleDetails::install();
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        PanelData data(SnapshotFixtures::fullyPopulated());
        // Clearing the collapsed set opens every module at once.
        data.store->update([](Settings& s) { s.panel.collapsedModules.clear(); });
        PanelRootView root(*data.engine, *data.store);
        root.setPalette(paletteFor(appearance));
        root.setAutoFillBackground(true);
        // The root is refreshed before it is shown and sized, so its height hint at the panel's
        // width of 380 reflects the loaded data.
        root.refreshNow();
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.show();
        root.resize(380, root.sizeHint().height());
        const QImage image = testing::renderWidget(root, 1, backdrop(appearance));
        if (const char* folder = std::getenv("CORVANE_PANEL_PICTURES"))
            image.save(QString::fromUtf8(folder) + (appearance == Appearance::dark ? "/panel-open-dark.png"
                                                                                   : "/panel-open-light.png"));
        // Each visible module must hold exactly one details widget, and it must have been laid out
        // with a height above zero.
        for (const PanelModule module : PanelSettings::visibleModules()) {
            SCOPED_TRACE(rawValue(module));
            const PanelModuleView* view = root.moduleView(module);
            ASSERT_NE(view, nullptr);
            const auto details = view->findChildren<PanelModuleDetails*>();
            ASSERT_EQ(details.size(), 1u);
            EXPECT_GT(details[0]->height(), 0);
        }
    }
    PanelDetailHook::install(previous);
}

}  // namespace
}  // namespace corvane
