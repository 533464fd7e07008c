// The desktop widget's window hints where there is no X display: the offscreen
// platform, on which each does nothing and reports nothing.
#include <QWidget>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/DesktopWidgetWindowHints.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

TEST(DesktopWidgetWindowHints, OffscreenEveryHintIsANoOp) {
    qtTestApplication();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) GTEST_SKIP() << "needs the offscreen platform";
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.winId();
    DesktopWidgetWindowHints::setSkipTaskbarAndPager(&window);
    DesktopWidgetWindowHints::setOnAllDesktops(&window, true);
    window.show();
    DesktopWidgetWindowHints::setOnAllDesktops(&window, false);
    EXPECT_EQ(DesktopWidgetWindowHints::desktopOf(&window), std::nullopt);
    EXPECT_FALSE(DesktopWidgetWindowHints::compositorRunning());
    // No widget at all is no fault either.
    DesktopWidgetWindowHints::setSkipTaskbarAndPager(nullptr);
    EXPECT_EQ(DesktopWidgetWindowHints::desktopOf(nullptr), std::nullopt);
}

}  // namespace
}  // namespace corvane
