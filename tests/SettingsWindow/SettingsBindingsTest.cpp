// Bindings between controls and the settings, through a real store in a folder of
// its own: writes go through update() and are repaired, saved and seen by every
// observer; quantising happens on the way in; bound controls follow edits made
// elsewhere after the store's queued delivery.
#include <limits>
#include <memory>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "CorvaneUI/SettingsWindow/Controls/SettingsSlider.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"
#include "CorvaneUI/SettingsWindow/SettingsLabels.h"
#include "SettingsStoreRig.h"

namespace corvane {
namespace {

using testing::SettingsStoreRig;
namespace B = SettingsBindings;

// Shared fields for several tests: the desktop widget's width, a double that the store keeps
// between 160 and 480, and its click-through flag.
const SettingsField<double> widgetWidth(&Settings::desktopWidget, &DesktopWidgetSettings::width);
const SettingsField<bool> clickThrough(&Settings::desktopWidget, &DesktopWidgetSettings::isClickThrough);

// Each value is divided by the step, rounded half away from zero, and multiplied back. For
// example, 222/4 = 55.5 rounds to 56, giving 224; -6/4 = -1.5 rounds to -2, giving -8; 0.87/0.05 =
// 17.4 rounds to 17, giving 0.85. EXPECT_DOUBLE_EQ allows the few-ulp error that the
// multiplication by 0.05 leaves.
TEST(SettingsBindings, QuantizeRoundsToTheStepWithTiesAwayFromZero) {
    struct Case {
        double value;
        double step;
        double expected;
    };
    const Case cases[] = {
        {221.9, 4, 220}, {222, 4, 224}, {218, 4, 220}, {-6, 4, -8}, {220, 4, 220},
        {0.87, 0.05, 0.85}, {0.9, 0.05, 0.9}, {0.2, 0.05, 0.2},
        // A step that cannot quantise leaves the value alone.
        {221.9, 0, 221.9}, {221.9, -4, 221.9}, {221.9, std::numeric_limits<double>::quiet_NaN(), 221.9},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(B::quantize(c.value, c.step), c.expected) << c.value << " step " << c.step;
    }
}

TEST(SettingsBindings, AWriteGoesThroughTheStoreAndIsSavedToItsFile) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;
    const auto binding = B::binding(store, clickThrough);
    EXPECT_FALSE(binding.get());
    // The revision is taken before the write so the test can check that one changing write counts
    // exactly once.
    const uint64_t revision = store.revision();

    binding.set(true);
    EXPECT_TRUE(store.settings().desktopWidget.isClickThrough);
    EXPECT_TRUE(binding.get());
    EXPECT_EQ(store.revision(), revision + 1);

    // Saving is debounced, so the rig's clock must pass the debounce before the file holds the
    // write; reopen() then reads that file into a fresh store.
    rig.time.advance(SettingsStore::defaultSaveDebounce + 1);
    EXPECT_TRUE(rig.reopen()->settings().desktopWidget.isClickThrough) << "the write reached the settings file";

    // Writing the value already stored changes nothing.
    binding.set(true);
    // An unchanged value leaves the revision where the first write put it, so no second update was
    // recorded.
    EXPECT_EQ(store.revision(), revision + 1);
}

TEST(SettingsBindings, TheStoredValueIsTheRepairedOneAndTheCallbackHearsIt) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;
    std::vector<double> heard;
    const auto binding = B::binding(store, widgetWidth, [&](const double& width) { heard.push_back(width); });

    // The store repairs the width by clamping it into its range, so 1000 is stored as the maximum,
    // 480.
    binding.set(1000);  // beyond the widest widget
    EXPECT_EQ(binding.get(), DesktopWidgetSettings::maximumWidth);
    binding.set(DesktopWidgetSettings::maximumWidth);  // no change: the callback still runs
    binding.set(100);
    // The callback hears the stored value, not the offered one: 1000 becomes 480, and 100 is
    // lifted to the minimum, 160.
    EXPECT_EQ((std::vector<double>{480, 480, 160}), heard);
}

TEST(SettingsBindings, QuantizedWritesAreSteppedButReadsAreNot) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;
    std::vector<double> heard;
    const auto width = B::quantized(store, widgetWidth, 4, [&](const double& w) { heard.push_back(w); });

    struct Case {
        double offered;
        double stored;
    };
    // Each value is stepped to the grid of 4 before the store repairs it. For example, 479/4 =
    // 119.75 gives 480; 500 stays 500 on the grid but is clamped to 480; 150/4 = 37.5 gives 152,
    // which the store lifts to 160.
    for (const Case& c : {Case{221.9, 220}, Case{222, 224}, Case{479, 480}, Case{500, 480}, Case{150, 160}}) {
        width.set(c.offered);
        EXPECT_EQ(store.settings().desktopWidget.width, c.stored) << c.offered;
        EXPECT_EQ(heard.back(), c.stored) << c.offered;
    }

    // A write made straight through update() skips quantising, so the off-grid 221 stays as
    // written.
    store.update([](Settings& s) { s.desktopWidget.width = 221; });
    EXPECT_EQ(width.get(), 221) << "what another writer stored is read as it is";

    const auto opacity =
        B::quantized(store, SettingsField(&Settings::desktopWidget, &DesktopWidgetSettings::opacity), 0.05);
    opacity.set(0.87);
    EXPECT_DOUBLE_EQ(store.settings().desktopWidget.opacity, 0.85);
}

TEST(SettingsBindings, FieldsReachSectionsMembersAndNestedValuesAlike) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;

    // A whole section.
    const auto charts = B::binding(store, SettingsField(&Settings::charts));
    // A binding over a whole section reads and writes a copy of ChartSettings, so the edited copy
    // only reaches the store through set().
    ChartSettings longer = charts.get();
    longer.historyDuration = 3600;
    charts.set(longer);
    EXPECT_EQ(store.settings().charts.historyDuration, 3600);

    // An accessor, for what a member pointer cannot name.
    const auto firstModule = B::binding(
        store, SettingsField<PanelModule>([](auto& s) -> auto& { return s.desktopWidget.modules.front(); }));
    EXPECT_EQ(firstModule.get(), PanelModule::cpu);
    firstModule.set(PanelModule::gpu);
    EXPECT_EQ(store.settings().desktopWidget.modules.front(), PanelModule::gpu);

    // Section and member given directly.
    const auto percent = B::binding(store, &Settings::general, &GeneralSettings::showsPercentSign);
    percent.set(false);
    EXPECT_FALSE(store.settings().general.showsPercentSign);
}

TEST(SettingsBindings, AFollowerRunsOncePerBurstAndStopsWithItsOwner) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;
    int refreshes = 0;
    auto owner = std::make_unique<QObject>();
    // The follower's lifetime is tied to owner. Before the first delivery, refreshes stays at
    // zero.
    B::follow(owner.get(), store, [&] { ++refreshes; });
    // deliver() runs the store's queued notifications; without it no follower or bound control
    // would see a change.
    rig.deliver();
    EXPECT_EQ(refreshes, 0) << "the state at the start is not a change";

    store.update([](Settings& s) { s.desktopWidget.width = 300; });
    store.update([](Settings& s) { s.desktopWidget.opacity = 0.5; });
    store.update([](Settings& s) { s.general.showsPercentSign = false; });
    EXPECT_EQ(refreshes, 0) << "the refresh is queued, not run inside update()";
    // The three updates are handled in one delivery, which runs the follower a single time.
    rig.deliver();
    EXPECT_EQ(refreshes, 1);

    // Once the owner is destroyed, later deliveries no longer reach the lambda, even though it
    // still captures refreshes.
    owner.reset();
    store.update([](Settings& s) { s.desktopWidget.width = 320; });
    rig.deliver();
    EXPECT_EQ(refreshes, 1);
}

TEST(SettingsBindings, ACheckBoxWritesItsStateAndFollowsEditsMadeElsewhere) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;
    QCheckBox box(QStringLiteral("Click-Through"));
    // Binding sets the box to the stored value, false by default. Clicking the box writes its new
    // state through the binding.
    B::bindCheckBox(&box, B::binding(store, clickThrough));
    EXPECT_FALSE(box.isChecked());

    box.click();
    EXPECT_TRUE(store.settings().desktopWidget.isClickThrough);

    // The widget's own menu turns it off again.
    store.update([](Settings& s) { s.desktopWidget.isClickThrough = false; });
    // The box still shows the old state, because edits made elsewhere reach it only on delivery.
    EXPECT_TRUE(box.isChecked());
    rig.deliver();
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(store.settings().desktopWidget.isClickThrough) << "showing a stored value writes nothing back";
}

TEST(SettingsBindings, ASliderStoresADragOnTheGridAndAKeysStepAsShown) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;
    // The track spans 160 to 480, and SettingsLabels::pixels formats the text shown as "N px".
    SettingsSlider slider(QStringLiteral("Width"), {160, 480}, SettingsLabels::pixels);
    B::bindSlider(&slider, B::quantized(store, widgetWidth, 4));
    EXPECT_EQ(slider.value(), 220);
    EXPECT_EQ(slider.valueText(), QStringLiteral("220 px"));

    // A drag of the handle to 221, then 222: on the binding's grid.
    slider.track()->setSliderDown(true);
    slider.track()->setSliderPosition(221);
    EXPECT_EQ(store.settings().desktopWidget.width, 220);
    EXPECT_EQ(slider.value(), 220);
    slider.track()->setSliderPosition(222);
    EXPECT_EQ(store.settings().desktopWidget.width, 224);
    EXPECT_EQ(slider.valueText(), QStringLiteral("224 px"));
    slider.track()->setSliderDown(false);

    // A step of the keys (one pixel) is kept as shown, not rounded back to the grid.
    QTest::keyClick(slider.track(), Qt::Key_Right);
    EXPECT_EQ(store.settings().desktopWidget.width, 225);
    EXPECT_EQ(slider.valueText(), QStringLiteral("225 px"));
    QTest::keyClick(slider.track(), Qt::Key_PageDown);
    EXPECT_EQ(store.settings().desktopWidget.width, 215);

    // A drag of the widget's edge stores 301 (no step there).
    store.update([](Settings& s) { s.desktopWidget.width = 301; });
    rig.deliver();
    EXPECT_EQ(slider.value(), 301);
    EXPECT_EQ(slider.valueText(), QStringLiteral("301 px"));
    EXPECT_EQ(store.settings().desktopWidget.width, 301);
}

TEST(SettingsBindings, AMenuOverAnEnumerationListsTheLabelsAndFollowsTheStore) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;
    QComboBox combo;
    // With no list of choices, the combo box is filled with the labels of the enumeration's three
    // depths, in order, and selects the stored one, index 0.
    B::bindComboBox(&combo, B::binding(store, &Settings::desktopWidget, &DesktopWidgetSettings::depth));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Above Everything"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("On the Wallpaper"));
    EXPECT_EQ(combo.currentIndex(), 0);

    // Choosing an item writes the matching enum value through the binding.
    combo.setCurrentIndex(2);
    EXPECT_EQ(store.settings().desktopWidget.depth, DesktopWidgetDepth::wallpaper);

    store.update([](Settings& s) { s.desktopWidget.depth = DesktopWidgetDepth::withWindows; });
    rig.deliver();
    // After delivery the box selects withWindows, at index 1, and the store keeps that value
    // unchanged.
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(store.settings().desktopWidget.depth, DesktopWidgetDepth::withWindows);
}

TEST(SettingsBindings, AMenuOfChoicesShowsNoSelectionForAValueOutsideThem) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;
    std::vector<SettingsChoice<double>> choices;
    // Each allowed interval becomes an item labelled by SettingsLabels::interval. The stored
    // default shows as "2 seconds".
    for (double seconds : GeneralSettings::allowedIntervals)
        choices.push_back({seconds, QString::fromStdString(SettingsLabels::interval(seconds))});
    QComboBox combo;
    B::bindComboBox(&combo, B::binding(store, &Settings::general, &GeneralSettings::updateInterval), choices);
    EXPECT_EQ(combo.currentText(), QStringLiteral("2 seconds"));

    // 7 matches no item, so the box shows no selection (index -1) instead of picking the nearest
    // one.
    store.update([](Settings& s) { s.general.updateInterval = 7; });  // kept by the store, offered by no item
    rig.deliver();
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(store.settings().general.updateInterval, 7) << "showing no selection writes nothing";

    combo.setCurrentIndex(0);
    // Item 0 carries the first allowed interval, 0.5, and selecting it stores that value.
    EXPECT_EQ(store.settings().general.updateInterval, 0.5);
}

}  // namespace
}  // namespace corvane
