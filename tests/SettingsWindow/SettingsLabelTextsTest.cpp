// The settings window's texts, offscreen. The labels Qt reads for mnemonics:
// every pane is built with readouts whose names and styles hold an "&", and no
// menu entry, button, check box or buddied label hides one; the Menu Bar pane's
// menus show the model's own texts. The words on this desktop: every pane, over a
// machine with no battery, fans, temperature sensor or GPU utilisation source,
// with the notification server still to answer or not answering at all, shows,
// tips and speaks no word for a place or a part this desktop does not have (a
// Dock, a Finder, a menu bar as a place, Spaces, Low Power Mode, macOS, the
// Option and Command keys, sizes in points); the pane named "Menu Bar" keeps its
// name.
#include <algorithm>
#include <string>
#include <vector>

#include <optional>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Desktop/Fake/NotificationCenterFake.h"
#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneUI/Services/MetricAvailability.h"
#include "CorvaneUI/Services/NotificationAuthority.h"
#include "CorvaneUI/SettingsWindow/Controls/ListPaneParts.h"
#include "CorvaneUI/SettingsWindow/Controls/RowMenu.h"
#include "CorvaneUI/SettingsWindow/Panes/About/AboutPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/General/GeneralPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPane.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPaneModel.h"
#include "CorvaneUI/SettingsWindow/SettingsPreview.h"
#include "CorvaneUI/SettingsWindow/SettingsRootView.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"
#include "tests/Support/LabelTexts.h"
#include "tests/Support/MacOnlyWords.h"
#include "tests/Support/WidgetTexts.h"

namespace corvane {
namespace {

using testing::shownLabel;

MenuBarItemConfig readout(uint8_t n, MenuBarMetric metric, MenuBarDisplayStyle style) {
    MenuBarItemConfig item{.metric = metric, .style = style, .isEnabled = true, .showsCaption = true};
    item.id.bytes[15] = n;
    return item;
}

// Readouts whose metric and styles are written with an "&".
class SettingsLabelTexts : public ::testing::Test {
protected:
    SettingsLabelTexts() {
        rig.store->update([](Settings& s) {
            s.menuBar.items = {readout(1, MenuBarMetric::networkThroughput, MenuBarDisplayStyle::textAndGraph),
                               readout(2, MenuBarMetric::cpuUsage, MenuBarDisplayStyle::iconAndText)};
        });
        rig.deliver();
    }

    testing::SettingsStoreRig rig{SnapshotFixtures::nominal()};
    SettingsPaneContext context() { return {.settings = rig.store.get(), .engine = rig.engine.get()}; }
};

std::vector<std::string> shown(const QMenu* menu) {
    std::vector<std::string> texts;
    for (const QAction* action : menu->actions())
        if (!action->text().isEmpty()) texts.push_back(shownLabel(action->text()).toStdString());
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(SettingsLabelTexts, NoPaneHidesAnAmpersandInItsLabels) {
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        SCOPED_TRACE(std::string(label(tab)));
        SettingsRootView view(context(), tab);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        EXPECT_EQ(testing::labelsHidingAmpersands(&view), std::vector<std::string>());
    }
}

TEST_F(SettingsLabelTexts, TheMenuBarPanesMenusShowTheModelsTexts) {
    MenuBarPane pane(context());
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.show();
    ASSERT_EQ(pane.rows().size(), 2u);
    const MenuBarPane::ReadoutRow& network = pane.rows()[0];

    std::vector<std::string> metrics{std::string(MenuBarPaneModel::metricPickerTitle)};
    for (const MenuBarMetric metric : allCases<MenuBarMetric>()) metrics.emplace_back(label(metric));
    EXPECT_EQ(shown(network.metricMenu->itemMenu()), metrics);
    EXPECT_TRUE(contains(metrics, "Network (Up & Down)"));
    EXPECT_EQ(shownLabel(network.metricMenu->text()).toStdString(), "Network (Up & Down)");

    ASSERT_NE(network.styleMenu, nullptr);
    const std::vector<std::string> styles = shown(network.styleMenu->itemMenu());
    EXPECT_TRUE(contains(styles, "Text & Graph")) << ::testing::PrintToString(styles);
    EXPECT_TRUE(contains(styles, "Icon & Text")) << ::testing::PrintToString(styles);
    EXPECT_EQ(shownLabel(network.styleMenu->text()).toStdString(), "Text & Graph");

    std::vector<std::string> added;
    const MetricAvailability availability(SettingsPreview::snapshot(rig.engine.get()));
    for (const MenuBarPaneModel::AddEntry& entry : MenuBarPaneModel::addEntries(availability))
        added.push_back(entry.title);
    EXPECT_EQ(shown(pane.addMenu()->itemMenu()), added);
}

// MARK: the words on this desktop

bool sawText(const std::vector<QString>& texts, const char* text) {
    for (const QString& seen : texts)
        if (seen == QString::fromUtf8(text)) return true;
    return false;
}

// A Linux machine that reports what the sample's counters say, but no battery,
// no fan, no temperature sensor and no graphics device.
SystemSnapshot linuxMachineWithoutExtras() {
    SystemSnapshot snapshot = SnapshotFixtures::nominal();
    snapshot.system = SystemInfoSnapshot{.hostName = "workstation",
                                         .computerName = "workstation",
                                         .modelName = "OptiPlex 7010",
                                         .chipName = "Intel(R) Core(TM) i5-3470 CPU @ 3.20GHz",
                                         .osName = "Debian GNU/Linux",
                                         .osVersion = "12",
                                         .uptime = 3600,
                                         .physicalCores = 4,
                                         .logicalCores = 4,
                                         .totalMemoryBytes = 8ull << 30};
    snapshot.power = PowerSnapshot{};
    snapshot.thermal = ThermalSnapshot{};
    snapshot.gpu = GPUSnapshot{};
    return snapshot;
}

// Readouts whose metrics this machine cannot show, so their rows carry the
// unavailable badge and its reason.
std::vector<MenuBarItemConfig> readoutsItCannotShow() {
    std::vector<MenuBarItemConfig> items;
    uint8_t n = 0;
    for (const MenuBarMetric metric : {MenuBarMetric::cpuUsage, MenuBarMetric::cpuFrequency, MenuBarMetric::gpuUsage,
                                       MenuBarMetric::battery, MenuBarMetric::systemPower, MenuBarMetric::fanSpeed,
                                       MenuBarMetric::cpuTemperature}) {
        MenuBarItemConfig item{.metric = metric, .isEnabled = true};
        item.id.bytes[15] = ++n;
        items.push_back(item);
    }
    return items;
}

TEST(SettingsWords, NoPaneNamesWhatOnlyAMacHas) {
    struct Case {
        SettingsTab tab;
        std::optional<bool> serverAnswer;  // none: the notification server has not answered yet
        std::vector<const char*> meets;    // texts that must be among what is met
    };
    const Case cases[] = {
        {SettingsTab::general, std::nullopt,
         {"Show the settings window in the taskbar", "Slow down when the status strip is hidden",
          "Pause sampling in power-saver mode"}},
        {SettingsTab::menuBar, std::nullopt,
         {"Show in the status strip", "Combine into one strip item", "Status strip readouts", "Status strip preview",
          "Not available on this computer", "Rezavodi does not read core frequency on Linux.",
          "No GPU utilisation source on this computer.", "This computer has no battery.",
          "Rezavodi does not read system power draw on Linux.", "This computer reports no fans.",
          "Show CPU Usage in the status strip", "Remove CPU Usage from the status strip"}},
        {SettingsTab::desktopWidget, std::nullopt,
         {"Show on all workspaces", "Stays above other windows.", "160 px", "480 px", "220 px",
          "CPU, Memory, Network. compact, 220 pixels wide, 90 percent opaque"}},
        {SettingsTab::notifications, std::nullopt, {"Waiting for the desktop's notification server to answer."}},
        {SettingsTab::notifications, false,
         {"No notification server answers on this desktop, so these rules cannot alert you."}},
        {SettingsTab::appearance, std::nullopt, {}},
        {SettingsTab::shortcuts, std::nullopt, {"Show / Hide Status Strip", "Control Alt K"}},
        {SettingsTab::about, std::nullopt, {"This Computer", "Show in File Manager"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(label(c.tab)) + (c.serverAnswer ? ", the server answered" : ""));
        testing::SettingsStoreRig rig(linuxMachineWithoutExtras());
        rig.store->update([](Settings& s) {
            s.menuBar.items = readoutsItCannotShow();
            s.notifications.isEnabled = true;
            s.shortcuts.bindings[ShortcutAction::openSettings] =
                KeyboardShortcut{40, ModifierFlag::control | ModifierFlag::option, "k"};
        });
        NotificationCenterFake center;
        NotificationAuthority authority(center);
        authority.request(std::string("threshold alerts"));
        if (c.serverAnswer) {
            ASSERT_TRUE(center.answer(*c.serverAnswer));
        }
        rig.deliver();

        SettingsRootView view({.settings = rig.store.get(), .engine = rig.engine.get(), .authority = &authority},
                              c.tab);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        for (int i = 0; i < 2; ++i) {
            rig.deliver();
            QCoreApplication::processEvents();
        }
        const std::vector<QString> texts = testing::textsUnder(&view);
        EXPECT_EQ(testing::textsNamingMacOnlyThings(testing::standardStrings(texts)), std::vector<std::string>());
        for (const char* text : c.meets) EXPECT_TRUE(sawText(texts, text)) << "not met: " << text;
    }
}

// Texts that show only after an action (a refused login item, the confirmation
// of a full reset, the help of the last shown readout).
TEST(SettingsWords, TextsShownLaterNameNothingOnlyAMacHas) {
    const std::vector<std::string> texts{
        GeneralPaneModel::loginItemRefusal(true, "cannot create the folder /x/autostart"),
        GeneralPaneModel::loginItemRefusal(false, "cannot remove /x/autostart/r.desktop"),
        std::string(AboutPaneModel::resetQuestion),
        std::string(AboutPaneModel::resetExplanation),
        std::string(MenuBarPaneModel::lastEnabledHelp),
        std::string(MenuBarPaneModel::layoutFootnote),
    };
    EXPECT_EQ(testing::textsNamingMacOnlyThings(texts), std::vector<std::string>());
}

}  // namespace
}  // namespace corvane
