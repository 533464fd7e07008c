// The Desktop Widget pane and its live preview: module edits, the add menu, the
// saved-position text, the preview's spoken value and well sizes as tables, then
// the pane offscreen over a real store and engine: quantised sliders, controls
// greyed while the widget is off, the custom-position rows, drag and drop with
// synthetic events, the pane worked from the keyboard alone (its Tab stops and
// the row buttons' keys), and the preview hosting the widget's own card.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetRootView.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControls.h"
#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPane.h"
#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPreview.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"
#include "tests/SettingsWindow/TabChain.h"

namespace corvane {
namespace {

using P = PanelModule;
using Modules = std::vector<PanelModule>;

// The three modules the store starts with; the first add-menu case and the three rows the pane
// builds both rely on it.
const Modules cmn{P::cpu, P::memory, P::network};

// Every PanelModule from allCases, as a vector, for the "all nine" cases.
Modules allModules() {
    const auto cases = allCases<PanelModule>();
    return Modules(cases.begin(), cases.end());
}

// MARK: the model

TEST(DesktopWidgetPaneModelTest, TheAddMenuOffersTheModulesNotShownAndIsDisabledWhenAllAre) {
    // Each AddMenu is its entries, whether it is enabled, and its tooltip, which is empty while
    // anything can be added. The entries are compared in order, so the menu's order is fixed by
    // the model.
    const struct {
        const char* name;
        Modules modules;
        DesktopWidgetPaneModel::AddMenu menu;
    } cases[] = {
        {"the defaults", cmn,
         {{P::gpu, P::disk, P::battery, P::thermal, P::processes, P::system}, true, ""}},
        {"all nine", allModules(), {{}, false, "Every module is already in the desktop widget."}},
        {"all but one", {P::system, P::cpu, P::memory, P::gpu, P::network, P::disk, P::battery, P::processes},
         {{P::thermal}, true, ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopWidgetPaneModel::addMenu(c.modules), c.menu) << c.name;
        // availableModules must list exactly the menu's entries.
        EXPECT_EQ(DesktopWidgetPaneModel::availableModules(c.modules), c.menu.entries) << c.name;
    }
}

TEST(DesktopWidgetPaneModelTest, AddRemoveAndMoveByOneEditTheList) {
    Modules modules = cmn;
    // add appends at the end.
    DesktopWidgetPaneModel::add(modules, P::gpu);
    EXPECT_EQ(modules, (Modules{P::cpu, P::memory, P::network, P::gpu}));
    Modules repeated{P::cpu, P::memory, P::cpu};
    // remove drops every occurrence of the module, not only the first.
    DesktopWidgetPaneModel::remove(repeated, P::cpu);
    EXPECT_EQ(repeated, Modules{P::memory});

    // A move past either end leaves the list as it is, and so does moving a module that is not
    // listed.
    const struct {
        PanelModule module;
        int offset;
        Modules result;
    } moves[] = {
        {P::cpu, -1, cmn},
        {P::network, +1, cmn},
        {P::memory, +1, {P::cpu, P::network, P::memory}},
        {P::memory, -1, {P::memory, P::cpu, P::network}},
        {P::gpu, +1, cmn},  // not listed
    };
    for (const auto& c : moves) {
        Modules list = cmn;
        DesktopWidgetPaneModel::move(list, c.module, c.offset);
        EXPECT_EQ(list, c.result) << label(c.module) << " by " << c.offset;
    }
}

// moveDropped takes the module out and puts it in at the target index, and the others close up.
// "cpu" on 2 gives [memory, network] and then [memory, network, cpu]. The text must be the exact
// raw name; a label, a leading space, foreign or empty text, an unlisted module, an index past the
// end or the module's own row all return false and leave the list unchanged.
TEST(DesktopWidgetPaneModelTest, AModuleDroppedOnARowTakesItsPlace) {
    const struct {
        std::string text;
        size_t to;
        bool moved;
        Modules result;
    } cases[] = {
        {"cpu", 2, true, {P::memory, P::network, P::cpu}},
        {"network", 0, true, {P::network, P::cpu, P::memory}},
        {"memory", 0, true, {P::memory, P::cpu, P::network}},
        {"memory", 2, true, {P::cpu, P::network, P::memory}},
        {"cpu", 0, false, cmn},          // its own row
        {"cpu", 3, false, cmn},          // beyond the list
        {"gpu", 0, false, cmn},          // not in the widget
        {"CPU", 1, false, cmn},          // a label, not a raw name
        {" cpu", 1, false, cmn},
        {"Some text from another program", 1, false, cmn},
        {"", 1, false, cmn},
    };
    for (const auto& c : cases) {
        Modules modules = cmn;
        EXPECT_EQ(DesktopWidgetPaneModel::moveDropped(modules, c.text, c.to), c.moved) << '"' << c.text << "\" on " << c.to;
        EXPECT_EQ(modules, c.result) << '"' << c.text << "\" on " << c.to;
    }
}

// Both coordinates must be present, or the text is "Not set". They are cut toward zero, not
// floored: 812.6 gives 812, -20.9 gives -20, 0.4 gives 0. NaN, infinity or a value as large as
// 1e300 reads "Unusable".
TEST(DesktopWidgetPaneModelTest, TheSavedPositionReadsInWholePoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        std::optional<double> x, y;
        const char* text;
    } cases[] = {
        {std::nullopt, std::nullopt, "Not set"},
        {812.6, std::nullopt, "Not set"},
        {std::nullopt, 640.2, "Not set"},
        {812.6, 640.2, "812, 640"},
        {-20.9, 0.4, "-20, 0"},
        {0, 0, "0, 0"},
        {nan, 10, "Unusable"},
        {10, infinity, "Unusable"},
        {1e300, 10, "Unusable"},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopWidgetPaneModel::savedPositionText(c.x, c.y), c.text);
}

TEST(DesktopWidgetPaneModelTest, TheRemoveHelpExplainsTheLastModule) {
    // With a count of 1 the help is the same whatever the module is.
    EXPECT_EQ(DesktopWidgetPaneModel::removeHelp(P::cpu, 1), "The desktop widget needs at least one module.");
    EXPECT_EQ(DesktopWidgetPaneModel::removeHelp(P::processes, 3), "Remove Top Processes from the desktop widget");
    EXPECT_EQ(DesktopWidgetPaneModel::removeLabel(P::thermal), "Remove Temperature");
}

// The labels are joined by commas, then the layout, the width rounded to whole pixels and the
// opacity as a percent. 301.5 gives 302, 0.55 gives 55, and a repeated module is spoken each time.
TEST(DesktopWidgetPaneModelTest, ThePreviewSpeaksItsModulesLayoutWidthAndOpacity) {
    DesktopWidgetSettings settings;
    settings.modules = cmn;
    settings.isCompact = true;
    settings.width = 220;
    settings.opacity = 0.9;
    EXPECT_EQ(DesktopWidgetPaneModel::previewAccessibilityValue(settings), "CPU, Memory, Network. compact, 220 pixels wide, 90 percent opaque");
    settings.modules = {P::processes, P::processes};
    settings.isCompact = false;
    settings.width = 301.5;
    settings.opacity = 0.55;
    EXPECT_EQ(DesktopWidgetPaneModel::previewAccessibilityValue(settings),
              "Top Processes, Top Processes. expanded, 302 pixels wide, 55 percent opaque");
}

TEST(DesktopWidgetPaneModelTest, TheWellShowsTheScaledCardUpTo200By240) {
    using Bars = DesktopWidgetPaneModel::PreviewScrollBars;
    // The card is drawn at a scale of 0.65 with 16 of padding, up to 216 × 256 (200 × 240 plus
    // padding). A width of 160 gives 104 + 16 = 120; 480 gives 312 + 16 = 328, scrolled and capped
    // at 216; 600 tall gives 406, capped at 256. 308 × 370 scales to 216.2 × 256.5 and just
    // overflows both ways. Each bar that shows adds its thickness across the card's other
    // direction: sideways scrolling makes 146 into 160, downward scrolling makes 159 into 173.
    const struct {
        double width, height;
        QSizeF well;
        QSizeF scrolled;
        Bars bars;
        QSizeF wellWithBars;  // with scroll bars 14 thick, which take room beside the card
    } cases[] = {
        {160, 200, {120, 146}, {120, 146}, {false, false}, {120, 146}},
        {480, 200, {216, 146}, {328, 146}, {true, false}, {216, 160}},  // scrolls sideways
        {220, DesktopWidgetPaneModel::initialContentHeight, {159, 256}, {159, 256}, {false, false}, {159, 256}},
        {220, 600, {159, 256}, {159, 406}, {false, true}, {173, 256}},  // scrolls down
        {480, 600, {216, 256}, {328, 406}, {true, true}, {230, 270}},
        {306, 369, {214.9, 255.85}, {214.9, 255.85}, {false, false}, {214.9, 255.85}},  // just fits
        {308, 370, {216, 256}, {216.2, 256.5}, {true, true}, {230, 270}},  // just does not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.width) + " × " + ::testing::PrintToString(c.height));
        const QSizeF well = DesktopWidgetPaneModel::wellSize(c.width, c.height);
        const QSizeF scrolled = DesktopWidgetPaneModel::scrolledSize(c.width, c.height);
        // 14 is the scroll-bar thickness passed in.
        const QSizeF withBars = DesktopWidgetPaneModel::wellSize(c.width, c.height, 14);
        EXPECT_NEAR(well.width(), c.well.width(), 1e-9);
        EXPECT_NEAR(well.height(), c.well.height(), 1e-9);
        EXPECT_NEAR(scrolled.width(), c.scrolled.width(), 1e-9);
        EXPECT_NEAR(scrolled.height(), c.scrolled.height(), 1e-9);
        // A bar is wanted only in the direction where the scrolled size is larger than the cap.
        EXPECT_EQ(DesktopWidgetPaneModel::previewScrollBars(c.width, c.height), c.bars);
        EXPECT_NEAR(withBars.width(), c.wellWithBars.width(), 1e-9);
        EXPECT_NEAR(withBars.height(), c.wellWithBars.height(), 1e-9);
    }
}

// MARK: the pane

class DesktopWidgetPaneTest : public ::testing::Test {
protected:
    // The rig is built over the nominal snapshot fixture, so the engine has data to draw the
    // preview card with.
    DesktopWidgetPaneTest() : rig(SnapshotFixtures::nominal()) {}

    // The widget is switched on first, because while it is off nearly every control is disabled.
    // Passing false leaves the engine out, and with it the preview.
    void build(bool withEngine = true) {
        rig.store->update([](Settings& s) { s.desktopWidget.isEnabled = true; });
        rig.deliver();
        pane = std::make_unique<DesktopWidgetPane>(
            SettingsPaneContext{.settings = rig.store.get(), .engine = withEngine ? rig.engine.get() : nullptr});
        pane->setAttribute(Qt::WA_DontShowOnScreen);
        pane->resize(560, 1400);
        pane->show();
        // Posted events are flushed, so the pane's layout is done before any test reads it.
        QApplication::sendPostedEvents();
    }

    const DesktopWidgetSettings& widget() const { return rig.store->settings().desktopWidget; }
    // Writes the widget settings through the store, then delivers and flushes, so the pane has
    // rebuilt from the change before the caller checks it.
    void edit(const std::function<void(DesktopWidgetSettings&)>& change) {
        rig.store->update([&](Settings& s) { change(s.desktopWidget); });
        rig.deliver();
        QApplication::sendPostedEvents();
    }
    // The rows are rebuilt on changes, so tests call this again after each one instead of keeping
    // a row.
    const DesktopWidgetPane::ModuleRow& row(size_t i) const { return pane->rows().at(i); }

    // Sends a real enter and drop to the row. The enter must highlight the hovered row's module
    // whatever the text, and the drop must clear it. Success means the drop was accepted as a
    // move; refused text shows only in the return value.
    bool drop(size_t i, const QString& text) {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row(i).row, &enter);
        EXPECT_EQ(pane->dropTarget(), std::string(rawValue(row(i).module)));
        QDropEvent event(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row(i).row, &event);
        EXPECT_FALSE(pane->dropTarget());
        rig.deliver();
        return event.isAccepted() && event.dropAction() == Qt::MoveAction;
    }

    testing::SettingsStoreRig rig;
    std::unique_ptr<DesktopWidgetPane> pane;
};

TEST_F(DesktopWidgetPaneTest, OneRowPerModuleWithItsControls) {
    build();
    // One row per default module.
    ASSERT_EQ(pane->rows().size(), 3u);
    EXPECT_EQ(pane->moduleList()->accessibleName(), "Desktop Widget modules");
    EXPECT_EQ(row(1).content->accessibleName(), "Memory");
    EXPECT_EQ(row(1).label->module(), P::memory);
    EXPECT_EQ(row(0).badge, nullptr);
    // The first row cannot move up and the last cannot move down.
    EXPECT_FALSE(row(0).reorder->upButton()->isEnabled());
    EXPECT_TRUE(row(1).reorder->upButton()->isEnabled());
    EXPECT_FALSE(row(2).reorder->downButton()->isEnabled());
    EXPECT_EQ(row(2).remove->toolTip(), "Remove Network from the desktop widget");
    EXPECT_EQ(pane->addMenu()->accessibleName(), "Add a module to the desktop widget");
    // Six of the nine modules are not shown yet.
    EXPECT_EQ(pane->addMenu()->itemMenu()->actions().size(), 6);
}

TEST_F(DesktopWidgetPaneTest, AddingEveryModuleDisablesTheMenuAndRemovingOneOffersItAlone) {
    build();
    // Each trigger adds a module and the menu is rebuilt on delivery, so its first action changes
    // every round until none is left.
    while (!pane->addMenu()->itemMenu()->actions().isEmpty()) {
        pane->addMenu()->itemMenu()->actions().first()->trigger();
        rig.deliver();
    }
    EXPECT_EQ(widget().modules.size(), 9u);
    EXPECT_FALSE(pane->addMenu()->isEnabled());
    EXPECT_EQ(pane->addMenu()->toolTip(), "Every module is already in the desktop widget.");
    // After the adds the list is cpu, memory, network, gpu, disk, …, so row 4 is disk.
    row(4).remove->click();  // the disk
    rig.deliver();
    EXPECT_TRUE(pane->addMenu()->isEnabled());
    EXPECT_TRUE(pane->addMenu()->toolTip().isEmpty());
    ASSERT_EQ(pane->addMenu()->itemMenu()->actions().size(), 1);
    EXPECT_EQ(pane->addMenu()->itemMenu()->actions().first()->text(), "Disk");
}

TEST_F(DesktopWidgetPaneTest, TheLastModuleCannotBeRemoved) {
    build();
    edit([](DesktopWidgetSettings& w) { w.modules = {P::gpu}; });
    ASSERT_EQ(pane->rows().size(), 1u);
    EXPECT_FALSE(row(0).remove->isEnabled());
    EXPECT_EQ(row(0).remove->toolTip(), "The desktop widget needs at least one module.");
    EXPECT_FALSE(row(0).reorder->upButton()->isEnabled());
    EXPECT_FALSE(row(0).reorder->downButton()->isEnabled());
}

// A drag is put on the slider's grid (4 px, 5 %); a step of the keys or a reader,
// already a whole pixel or percent as shown, is kept as it is.
TEST_F(DesktopWidgetPaneTest, TheSlidersStoreDragsQuantisedAndStepsAsShown) {
    build();
    const struct {
        // Member pointers for the slider getter and the settings field let one loop cover all
        // three sliders.
        SettingsSlider* (DesktopWidgetPane::*slider)() const;
        bool isStep;
        double moved;
        double DesktopWidgetSettings::*field;
        double stored;
    } cases[] = {
        {&DesktopWidgetPane::widthSlider, false, 221, &DesktopWidgetSettings::width, 220},
        {&DesktopWidgetPane::widthSlider, false, 222, &DesktopWidgetSettings::width, 224},
        {&DesktopWidgetPane::widthSlider, true, 221, &DesktopWidgetSettings::width, 221},
        {&DesktopWidgetPane::widthSlider, false, 479.3, &DesktopWidgetSettings::width, 480},
        {&DesktopWidgetPane::opacitySlider, false, 0.87, &DesktopWidgetSettings::opacity, 0.85},
        {&DesktopWidgetPane::opacitySlider, false, 0.874, &DesktopWidgetSettings::opacity, 0.85},
        {&DesktopWidgetPane::opacitySlider, true, 0.87, &DesktopWidgetSettings::opacity, 0.87},
        {&DesktopWidgetPane::opacitySlider, false, 0.876, &DesktopWidgetSettings::opacity, 0.9},
        {&DesktopWidgetPane::fadedOpacitySlider, false, 0.33, &DesktopWidgetSettings::inactiveOpacity, 0.35},
        {&DesktopWidgetPane::fadedOpacitySlider, true, 0.33, &DesktopWidgetSettings::inactiveOpacity, 0.33},
        // No higher than the opacity, whichever way it came.
        {&DesktopWidgetPane::fadedOpacitySlider, true, 1, &DesktopWidgetSettings::inactiveOpacity, 0.9},
        {&DesktopWidgetPane::fadedOpacitySlider, false, 0.97, &DesktopWidgetSettings::inactiveOpacity, 0.9},
    };
    for (const auto& c : cases) {
        SettingsSlider* slider = (pane.get()->*c.slider)();
        // The signals are emitted directly, as a drag or a step would emit them.
        if (c.isStep)
            emit slider->stepped(c.moved);
        else
            emit slider->edited(c.moved);
        rig.deliver();
        EXPECT_NEAR(widget().*c.field, c.stored, 1e-9) << slider->title().toStdString() << " " << c.moved;
        // The slider takes its value back from the store.
        EXPECT_NEAR(slider->value(), c.stored, 1e-9);
    }
    // The last width and opacity written were 480 and 0.9.
    EXPECT_EQ(pane->widthSlider()->valueText(), "480 px");
    EXPECT_EQ(pane->opacitySlider()->valueText(), "90%");
    // Shown short, heard in words, as the preview beside it is.
    QAccessibleInterface* width = QAccessible::queryAccessibleInterface(pane->widthSlider());
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->text(QAccessible::Value), "480 pixels");
    EXPECT_EQ(width->text(QAccessible::Description), "480 pixels");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pane->opacitySlider())->text(QAccessible::Description), "90 percent");
}

// MARK: the keyboard

// Tab through the pane as a keyboard user does: every stop has a name a reader
// says and looks different while it has the focus, and every button of every
// module row that can act is reached, row by row, left to right.
TEST_F(DesktopWidgetPaneTest, TabReachesEveryRowControlAndEveryStopIsNamedAndShowsTheFocus) {
    build();
    // Fading is switched on so the faded-opacity slider is shown and takes part in the chain.
    edit([](DesktopWidgetSettings& w) { w.dimsWhenInactive = true; });
    const std::vector<testing::TabStop> stops = testing::walkTabChain(*pane);
    ASSERT_GT(stops.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(testing::expectEveryStopNamedAndShowingFocus(stops));
    // In the order the pane shows them: the rows between the switch above the
    // list and the add menu under it.
    const std::vector<QString> expected{
        "Show the desktop widget", "Move CPU down",    "Remove CPU",     "Move Memory up", "Move Memory down",
        "Remove Memory",           "Move Network up",  "Remove Network", "Add a module to the desktop widget",
        "Width",                   "Use compact layout", "Show a 24-hour history", "Opacity",
        "Fade when not in use",    "Faded opacity",    "Position",       "Layer",
        "Click through the desktop widget", "Show on all workspaces",
    };
    // Buttons that cannot act are not stops: there is no "Move CPU up" and no "Move Network down".
    EXPECT_EQ(testing::stopNames(stops), expected);
}

// Space and Return press a module row's buttons; the focus then stays with the
// module in the rebuilt row, on the same button or, where that one can no longer
// act, the next one that can; the add menu opens on Space, Return and Down.
TEST_F(DesktopWidgetPaneTest, SpaceAndReturnWorkTheRowButtonsAndTheFocusStaysWithTheModule) {
    struct Case {
        const char* control;
        Qt::Key key;
        Modules modules;
        const char* focused;  // afterwards
    };
    // Each case starts from a fresh pane with cpu, memory, network. Moving memory down leaves its
    // down button disabled, so the focus goes on to "Remove Memory". Removing CPU leaves memory
    // first, and the focus lands on its remove button.
    const Case cases[] = {
        {"Move Memory down", Qt::Key_Space, {P::cpu, P::network, P::memory}, "Remove Memory"},
        {"Move Memory up", Qt::Key_Return, {P::memory, P::cpu, P::network}, "Move Memory down"},
        {"Move CPU down", Qt::Key_Enter, {P::memory, P::cpu, P::network}, "Move CPU down"},
        {"Remove CPU", Qt::Key_Space, {P::memory, P::network}, "Remove Memory"},
        {"Remove Network", Qt::Key_Return, {P::cpu, P::memory}, "Remove Memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.control << " " << QKeySequence(c.key).toString().toStdString());
        build();
        edit([](DesktopWidgetSettings& w) { w.modules = cmn; });
        // Qt gives the focus only inside the active window, so without this hasFocus would fail.
        QApplication::setActiveWindow(pane.get());
        QWidget* control = testing::controlNamed(*pane->moduleList(), c.control);
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        QTest::keyClick(control, c.key);
        rig.deliver();
        EXPECT_EQ(widget().modules, c.modules);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->accessibleName(), c.focused);
    }

    // These presses reuse the pane left by the last case.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down}) {
        pane->addMenu()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(testing::pressOpeningMenu(pane->addMenu(), key), pane->addMenu()->itemMenu())
            << QKeySequence(key).toString().toStdString();
    }
    bool chosen = false;
    // The choice is made in the callback, while the menu is open.
    testing::pressOpeningMenu(pane->addMenu(), Qt::Key_Return, [&](QMenu* menu) { chosen = testing::chooseInMenu(menu, "Disk"); });
    EXPECT_TRUE(chosen);
    rig.deliver();
    // The last case left cpu, memory, so Disk is appended after them.
    EXPECT_EQ(widget().modules.back(), P::disk);
}

TEST_F(DesktopWidgetPaneTest, TurningFadingOffHidesTheFadedOpacityAndKeepsIt) {
    build();
    // A value other than the default, to see that hiding the slider does not reset it.
    edit([](DesktopWidgetSettings& w) { w.inactiveOpacity = 0.4; });
    EXPECT_TRUE(pane->fadedOpacitySlider()->isVisible());
    pane->fadeToggle()->click();
    rig.deliver();
    EXPECT_FALSE(widget().dimsWhenInactive);
    EXPECT_FALSE(pane->fadedOpacitySlider()->isVisible());
    EXPECT_EQ(widget().inactiveOpacity, 0.4);
}

TEST_F(DesktopWidgetPaneTest, WithTheWidgetOffOnlyTheSwitchAndThePreviewReact) {
    build();
    pane->showToggle()->click();
    rig.deliver();
    EXPECT_FALSE(widget().isEnabled);
    EXPECT_TRUE(pane->showToggle()->isEnabled());
    EXPECT_TRUE(pane->preview()->isEnabled());
    // The module controls and sections are disabled as a whole, and their children with them.
    EXPECT_FALSE(pane->moduleControls()->isEnabled());
    EXPECT_FALSE(row(0).remove->isEnabled());
    EXPECT_FALSE(pane->addMenu()->isEnabled());
    EXPECT_FALSE(pane->sizeSection()->isEnabled());
    EXPECT_FALSE(pane->widthSlider()->isEnabled());
    EXPECT_FALSE(pane->positionSection()->isEnabled());
    EXPECT_FALSE(pane->behaviourSection()->isEnabled());
    EXPECT_FALSE(pane->layerPicker()->isEnabled());
}

TEST_F(DesktopWidgetPaneTest, CustomPositionShowsTheSavedOriginAndCanForgetIt) {
    build();
    EXPECT_FALSE(pane->savedPositionRow()->isVisible());
    EXPECT_FALSE(pane->forgetButton()->isVisible());
    // The index is the enum's value, so the picker's rows follow the enum's order.
    pane->cornerPicker()->setCurrentIndex(static_cast<int>(DesktopWidgetCorner::free));
    rig.deliver();
    EXPECT_EQ(widget().corner, DesktopWidgetCorner::free);
    EXPECT_TRUE(pane->savedPositionRow()->isVisible());
    EXPECT_EQ(pane->savedPosition()->text(), "Not set");
    EXPECT_FALSE(pane->forgetButton()->isEnabled());
    // The widget dropped at a free place elsewhere.
    edit([](DesktopWidgetSettings& w) {
        w.originX = 812.6;
        w.originY = 640.2;
    });
    EXPECT_EQ(pane->savedPosition()->text(), "812, 640");
    ASSERT_TRUE(pane->forgetButton()->isEnabled());
    // Another corner keeps the origin.
    pane->cornerPicker()->setCurrentIndex(static_cast<int>(DesktopWidgetCorner::bottomLeft));
    rig.deliver();
    // Choosing a corner keeps the origin, and only the row that shows it is hidden.
    EXPECT_EQ(widget().originX, 812.6);
    EXPECT_FALSE(pane->savedPositionRow()->isVisible());
    pane->cornerPicker()->setCurrentIndex(static_cast<int>(DesktopWidgetCorner::free));
    rig.deliver();
    pane->forgetButton()->click();
    rig.deliver();
    // Forgetting empties both optionals.
    EXPECT_FALSE(widget().originX);
    EXPECT_FALSE(widget().originY);
    EXPECT_EQ(pane->savedPosition()->text(), "Not set");
    EXPECT_FALSE(pane->forgetButton()->isEnabled());
}

TEST_F(DesktopWidgetPaneTest, TheLayerFootnoteDescribesTheChosenLayer) {
    build();
    const struct {
        DesktopWidgetDepth depth;
        const char* footnote;
    } cases[] = {
        {DesktopWidgetDepth::withWindows, "A normal floating window."},
        {DesktopWidgetDepth::wallpaper, "Behind every window, on the wallpaper."},
        {DesktopWidgetDepth::aboveEverything, "Stays above other windows."},
    };
    for (const auto& c : cases) {
        // The same enum-order rule as the corner picker.
        pane->layerPicker()->setCurrentIndex(static_cast<int>(c.depth));
        rig.deliver();
        EXPECT_EQ(widget().depth, c.depth);
        EXPECT_EQ(pane->layerFootnote()->text(), c.footnote);
    }
}

TEST_F(DesktopWidgetPaneTest, DroppedModulesReorderTheStoreAndForeignTextIsRefused) {
    build();
    // The drag's data is taken into a unique_ptr, which owns it from here. The data is the raw
    // name, and the drag's preview shows the label.
    std::unique_ptr<QMimeData> carried(row(0).drag->mimeData());
    EXPECT_EQ(carried->text(), "cpu");
    EXPECT_EQ(row(0).drag->handlers().previewText, "CPU");

    // cpu onto the last row, then back onto the first, which restores the default order.
    EXPECT_TRUE(drop(2, "cpu"));
    EXPECT_EQ(widget().modules, (Modules{P::memory, P::network, P::cpu}));
    EXPECT_EQ(pane->rows().at(2).module, P::cpu);
    EXPECT_TRUE(drop(0, "cpu"));
    EXPECT_EQ(widget().modules, (Modules{P::cpu, P::memory, P::network}));

    const uint64_t before = rig.store->revision();
    // Foreign text, an unlisted module, a label, and cpu onto its own row.
    for (const char* text : {"Hello from another program", "gpu", "CPU", "cpu"})
        EXPECT_FALSE(drop(0, QString::fromUtf8(text))) << text;
    // An unchanged revision shows that no refused drop wrote to the store.
    EXPECT_EQ(rig.store->revision(), before);
    EXPECT_EQ(widget().modules, cmn);
}

TEST_F(DesktopWidgetPaneTest, WithoutAnEngineThereIsNoPreview) {
    build(false);
    EXPECT_EQ(pane->preview(), nullptr);
    // The module rows are still built without the engine.
    EXPECT_EQ(pane->rows().size(), 3u);
}

// MARK: the preview

TEST_F(DesktopWidgetPaneTest, ThePreviewHostsTheWidgetsCardScaledInItsWell) {
    build();
    DesktopWidgetPreview* preview = pane->preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->card(), nullptr);
    EXPECT_EQ(preview->accessibleName(), "Desktop Widget preview");
    // The preview speaks the defaults: compact, 220 wide, 0.9 opaque.
    EXPECT_EQ(AccessibleValue::of(preview), "CPU, Memory, Network. compact, 220 pixels wide, 90 percent opaque");
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(preview);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), "Desktop Widget preview");
    EXPECT_EQ(element->text(QAccessible::Value), AccessibleValue::of(preview));
    // No children are exposed, so a reader meets the preview as one element and not the card
    // inside it.
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_EQ(preview->card()->width(), 220);
    // Measured: the well fits the scaled card's height.
    const double height = preview->card()->height();
    EXPECT_GT(height, 0);
    // contentHeight is the card's measured height, not initialContentHeight.
    EXPECT_EQ(preview->contentHeight(), height);
    const QSizeF expected = DesktopWidgetPaneModel::wellSize(220, height);
    // The preview is the model's well rounded up to whole pixels.
    EXPECT_EQ(preview->size(), QSize(static_cast<int>(std::ceil(expected.width())),
                                     static_cast<int>(std::ceil(expected.height()))));
    EXPECT_DOUBLE_EQ(preview->view()->transform().m11(), 0.65);
    EXPECT_DOUBLE_EQ(preview->proxy()->opacity(), 0.9);
}

TEST_F(DesktopWidgetPaneTest, ThePreviewFollowsWidthOpacityAndModulesAtOnce) {
    build();
    DesktopWidgetPreview* preview = pane->preview();
    ASSERT_NE(preview, nullptr);
    const double threeModules = preview->contentHeight();

    // 0.55 is already on the 0.05 grid, so it is stored unchanged.
    emit pane->opacitySlider()->edited(0.55);
    rig.deliver();
    EXPECT_DOUBLE_EQ(preview->proxy()->opacity(), 0.55);
    EXPECT_TRUE(AccessibleValue::of(preview).endsWith("55 percent opaque"));

    edit([](DesktopWidgetSettings& w) { w.width = 160; });
    QApplication::processEvents();
    EXPECT_EQ(preview->width(), 120);  // 104 + 16, no sideways scrolling
    EXPECT_FALSE(preview->view()->horizontalScrollBar()->isVisible());
    edit([](DesktopWidgetSettings& w) { w.width = 480; });
    QApplication::processEvents();
    // 480 scales past the cap, so the well stops at 216 and the view scrolls instead.
    EXPECT_EQ(preview->width(), 216);
    EXPECT_GT(preview->view()->horizontalScrollBar()->maximum(), 0);

    edit([](DesktopWidgetSettings& w) { w.modules = {P::cpu}; });
    QApplication::processEvents();
    // Both event queues are flushed, so the card has been re-measured with one module before its
    // height is read.
    QApplication::sendPostedEvents();
    EXPECT_LT(preview->contentHeight(), threeModules);
    EXPECT_EQ(AccessibleValue::of(preview), "CPU. compact, 480 pixels wide, 55 percent opaque");
}

// A scroll bar takes room beside the card on this platform: the well grows by
// its thickness, so a card that only scrolls one way never shows the other bar.
TEST_F(DesktopWidgetPaneTest, ThePreviewShowsOnlyTheScrollBarsItsCardNeeds) {
    build();
    DesktopWidgetPreview* preview = pane->preview();
    ASSERT_NE(preview, nullptr);
    QGraphicsView* view = preview->view();
    const struct {
        const char* name;
        double width;
        bool expanded;  // every module, expanded, with its history: taller than the well
        bool sideways, down;
    } cases[] = {
        {"narrow and short", 220, false, false, false},
        {"narrow and tall", 220, true, false, true},
        {"the widest that fits, tall", 304, true, false, true},
        {"wide and short", 480, false, true, false},
        {"wide and tall", 480, true, true, true},
        {"narrow and short again", 160, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit([&](DesktopWidgetSettings& w) {
            w.width = c.width;
            w.isCompact = !c.expanded;
            w.showsHistoryChart = c.expanded;
            w.modules = c.expanded ? allModules() : Modules{P::cpu};
        });
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        const double scaledHeight = preview->contentHeight() * DesktopWidgetPaneModel::previewScale;
        // Asserted, so a case whose content is not as tall as the case claims stops instead of
        // misreading the bar checks.
        ASSERT_EQ(scaledHeight > DesktopWidgetPaneModel::previewMaximumHeight, c.down) << scaledHeight;
        EXPECT_EQ(view->horizontalScrollBar()->isVisible(), c.sideways);
        EXPECT_EQ(view->verticalScrollBar()->isVisible(), c.down);
        // What is not scrolled shows whole: the scaled card and its padding fit the viewport.
        const QSizeF scrolled = DesktopWidgetPaneModel::scrolledSize(c.width, preview->contentHeight());
        if (!c.sideways) {
            // The scrolled size is floored because the viewport is measured in whole pixels.
            EXPECT_GE(view->viewport()->width(), std::floor(scrolled.width()));
            EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        }
        if (!c.down) {
            EXPECT_GE(view->viewport()->height(), std::floor(scrolled.height()));
            EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
        }
    }
}

}  // namespace
}  // namespace corvane
