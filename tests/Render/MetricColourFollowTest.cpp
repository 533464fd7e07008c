// A colour chosen in the Appearance pane shows at once in the open surfaces that
// tint by metric: the status strip's readouts and the desktop widget follow the
// store, so one edit in the All Metrics palette reaches them on their next queued
// refresh, with no engine update and nothing reopened. (The panel draws its
// details in shades of the text colour, so it has no metric colour to change.)
#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Fake/StatusHostFake.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetRootView.h"
#include "CorvaneUI/MenuBar/MenuBarContentView.h"
#include "CorvaneUI/MenuBar/StatusItemController.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorEditor.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPalette.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorRow.h"
#include "CorvaneUI/SettingsWindow/Panes/Appearance/AppearancePane.h"
#include "tests/Panel/PanelRig.h"

namespace corvane {
namespace {

using testing::PanelData;
using testing::renderWidget;

// Pixels that are plainly magenta: no built-in colour or grey comes near it.
int magentaPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.blue() > 200 && c.green() < 60) ++count;
        }
    return count;
}

TEST(MetricColourFollowTest, AColourChosenInThePaneShowsAtOnceInTheStripAndTheWidget) {
    PanelData data;
    StatusHostFake host;
    host.setScreenFrame(QRectF(0, 0, 1280, 800));
    StatusItemController strip(*data.engine, *data.store, *data.mainQueue, host);
    strip.install();
    DesktopWidgetRootView widget(*data.engine, *data.store, nullptr);
    AppearancePane pane(SettingsPaneContext{.settings = data.store.get()});
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.show();
    const auto settle = [&] {
        data.time.runUntilIdle();
        QApplication::processEvents();
        data.time.runUntilIdle();
    };
    settle();

    ASSERT_FALSE(strip.hosted().empty());
    for (const auto& hosted : strip.hosted()) {
        ASSERT_TRUE(hosted.content && hosted.content->model());
        for (const auto& item : hosted.content->model()->items) EXPECT_EQ(item.tint, std::nullopt);
    }
    ASSERT_EQ(magentaPixels(renderWidget(widget, 1)), 0);

    // The user types a colour into the All Metrics palette.
    ColorPalette* palette = pane.allMetricsRow()->button()->openPalette();
    palette->editor()->hexField()->setText(QStringLiteral("#FF00FF"));
    palette->editor()->commitHex();
    ASSERT_EQ(data.store->settings().theme.uniformColor(), ThemeColor(1, 0, 1));
    settle();

    for (const auto& hosted : strip.hosted()) {
        ASSERT_TRUE(hosted.content && hosted.content->model());
        ASSERT_FALSE(hosted.content->model()->items.empty());
        for (const auto& item : hosted.content->model()->items) EXPECT_EQ(item.tint, ThemeColor(1, 0, 1));
    }
    EXPECT_GT(magentaPixels(renderWidget(widget, 1)), 20);
    palette->close();
    settle();
}

}  // namespace
}  // namespace corvane
