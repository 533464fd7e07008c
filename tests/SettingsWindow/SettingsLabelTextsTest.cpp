// The labels Qt reads for mnemonics in the settings window, offscreen: every
// pane is built with readouts whose names and styles hold an "&", and no menu
// entry, button, check box or buddied label hides one; the Menu Bar pane's menus
// show the model's own texts.
#include <algorithm>
#include <string>
#include <vector>

#include <QMenu>

#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Services/MetricAvailability.h"
#include "CorvaneUI/SettingsWindow/Controls/ListPaneParts.h"
#include "CorvaneUI/SettingsWindow/Controls/RowMenu.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPane.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPaneModel.h"
#include "CorvaneUI/SettingsWindow/SettingsPreview.h"
#include "CorvaneUI/SettingsWindow/SettingsRootView.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"
#include "tests/Support/LabelTexts.h"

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

}  // namespace
}  // namespace corvane
