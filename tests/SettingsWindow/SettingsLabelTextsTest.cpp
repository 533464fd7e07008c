// The labels Qt reads for mnemonics in the settings window, offscreen: every
// pane is built with readouts whose names and styles hold an "&", and no menu
// entry, button, check box or buddied label hides one; the Menu Bar pane's menus
// show the model's own texts.
#include <QMenu>
#include <QStringList>

#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Services/MetricAvailability.h"
#include "CorvaneUI/SettingsWindow/ListPaneParts.h"
#include "CorvaneUI/SettingsWindow/MenuBarPane.h"
#include "CorvaneUI/SettingsWindow/MenuBarPaneModel.h"
#include "CorvaneUI/SettingsWindow/RowMenu.h"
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

QStringList shown(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->text().isEmpty()) texts << shownLabel(action->text());
    return texts;
}

TEST_F(SettingsLabelTexts, NoPaneHidesAnAmpersandInItsLabels) {
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        SCOPED_TRACE(std::string(label(tab)));
        SettingsRootView view(context(), tab);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        EXPECT_EQ(testing::labelsHidingAmpersands(&view), QStringList());
    }
}

TEST_F(SettingsLabelTexts, TheMenuBarPanesMenusShowTheModelsTexts) {
    MenuBarPane pane(context());
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.show();
    ASSERT_EQ(pane.rows().size(), 2u);
    const MenuBarPane::ReadoutRow& network = pane.rows()[0];

    QStringList metrics{QString::fromUtf8(MenuBarPaneModel::metricPickerTitle.data())};
    for (const MenuBarMetric metric : allCases<MenuBarMetric>()) metrics << QString::fromUtf8(label(metric).data(), label(metric).size());
    EXPECT_EQ(shown(network.metricMenu->itemMenu()), metrics);
    EXPECT_TRUE(metrics.contains(QStringLiteral("Network (Up & Down)")));
    EXPECT_EQ(shownLabel(network.metricMenu->text()), QStringLiteral("Network (Up & Down)"));

    ASSERT_NE(network.styleMenu, nullptr);
    const QStringList styles = shown(network.styleMenu->itemMenu());
    EXPECT_TRUE(styles.contains(QStringLiteral("Text & Graph"))) << styles.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("Icon & Text"))) << styles.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(shownLabel(network.styleMenu->text()), QStringLiteral("Text & Graph"));

    QStringList added;
    const MetricAvailability availability(SettingsPreview::snapshot(rig.engine.get()));
    for (const MenuBarPaneModel::AddEntry& entry : MenuBarPaneModel::addEntries(availability))
        added << QString::fromStdString(entry.title);
    EXPECT_EQ(shown(pane.addMenu()->itemMenu()), added);
}

}  // namespace
}  // namespace corvane
