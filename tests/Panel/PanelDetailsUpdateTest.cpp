// How open details follow a new reading: the decision over two models (nothing,
// the same widgets with new values, or rows built anew), and the widgets that
// result: a readout that keeps its object rolls its digits, a bar glides, and a
// change of the rows' shape builds them again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QPointer>

#include "CorvaneUI/Charts/CoreGrid.h"
#include "CorvaneUI/Charts/StackedCompositionBar.h"
#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/ReadoutRow.h"
#include "CorvaneUI/Panel/PanelBarRow.h"
#include "CorvaneUI/Panel/PanelCoreRow.h"
#include "CorvaneUI/Panel/PanelDetailGrid.h"
#include "CorvaneUI/Panel/PanelDetailsUpdate.h"
#include "CorvaneUI/Panel/PanelModuleDetails.h"
#include "CorvaneUI/Panel/PanelProcessRowView.h"
#include "CorvaneUI/Panel/PanelSegmentLegend.h"
#include "CorvaneUI/Panel/PanelTextItem.h"
#include "CorvaneUI/Panel/PanelUsageRow.h"
#include "tests/Panel/PanelRig.h"

namespace corvane {
namespace {

using testing::PanelData;
using Model = PanelModuleDetailsModel;
using Kind = PanelDetailsUpdate::Kind;

// Builds the details model for one module from a snapshot, with default settings and formatter and
// the light appearance. Two calls on the same snapshot give models that the decision cases treat
// as the same.
Model modelOf(PanelModule module, const SystemSnapshot& snapshot = SnapshotFixtures::fullyPopulated()) {
    return Model::make(module, snapshot, PanelSettings{}, MetricFormatter{}, Appearance::light);
}

// std::get throws std::bad_variant_access when the content holds another alternative, such as
// std::monostate after a failure. A case that names the wrong module therefore fails loudly
// instead of changing nothing.
template <typename T>
T& content(Model& model) {
    return std::get<T>(model.content);
}

// One row of the decision table: the module to build, the change made to a copy of its model, and
// the kind of update that change must produce.
struct DecisionCase {
    const char* name;
    PanelModule module;
    std::function<void(Model&)> change;
    Kind expected;
};

TEST(PanelDetailsUpdate, DecidesBetweenNothingInPlaceAndRebuild) {
    // Edits that keep the rows' shape and only change values expect inPlace. A changed count, a
    // changed label, an optional part that appears or goes, a new appearance or a failure expect
    // rebuild.
    const DecisionCase cases[] = {
        {"same model", PanelModule::cpu, [](Model&) {}, Kind::none},
        {"grid value", PanelModule::cpu, [](Model& m) { content<PanelCPUDetails>(m).entries[0].value = "9.99"; },
         Kind::inPlace},
        {"core loads and busy share", PanelModule::cpu,
         [](Model& m) {
             // at(0) throws if the fixture has no core rows, so the case cannot pass on an empty
             // list.
             auto& row = content<PanelCPUDetails>(m).coreRows.at(0);
             row.loads[0] = CPULoad{0.9, 0.05, 0.05, 0};
             // The number of loads stays the same, and clearing the busy share still counts as a
             // value change here, unlike resetting the process list or the public address further
             // down.
             row.busy.reset();
         },
         Kind::inPlace},
        {"one core more", PanelModule::cpu,
         [](Model& m) { content<PanelCPUDetails>(m).coreRows.at(0).loads.push_back(CPULoad::idleLoad()); },
         Kind::rebuild},
        {"grid entry added", PanelModule::cpu,
         [](Model& m) { content<PanelCPUDetails>(m).entries.push_back(PanelDetailEntry::make("Extra", "1")); },
         Kind::rebuild},
        {"grid label differs", PanelModule::cpu,
         [](Model& m) { content<PanelCPUDetails>(m).entries[0].label = "Other"; }, Kind::rebuild},
        {"only the chart flags", PanelModule::cpu, [](Model& m) { m.showsChart = !m.showsChart; }, Kind::inPlace},
        {"appearance", PanelModule::cpu, [](Model& m) { m.appearance = Appearance::dark; }, Kind::rebuild},
        {"content becomes a failure", PanelModule::cpu,
         [](Model& m) {
             // Failure and content change together, so the model holds a note and no details, as a
             // failed reading would.
             m.failure = MetricFailure::pending();
             m.content = std::monostate{};
         },
         Kind::rebuild},
        {"segment sizes and pressure", PanelModule::memory,
         [](Model& m) {
             auto& memory = content<PanelMemoryDetails>(m);
             // Only the segment's size grows, by 1e9; its label is untouched, so the legend and
             // bar keep their entries.
             memory.segments.at(0).value += 1e9;
             memory.pressure.fraction = 0.91;
             memory.pressure.value = "Critical · 91%";
         },
         Kind::inPlace},
        {"another process in a row", PanelModule::memory,
         [](Model& m) {
             // processes.value() throws if the fixture has no process list. The pid and name
             // change, but the count stays, so the existing row is refilled with another process.
             auto& row = content<PanelMemoryDetails>(m).processes.value().at(0);
             row.pid += 1;
             row.name = "other";
             row.value = "1 GB";
         },
         Kind::inPlace},
        {"one process row fewer", PanelModule::memory,
         [](Model& m) { content<PanelMemoryDetails>(m).processes.value().pop_back(); }, Kind::rebuild},
        {"process list switched off", PanelModule::memory,
         [](Model& m) { content<PanelMemoryDetails>(m).processes.reset(); }, Kind::rebuild},
        {"segment renamed", PanelModule::memory,
         [](Model& m) { content<PanelMemoryDetails>(m).segments.at(0).shortLabel = "X"; }, Kind::rebuild},
        {"volume usage", PanelModule::disk,
         [](Model& m) {
             auto& v = content<PanelDiskDetails>(m).volumes.at(0);
             v.usage = "1 GB of 2 GB";
             v.fraction = 0.5;
         },
         Kind::inPlace},
        {"volume renamed", PanelModule::disk,
         [](Model& m) { content<PanelDiskDetails>(m).volumes.at(0).name = "Renamed"; }, Kind::rebuild},
        {"volume mounted", PanelModule::disk,
         [](Model& m) {
             auto& volumes = content<PanelDiskDetails>(m).volumes;
             // The copy is given a new id so it stands as a second volume. The list grows from n
             // to n+1 entries, which changes the rows' shape.
             volumes.push_back(volumes.at(0));
             volumes.back().id = "another";
         },
         Kind::rebuild},
        {"public address value", PanelModule::network,
         [](Model& m) { content<PanelNetworkDetails>(m).publicAddress.value().value = "198.51.100.7"; },
         Kind::inPlace},
        {"public address lookup off", PanelModule::network,
         [](Model& m) { content<PanelNetworkDetails>(m).publicAddress.reset(); }, Kind::rebuild},
        {"signal bar", PanelModule::network,
         [](Model& m) {
             auto& signal = content<PanelNetworkDetails>(m).signal.value();
             signal.fraction = 0.1;
             signal.value = "-90 dBm";
         },
         Kind::inPlace},
        {"charge level", PanelModule::battery,
         [](Model& m) { content<PanelBatteryDetails>(m).charge = 0.12; }, Kind::inPlace},
        {"charge no longer known", PanelModule::battery,
         [](Model& m) { content<PanelBatteryDetails>(m).charge.reset(); }, Kind::rebuild},
        {"accessory level", PanelModule::battery,
         [](Model& m) {
             auto& a = content<PanelBatteryDetails>(m).accessories.at(0);
             a.value = "10%";
             a.fraction = 0.1;
         },
         Kind::inPlace},
        {"graphics device gone", PanelModule::gpu,
         [](Model& m) {
             auto& gpu = content<PanelGPUDetails>(m);
             // Note, memory and entries all change together, as they do when the device
             // disappears; the grid loses every entry.
             gpu.note = MetricFailure::unsupported(PanelGPUDetails::noDeviceMessage);
             gpu.memory.reset();
             gpu.entries.clear();
         },
         Kind::rebuild},
        {"thermal note appears", PanelModule::thermal,
         [](Model& m) { content<PanelThermalDetails>(m).note = MetricFailure::unsupported("No sensors"); },
         Kind::rebuild},
        {"process values", PanelModule::processes,
         [](Model& m) { content<std::vector<PanelProcessRows::Row>>(m).at(0).value = "99%"; }, Kind::inPlace},
        {"system model", PanelModule::system,
         [](Model& m) { content<PanelSystemDetails>(m).model.value = "Another"; }, Kind::inPlace},
    };
    // Each case starts from a freshly built model, so one case's change never carries into the
    // next.
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Model shown = modelOf(c.module);
        // A failed model would hold std::monostate, and content<T> in the change would throw.
        ASSERT_FALSE(shown.failure);
        // The change is made to a copy, so shown stays the model as it was displayed.
        Model next = shown;
        c.change(next);
        EXPECT_EQ(PanelDetailsUpdate::between(shown, next), c.expected);
        // The decision is the same both ways round.
        EXPECT_EQ(PanelDetailsUpdate::between(next, shown), c.expected);
    }
}

// Models for different modules never share widgets, and neither do two different failures.
TEST(PanelDetailsUpdate, AnotherModuleOrFailureRebuilds) {
    const Model cpu = modelOf(PanelModule::cpu);
    EXPECT_EQ(PanelDetailsUpdate::between(cpu, modelOf(PanelModule::memory)), Kind::rebuild);
    // Two failures with different notes.
    const Model pending = modelOf(PanelModule::cpu, SnapshotFixtures::pending());
    ASSERT_TRUE(pending.failure);
    Model failed = pending;
    // Both models are failures, but the notes differ, so the text that is shown must be built
    // anew.
    failed.failure = MetricFailure::failed("The collector stopped");
    EXPECT_EQ(PanelDetailsUpdate::between(pending, failed), Kind::rebuild);
    // The same failure compared with itself needs nothing.
    EXPECT_EQ(PanelDetailsUpdate::between(pending, pending), Kind::none);
}

// ---- The widgets ----

PanelDetailInputs inputs(PanelData& data, PanelModule module, Appearance appearance = Appearance::light) {
    // The engine and settings pointers are borrowed from data, which must outlive every widget
    // built from these inputs. The appearance argument lets a test ask for dark.
    PanelDetailInputs in;
    in.module = module;
    in.engine = data.engine.get();
    in.settings = data.store.get();
    in.context.appearance = appearance;
    return in;
}

void load(PanelData& data, SystemSnapshot snapshot) {
    // Each load passes the same history fixtures, so between two refreshes only the snapshot
    // differs.
    data.engine->loadFixture(std::move(snapshot), SnapshotFixtures::history(60, 1), SnapshotFixtures::dayHistory(60));
}

void showOffscreen(QWidget& widget) {
    // The widget is laid out and shown without a window appearing. The fixed width of 352 keeps
    // the layout the same on every run.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.setFixedWidth(352);
    widget.show();
}

template <typename T>
std::vector<T*> all(const QWidget& root) {
    // allAlive depends on findChildren returning children in the same order on both calls.
    const QList<T*> found = root.findChildren<T*>();
    return std::vector<T*>(found.begin(), found.end());
}

// Guarded pointers: a widget deleted by a rebuild reads as null, even when a new
// one happens to take its address.
template <typename T>
std::vector<QPointer<T>> guarded(const QWidget& root) {
    std::vector<QPointer<T>> result;
    for (T* widget : all<T>(root)) result.emplace_back(widget);
    return result;
}

template <typename T>
bool allAlive(const std::vector<QPointer<T>>& widgets, const QWidget& root) {
    // A rebuild that creates the same number of new widgets still fails here, because the old
    // QPointers read as null or no longer match position by position.
    const std::vector<T*> now = all<T>(root);
    if (now.size() != widgets.size()) return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (widgets[i].isNull() || widgets[i].data() != now[i]) return false;
    return true;
}

ReadoutRow* readout(const QWidget& root, const QString& label) {
    // Returns the first ReadoutRow whose label matches, or nullptr when no row has that label.
    for (ReadoutRow* row : all<ReadoutRow>(root))
        if (row->label() == label) return row;
    return nullptr;
}

// With CORVANE_PANEL_PICTURES set, the details as they now look are written there.
void savePicture(QWidget& widget, const char* name) {
    const char* folder = std::getenv("CORVANE_PANEL_PICTURES");
    // Without the variable this returns at once, so pictures never affect the tests' results.
    if (!folder) return;
    // The size is adjusted first so the picture covers the content as laid out after the refresh.
    // The file is named in-place-<name>.png.
    widget.adjustSize();
    testing::renderWidget(widget, 2, QColor(246, 246, 246))
        .save(QString::fromUtf8(folder) + "/in-place-" + QString::fromUtf8(name) + ".png");
}

// Restores the desktop's motion setting whatever a test did with it.
class PanelDetailsInPlace : public ::testing::Test {
protected:
    // Resets reduced motion after every test, so a test that switched it on cannot change how
    // later tests animate.
    void TearDown() override { Design::Motion::setReduceMotion(false); }
};

struct MotionCase {
    const char* name;
    bool reduceMotion;
};

// Each motion setting is tried in turn on fresh widgets.
TEST_F(PanelDetailsInPlace, NewValueKeepsTheReadoutAndRollsUnlessMotionIsReduced) {
    for (const MotionCase& c : {MotionCase{"with motion", false}, MotionCase{"reduced motion", true}}) {
        SCOPED_TRACE(c.name);
        // The setting is made before the details are built, so the readout runs under it from the
        // start.
        Design::Motion::setReduceMotion(c.reduceMotion);
        // Each pass makes its own snapshot and data, so the second pass does not start from the
        // first pass's raised load.
        SystemSnapshot snapshot = SnapshotFixtures::fullyPopulated();
        PanelData data(snapshot);
        PanelModuleDetails details(inputs(data, PanelModule::cpu));
        showOffscreen(details);
        // The guarded pointer shows whether the refresh deleted this readout.
        QPointer<ReadoutRow> load1 = readout(details, QStringLiteral("Load"));
        ASSERT_NE(load1, nullptr);
        // If the refresh rebuilt, this guarded body would read as null, or the new body would be a
        // different object.
        const QPointer<QWidget> body = details.body();
        const QString before = load1->value();

        // Only the value changes, not the label or the number of rows, so the decision is inPlace.
        snapshot.cpu.value()->loadAverage.one += 1.37;
        load(data, snapshot);
        details.refresh(inputs(data, PanelModule::cpu));

        // The same body and the same readout object survive the refresh.
        EXPECT_EQ(details.body(), body.data());
        ASSERT_FALSE(load1.isNull());
        EXPECT_EQ(readout(details, QStringLiteral("Load")), load1.data());
        EXPECT_NE(load1->value(), before);
        // The text already holds the final value even while the digits roll towards it.
        EXPECT_EQ(load1->valueText().text(), load1->value());
        // The digits roll only when motion is not reduced.
        EXPECT_EQ(load1->valueText().isRolling(), !c.reduceMotion);
    }
}

TEST_F(PanelDetailsInPlace, BarsAndListsFollowInPlace) {
    SystemSnapshot snapshot = SnapshotFixtures::fullyPopulated();
    PanelData data(snapshot);
    PanelModuleDetails memory(inputs(data, PanelModule::memory));
    showOffscreen(memory);
    // The memory details must contain exactly one bar row; it is the pressure bar that this test
    // follows.
    ASSERT_EQ(all<PanelBarRow>(memory).size(), 1u);
    QPointer<PanelBarRow> pressure = all<PanelBarRow>(memory)[0];
    // The starting fraction is kept so the glide can be checked after the refresh.
    const double fractionBefore = pressure->bar()->fraction();
    const auto rowsBefore = guarded<PanelProcessRowView>(memory);
    ASSERT_FALSE(rowsBefore.empty());
    QPointer<PanelSegmentLegend> legend = all<PanelSegmentLegend>(memory).at(0);
    const QStringList legendBefore = legend->valueTexts();
    QPointer<StackedCompositionBar> composition = all<StackedCompositionBar>(memory).at(0);

    MemorySnapshot& m = *snapshot.memory.value();
    // The new pressure lies on the other side of 0.5, so it always differs from the old one. For
    // example, 0.3 before gives 0.8 after.
    m.pressureFraction = fractionBefore < 0.5 ? 0.8 : 0.2;
    // Wired memory and every process's memory grow, but the number of segments and processes
    // stays, so the rows keep their shape.
    m.wiredBytes += 1'000'000'000;
    ProcessSnapshot& p = *snapshot.processes.value();
    for (ProcessRow& row : p.processes) row.memoryBytes += 123'000'000;
    load(data, snapshot);
    memory.refresh(inputs(data, PanelModule::memory));
    savePicture(memory, "memory");

    ASSERT_FALSE(pressure.isNull());
    EXPECT_EQ(all<PanelBarRow>(memory)[0], pressure.data());
    // The bar glides from where it was towards the new fraction.
    EXPECT_EQ(pressure->bar()->fraction(), m.pressureFraction);
    EXPECT_EQ(pressure->bar()->displayedFraction(), fractionBefore);
    EXPECT_TRUE(pressure->valueItem()->text().endsWith(QStringLiteral("%")));
    // Every process row view from before still exists, in the same order.
    EXPECT_TRUE(allAlive(rowsBefore, memory));
    const auto& model = std::get<PanelMemoryDetails>(memory.model().content);
    // Each surviving row view now shows the model row at the same index.
    for (size_t i = 0; i < rowsBefore.size(); ++i) EXPECT_EQ(rowsBefore[i]->row(), model.processes->at(i));
    ASSERT_FALSE(legend.isNull());
    ASSERT_FALSE(composition.isNull());
    // The composition bar and the legend are the same objects; only their values follow the new
    // segments.
    EXPECT_EQ(composition->model().segments, model.segments);
    EXPECT_NE(legend->valueTexts(), legendBefore);
}

TEST_F(PanelDetailsInPlace, CoreRowsAndVolumesFollowInPlace) {
    SystemSnapshot snapshot = SnapshotFixtures::fullyPopulated();
    PanelData data(snapshot);
    PanelModuleDetails cpu(inputs(data, PanelModule::cpu));
    PanelModuleDetails disk(inputs(data, PanelModule::disk));
    showOffscreen(cpu);
    showOffscreen(disk);
    const auto cores = guarded<PanelCoreRow>(cpu);
    ASSERT_FALSE(cores.empty());
    const auto volumes = guarded<PanelUsageRow>(disk);
    ASSERT_FALSE(volumes.empty());

    CPUSnapshot& c = *snapshot.cpu.value();
    // Every core gets the same load. The test expects busy() of {0.97, 0.01, 0.02, 0} to be 0.98,
    // the first two shares added.
    for (CPULoad& load1 : c.perCore) load1 = CPULoad{0.97, 0.01, 0.02, 0};
    // Both busy shares are set to 0.97, and the rows' value text is expected to read 97%.
    c.performanceBusy = 0.97;
    c.efficiencyBusy = 0.97;
    VolumeInfo& v = snapshot.disk.value()->volumes.at(0);
    // A quarter of the volume stays available, so three quarters is used. With 1000 GB in total,
    // 250 GB remains available.
    v.availableBytes = v.totalBytes / 4;
    v.freeBytes = v.availableBytes;
    // Free space is set equal to available space and purgeable space to zero, so all three figures
    // agree.
    v.purgeableBytes = 0;
    load(data, snapshot);
    cpu.refresh(inputs(data, PanelModule::cpu));
    disk.refresh(inputs(data, PanelModule::disk));
    savePicture(cpu, "cpu");
    savePicture(disk, "disk");

    // The refresh kept every core row object and every volume row object.
    ASSERT_TRUE(allAlive(cores, cpu));
    for (const PanelCoreRow* row : cores) {
        EXPECT_EQ(row->valueItem()->text(), QStringLiteral("97%"));
        // Each core in each row's strip now carries the new load.
        for (const CPULoad& l : row->strip()->model().cores) EXPECT_NEAR(l.busy(), 0.98, 1e-9);
    }
    ASSERT_TRUE(allAlive(volumes, disk));
    const auto& model = std::get<PanelDiskDetails>(disk.model().content);
    // The first volume's row shows the new usage text and fraction from the refreshed model.
    EXPECT_EQ(volumes[0]->value(), QString::fromStdString(model.volumes[0].usage));
    EXPECT_EQ(volumes[0]->bar()->fraction(), model.volumes[0].fraction);
}

TEST_F(PanelDetailsInPlace, ChangedShapeBuildsTheRowsAgain) {
    SystemSnapshot snapshot = SnapshotFixtures::fullyPopulated();
    PanelData data(snapshot);
    PanelModuleDetails network(inputs(data, PanelModule::network));
    showOffscreen(network);
    QPointer<QWidget> body = network.body();
    // Guarded pointers to the body and the address row show whether the refresh deleted them.
    QPointer<ReadoutRow> address = readout(network, QStringLiteral("Public IP"));
    ASSERT_NE(address, nullptr);

    // The lookup switched off: the row goes, the rest is built anew.
    snapshot.network.value()->publicIP = MetricFailure::unsupported("The lookup is off");
    load(data, snapshot);
    network.refresh(inputs(data, PanelModule::network));
    // The old body and the address row are both gone, and no new row carries that label.
    EXPECT_TRUE(body.isNull());
    EXPECT_TRUE(address.isNull());
    EXPECT_EQ(readout(network, QStringLiteral("Public IP")), nullptr);

    // A reading that turns into a failure shows the note in a new body.
    body = network.body();
    // The whole network reading becomes a failure, so the content holds no details and the new
    // body shows only the note.
    snapshot.network = MetricFailure::failed("The interface list could not be read");
    load(data, snapshot);
    network.refresh(inputs(data, PanelModule::network));
    EXPECT_TRUE(body.isNull());
    // The failure body contains no readout rows at all.
    EXPECT_TRUE(all<ReadoutRow>(network).empty());

    // A new appearance builds the rows in it.
    PanelModuleDetails cpu(inputs(data, PanelModule::cpu));
    // The cpu details are built on the same data, so in the refresh that follows only the
    // appearance changes.
    body = cpu.body();
    // Switching to the dark appearance alone is enough to replace the body.
    cpu.refresh(inputs(data, PanelModule::cpu, Appearance::dark));
    EXPECT_TRUE(body.isNull());
    // The new model carries the dark appearance passed in the refresh.
    EXPECT_EQ(cpu.model().appearance, Appearance::dark);
}

}  // namespace
}  // namespace corvane
