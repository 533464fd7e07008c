// The settings window's content and its controller, offscreen: every tab is
// reached by a click on its sidebar row, each switch builds the pane anew, the
// footer goes on About, the title follows the pane, every slider reached with Tab
// moves by the unit it shows and reads as it is shown, every Tab stop is named
// and shows the focus, and the controller keeps one window until it is closed,
// then builds a new one on the environment's tab.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsSlider.h"
#include "CorvaneUI/SettingsWindow/SettingsRootView.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebar.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebarRow.h"
#include "CorvaneUI/SettingsWindow/SettingsWindow.h"
#include "CorvaneUI/SettingsWindow/SettingsWindowController.h"
#include "tests/SettingsWindow/FakeSettingsWindow.h"
#include "tests/SettingsWindow/TabChain.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"
#include "tests/Support/EnvironmentVariable.h"

namespace corvane {
namespace {

using testing::EnvironmentVariable;

// A store in a folder of its own, on virtual time.
class StoreRig {
public:
    StoreRig() { qtTestApplication(); }

    VirtualTime time;
    std::unique_ptr<MainQueue> queue = time.makeMainQueue();
    std::unique_ptr<Executor> saves = time.makeExecutor();
    testing::TemporaryDirectory folder;
    SettingsStore store{*queue, *saves, folder.path()};
    SettingsPaneContext context{.settings = &store};
};

// A pane factory that counts what it built, handing out plain panes.
struct CountingPanes {
    std::vector<SettingsTab> built;
    QPointer<QWidget> last;

    SettingsPanes::Factory factory() {
        return [this](SettingsTab tab, const SettingsPaneContext& context) {
            EXPECT_NE(context.settings, nullptr);
            built.push_back(tab);
            auto pane = SettingsPanes::make(tab, context);
            last = pane.get();
            return pane;
        };
    }
};

QAbstractButton* footerButton(const SettingsRootView& view) {
    return view.footer() ? view.footer()->findChild<QAbstractButton*>() : nullptr;
}

TEST(SettingsRootView, EveryTabIsShownByAClickOnItsRowWithAPaneBuiltAfresh) {
    StoreRig rig;
    CountingPanes panes;
    SettingsRootView view(rig.context, SettingsTab::general, panes.factory());
    std::vector<SettingsTab> titles;
    view.onPaneChange = [&](SettingsTab tab) { titles.push_back(tab); };
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    EXPECT_EQ(view.size(), QSize(760, 588));
    // The window manager draws the title bar above the window's content: no empty
    // band is kept at the top for one, the sidebar and the pane start there.
    EXPECT_EQ(view.sidebar()->geometry(), QRect(0, 0, 184, 588));
    EXPECT_EQ(view.pane()->mapTo(&view, QPoint(0, 0)), QPoint(185, 0));
    EXPECT_EQ(view.sidebar()->width(), 184);
    EXPECT_EQ(view.sidebar()->accessibleName(), QStringLiteral("Settings sections"));
    ASSERT_EQ(panes.built, std::vector<SettingsTab>{SettingsTab::general});
    EXPECT_EQ(titles, std::vector<SettingsTab>{SettingsTab::general}) << "the first show names the pane";

    // Every tab, then back to the first, each by a click on its row.
    const auto tabs = allCases<SettingsTab>();
    std::vector<SettingsTab> order(tabs.begin() + 1, tabs.end());
    order.push_back(SettingsTab::general);
    for (const SettingsTab tab : order) {
        SCOPED_TRACE(std::string(rawValue(tab)));
        QPointer<QWidget> previous = view.pane();
        SettingsSidebarRow* row = view.row(tab);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->isVisible());
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());

        EXPECT_EQ(view.tab(), tab);
        EXPECT_EQ(panes.built.back(), tab);
        EXPECT_TRUE(previous.isNull()) << "the old pane is gone, not kept";
        EXPECT_EQ(view.pane(), panes.last.data());
        EXPECT_TRUE(view.pane()->isVisible());
        EXPECT_EQ(titles.back(), tab);
        for (const SettingsTab other : allCases<SettingsTab>())
            EXPECT_EQ(view.row(other)->isSelected(), other == tab) << rawValue(other);

        // Restore Defaults at the bottom right, for the tab's own settings; none on About.
        const bool hasFooter = !SettingsTabs::sections(tab).empty();
        EXPECT_EQ(view.footer() != nullptr, hasFooter);
        if (hasFooter) {
            QAbstractButton* button = footerButton(view);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QStringLiteral("Restore Defaults"));
            EXPECT_TRUE(button->isVisible());
            const QRect inView(button->mapTo(&view, QPoint(0, 0)), button->size());
            EXPECT_EQ(inView.right() + 1, 760 - 12);
            EXPECT_EQ(inView.bottom() + 1, 588 - 6);
        }
    }
    EXPECT_EQ(panes.built.size(), order.size() + 1);

    // The shown tab's row again: nothing is rebuilt and nothing is announced.
    const std::size_t built = panes.built.size();
    const std::size_t announced = titles.size();
    QTest::mouseClick(view.row(view.tab()), Qt::LeftButton);
    EXPECT_EQ(panes.built.size(), built);
    EXPECT_EQ(titles.size(), announced);
}

TEST(SettingsRootView, RowsReadAsButtonsWithTheirHintAndTheShownOneSelected) {
    StoreRig rig;
    SettingsRootView view(rig.context, SettingsTab::appearance);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        SCOPED_TRACE(std::string(rawValue(tab)));
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(view.row(tab));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::Button);
        EXPECT_EQ(reader->text(QAccessible::Name), SettingsSidebar::label(tab));
        EXPECT_EQ(reader->text(QAccessible::Description), SettingsSidebar::hint(tab));
        EXPECT_EQ(static_cast<bool>(reader->state().selected), tab == SettingsTab::appearance);
    }
    // Pressing through the reader shows the tab, as a click does.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(view.row(SettingsTab::shortcuts));
    ASSERT_NE(reader->actionInterface(), nullptr);
    reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view.tab(), SettingsTab::shortcuts);
    EXPECT_TRUE(reader->state().selected);
}

// Every slider of the window, pane by pane, reached with Tab as a keyboard user
// reaches it: the track that takes the focus tells a screen reader the value as
// the row shows it, in words, the number shown over the range as shown, and a
// step of one of those numbers, the step its keys take. The arrow keys move it by
// one unit of what it shows, Page Up and Page Down by ten, Home and End to its
// ends (the faded opacity no higher than the opacity, as a drag leaves it); each
// key's value is stored as shown and said so.
TEST(SettingsRootView, EverySliderMovesByTheUnitItShowsAndSaysSo) {
    StoreRig rig;
    // The sliders take the focus while the widget is on; the faded opacity shows while it fades.
    rig.store.update([](Settings& s) {
        s.desktopWidget.isEnabled = true;
        s.desktopWidget.dimsWhenInactive = true;
    });
    struct Heard {
        QString shown;  // beside the track
        QString words;
        double current = 0;
    };
    struct Press {
        Qt::Key key;
        double stored;  // as the key stored it
        Heard after;
    };
    struct Case {
        SettingsTab tab;
        QString title;
        double DesktopWidgetSettings::*field;
        Heard before;
        double minimum;
        double maximum;
        std::vector<Press> presses;
    };
    const auto px = [](int n) { return Heard{QString::number(n) + " px", QString::number(n) + " pixels", double(n)}; };
    const auto pc = [](int n) { return Heard{QString::number(n) + "%", QString::number(n) + " percent", double(n)}; };
    const Case cases[] = {
        {SettingsTab::desktopWidget, "Width", &DesktopWidgetSettings::width, px(220), 160, 480,
         {{Qt::Key_Right, 221, px(221)},
          {Qt::Key_Up, 222, px(222)},
          {Qt::Key_Left, 221, px(221)},
          {Qt::Key_Down, 220, px(220)},
          {Qt::Key_PageUp, 230, px(230)},
          {Qt::Key_PageDown, 220, px(220)},
          {Qt::Key_End, 480, px(480)},
          {Qt::Key_Right, 480, px(480)},
          {Qt::Key_Home, 160, px(160)},
          {Qt::Key_PageDown, 160, px(160)}}},
        {SettingsTab::desktopWidget, "Opacity", &DesktopWidgetSettings::opacity, pc(90), 20, 100,
         {{Qt::Key_Left, 0.89, pc(89)},
          {Qt::Key_Right, 0.9, pc(90)},
          {Qt::Key_PageDown, 0.8, pc(80)},
          {Qt::Key_Down, 0.79, pc(79)},
          {Qt::Key_PageUp, 0.89, pc(89)},
          {Qt::Key_Home, 0.2, pc(20)},
          {Qt::Key_Left, 0.2, pc(20)},
          {Qt::Key_End, 1, pc(100)},
          {Qt::Key_PageDown, 0.9, pc(90)},
          {Qt::Key_Down, 0.89, pc(89)}}},
        // Below an opacity of 89 %; its Home took the faded opacity down to 20 % with it.
        {SettingsTab::desktopWidget, "Faded opacity", &DesktopWidgetSettings::inactiveOpacity, pc(20), 15, 100,
         {{Qt::Key_Right, 0.21, pc(21)},
          {Qt::Key_PageUp, 0.31, pc(31)},
          {Qt::Key_End, 0.89, pc(89)},
          {Qt::Key_Up, 0.89, pc(89)},
          {Qt::Key_Left, 0.88, pc(88)},
          {Qt::Key_Home, 0.15, pc(15)},
          {Qt::Key_Down, 0.15, pc(15)},
          {Qt::Key_PageUp, 0.25, pc(25)}}},
    };

    SettingsRootView view(rig.context, SettingsTab::general);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        SCOPED_TRACE(std::string(rawValue(tab)));
        view.select(tab);
        // The table holds every slider of the pane, and only those.
        std::vector<QString> titles;
        for (const Case& c : cases)
            if (c.tab == tab) titles.push_back(c.title);
        std::vector<QString> found;
        for (const QSlider* track : view.pane()->findChildren<QSlider*>()) {
            const auto* slider = qobject_cast<const SettingsSlider*>(track->parentWidget());
            found.push_back(slider ? slider->title() : QStringLiteral("a slider of no title"));
        }
        EXPECT_EQ(found, titles);

        for (const Case& c : cases) {
            if (c.tab != tab) continue;
            SCOPED_TRACE(c.title.toStdString());
            const SettingsSlider* slider = nullptr;
            for (const SettingsSlider* candidate : view.pane()->findChildren<SettingsSlider*>())
                if (candidate->title() == c.title) slider = candidate;
            ASSERT_NE(slider, nullptr);
            // Tab from wherever the focus is until the track has it.
            for (int presses = 0; presses < 100 && QApplication::focusWidget() != slider->track(); ++presses)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), slider->track()) << "Tab never reached it";

            const auto expectHeard = [&](const Heard& heard) {
                QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
                ASSERT_NE(focused, nullptr);
                EXPECT_TRUE(focused->state().focused);
                EXPECT_EQ(focused->role(), QAccessible::Slider);
                EXPECT_EQ(focused->text(QAccessible::Name), c.title);
                EXPECT_EQ(focused->text(QAccessible::Value), heard.words);
                EXPECT_EQ(focused->text(QAccessible::Description), heard.words);
                EXPECT_EQ(slider->valueLabel()->text(), heard.shown);
                // The row around it says the same.
                EXPECT_EQ(focused->parent()->text(QAccessible::Description), heard.words);
                QAccessibleValueInterface* value = focused->valueInterface();
                ASSERT_NE(value, nullptr);
                EXPECT_EQ(value->currentValue().toDouble(), heard.current);
                EXPECT_EQ(value->minimumValue().toDouble(), c.minimum);
                EXPECT_EQ(value->maximumValue().toDouble(), c.maximum);
                EXPECT_EQ(value->minimumStepSize().toDouble(), 1) << "the step its keys take";
            };
            ASSERT_NO_FATAL_FAILURE(expectHeard(c.before));
            for (const Press& press : c.presses) {
                SCOPED_TRACE(QKeySequence(press.key).toString().toStdString());
                QTest::keyClick(slider->track(), press.key);
                rig.time.runUntilIdle();  // what follows the store (the other sliders)
                // Stored as shown: exactly the whole percent or pixel, not a quantum's neighbour.
                EXPECT_DOUBLE_EQ(rig.store.settings().desktopWidget.*c.field, press.stored);
                ASSERT_NO_FATAL_FAILURE(expectHeard(press.after));
            }
        }
    }
}

// The whole window as a keyboard user goes round it with Tab, on the panes of
// editable lists: every stop is a control a reader names and that shows the
// focus (neither the sidebar's column nor the pane's page is a stop of its own),
// the sidebar's rows first, then the pane's controls and its footer's.
TEST(SettingsRootView, EveryTabStopOfTheWindowIsNamedAndShowsTheFocus) {
    StoreRig rig;
    rig.store.update([](Settings& s) { s.desktopWidget.isEnabled = true; });
    SettingsRootView view(rig.context, SettingsTab::menuBar);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        SCOPED_TRACE(std::string(rawValue(tab)));
        view.select(tab);
        const std::vector<testing::TabStop> stops = testing::walkTabChain(view);
        ASSERT_GT(stops.size(), allCases<SettingsTab>().size());
        ASSERT_NO_FATAL_FAILURE(testing::expectEveryStopNamedAndShowingFocus(stops));
        for (size_t i = 0; i < stops.size(); ++i) {
            const testing::TabStop& stop = stops[i];
            SCOPED_TRACE(::testing::Message() << "stop " << i << ", a " << stop.widget->metaObject()->className()
                                              << " named '" << stop.name.toStdString() << "'");
            const bool inSidebar = i < allCases<SettingsTab>().size();
            EXPECT_EQ(inSidebar, qobject_cast<SettingsSidebarRow*>(stop.widget.data()) != nullptr);
            if (!inSidebar) {
                EXPECT_TRUE(view.pane()->isAncestorOf(stop.widget) || view.footer()->isAncestorOf(stop.widget));
            }
        }
    }
}

TEST(SettingsRootView, TheSelectedRowIsFilledWithTheSelectionColour) {
    StoreRig rig;
    SettingsRootView view(rig.context, SettingsTab::notifications);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    // What a shown window has done before it is first drawn (the sidebar's scroll
    // bars settle on its final size).
    QCoreApplication::sendPostedEvents();
    // The column fits: no scroll bar takes the rows' room.
    EXPECT_FALSE(view.sidebar()->verticalScrollBar()->isVisible());
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        QImage image(QSize(760, 588) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        view.render(&image);
        const Appearance appearance = appearanceOf(view.palette());
        // Right of the label, halfway down the row: fill or nothing.
        const auto probe = [&](SettingsTab tab) {
            const SettingsSidebarRow* row = view.row(tab);
            const QPoint point = row->mapTo(&view, QPoint(row->width() - 6, row->height() / 2));
            return image.pixelColor(QPoint(qRound(point.x() * scale), qRound(point.y() * scale)));
        };
        EXPECT_EQ(probe(SettingsTab::notifications).rgb(), SettingsSidebar::rowFill(true, appearance).rgb());
        EXPECT_NE(probe(SettingsTab::general).rgb(), SettingsSidebar::rowFill(true, appearance).rgb());
    }
}

// Restores an environment variable as it was, whatever the test did with it.
// The controller over the real window (offscreen), counting the windows it builds.
class ControllerRig : public StoreRig {
public:
    ControllerRig() {
        SettingsWindowController::Services services;
        services.queue = queue.get();
        services.makeWindow = [this](const SettingsPaneContext& c, SettingsTab tab) {
            auto window = std::make_unique<SettingsWindow>(c, tab);
            window->setAttribute(Qt::WA_DontShowOnScreen);
            windows.push_back(window.get());
            return std::unique_ptr<SettingsWindowHost>(std::move(window));
        };
        controller = std::make_unique<SettingsWindowController>(store, nullptr, nullptr, nullptr, std::move(services));
        controller->applyAppearance = [this] { ++appearances; };
    }

    SettingsWindow* shown() const { return dynamic_cast<SettingsWindow*>(controller->window()); }

    std::vector<QPointer<SettingsWindow>> windows;
    int appearances = 0;
    std::unique_ptr<SettingsWindowController> controller;
};

TEST(SettingsWindowController, OneWindowUntilClosedThenANewOneOnTheEnvironmentsTab) {
    struct Case {
        const char* variable;  // none: unset
        SettingsTab first;
    };
    const Case cases[] = {
        {"notifications", SettingsTab::notifications},
        {"Notifications", SettingsTab::general},
        {"panel", SettingsTab::general},
        {nullptr, SettingsTab::general},
    };
    EnvironmentVariable variable(SettingsWindowController::tabVariable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "unset");
        variable.set(c.variable);
        ControllerRig rig;
        EXPECT_EQ(rig.controller->window(), nullptr) << "nothing is built before the first show";

        rig.controller->show();
        ASSERT_EQ(rig.windows.size(), 1u);
        SettingsWindow* window = rig.shown();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->rootView().tab(), c.first);
        EXPECT_EQ(window->windowTitle(), SettingsSidebar::label(c.first)) << "titled after the shown pane";
        EXPECT_EQ(window->size(), QSize(760, 588));
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
        EXPECT_EQ(rig.appearances, 1);

        // Another pane, and the title follows.
        QTest::mouseClick(window->rootView().row(SettingsTab::menuBar), Qt::LeftButton);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Menu Bar"));

        // A second show: the same window, brought forward, the preferences applied again.
        rig.controller->show();
        EXPECT_EQ(rig.windows.size(), 1u);
        EXPECT_EQ(rig.shown(), window);
        EXPECT_EQ(window->rootView().tab(), SettingsTab::menuBar);
        EXPECT_EQ(rig.appearances, 2);

        // Closed: forgotten at once, released on a later turn, and the next show
        // builds a new window on the environment's tab, not the last pane used.
        window->close();
        EXPECT_EQ(rig.controller->window(), nullptr);
        EXPECT_FALSE(rig.windows[0].isNull()) << "not destroyed from within its own close";
        rig.time.runUntilIdle();
        EXPECT_TRUE(rig.windows[0].isNull());
        rig.controller->show();
        ASSERT_EQ(rig.windows.size(), 2u);
        ASSERT_NE(rig.shown(), nullptr);
        EXPECT_EQ(rig.shown(), rig.windows[1].data());
        EXPECT_EQ(rig.shown()->rootView().tab(), c.first);
        EXPECT_EQ(rig.shown()->windowTitle(), SettingsSidebar::label(c.first));
    }
}

// The application's keys in the real window: Ctrl+Q reaches whoever owns the
// controller and leaves the window as it is, Ctrl+W closes it and quits nothing.
TEST(SettingsWindowController, CtrlQInTheWindowAsksToQuitAndCtrlWOnlyClosesIt) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int quits;
        bool staysOpen;
    };
    const Case cases[] = {
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, 1, true},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, 0, false},
        {"Q alone", Qt::Key_Q, Qt::NoModifier, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControllerRig rig;
        int quits = 0;
        rig.controller->onRequestQuit = [&] { ++quits; };
        rig.controller->show();
        SettingsWindow* window = rig.shown();
        ASSERT_NE(window, nullptr);
        // Offscreen the shortcut map answers only in the active window.
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, c.key, c.modifiers);
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(window->isVisible(), c.staysOpen);
        EXPECT_EQ(rig.controller->window() != nullptr, c.staysOpen);
        rig.time.runUntilIdle();
    }
}

// The General pane's taskbar switch, flipped in the shown window, changes that
// window's place in the taskbar at once, not only at the next show; the stored
// value is what it applies. Once the window is closed, or the controller gone, a
// flip reaches no window.
TEST(SettingsWindowController, TheTaskbarSwitchChangesTheShownWindowAtOnce) {
    EnvironmentVariable variable(SettingsWindowController::tabVariable);
    variable.set(nullptr);
    ControllerRig rig;
    rig.controller->show();
    SettingsWindow* window = rig.shown();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->rootView().tab(), SettingsTab::general);
    EXPECT_TRUE(window->skipsTaskbar()) << "out of the taskbar by default";
    auto* box = window->findChild<QCheckBox*>("showsDockIcon");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Show the settings window in the taskbar"));

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(rig.store.settings().general.showsDockIcon);
    EXPECT_FALSE(window->skipsTaskbar()) << "in the taskbar at the click";
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(rig.store.settings().general.showsDockIcon);
    EXPECT_TRUE(window->skipsTaskbar()) << "out again at the second click";

    // What the panes were given, used after the window closed (it still exists
    // until the queue runs): the closed window is no longer the controller's.
    const auto showInTaskbar = rig.controller->context().showInTaskbar;
    ASSERT_TRUE(showInTaskbar);
    window->close();
    ASSERT_EQ(rig.controller->window(), nullptr);
    showInTaskbar(true);
    EXPECT_TRUE(window->skipsTaskbar());
    rig.time.runUntilIdle();
    rig.controller.reset();
    showInTaskbar(true);  // the controller is gone: nothing happens, nothing fails
}

TEST(SettingsWindowController, TheDockIconSettingDecidesTheTaskbarAtEveryShow) {
    StoreRig rig;
    std::vector<testing::FakeSettingsWindow*> windows;
    SettingsWindowController::Services services;
    services.queue = rig.queue.get();
    services.makeWindow = [&](const SettingsPaneContext& c, SettingsTab tab) {
        auto window = std::make_unique<testing::FakeSettingsWindow>(c, tab);
        windows.push_back(window.get());
        return std::unique_ptr<SettingsWindowHost>(std::move(window));
    };
    int notified = 0;
    SettingsWindowController controller(rig.store, nullptr, nullptr, nullptr, std::move(services));
    controller.show();  // no appearance follower: nothing to call, nothing fails
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->context.settings, &rig.store);
    EXPECT_EQ(windows[0]->skipsTaskbar, std::vector<bool>{true}) << "no Dock icon by default";
    EXPECT_EQ(windows[0]->ordersFront, 1);
    EXPECT_EQ(windows[0]->centred, 1);

    controller.applyAppearance = [&] { ++notified; };
    rig.store.update([](Settings& s) { s.general.showsDockIcon = true; });
    controller.show();
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->skipsTaskbar, (std::vector<bool>{true, false}));
    EXPECT_EQ(windows[0]->ordersFront, 2);
    EXPECT_EQ(windows[0]->centred, 2) << "centred again, also when already open";
    EXPECT_EQ(notified, 1);

    // Closed by the user: forgotten, and the next show builds a new window with
    // the setting of that moment.
    windows[0]->closeByUser();
    EXPECT_EQ(controller.window(), nullptr);
    controller.show();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->skipsTaskbar, std::vector<bool>{false});
    EXPECT_EQ(controller.window(), windows[1]);
}

}  // namespace
}  // namespace corvane
