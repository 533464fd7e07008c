/*
 * Checks that SymbolProvider lists exactly the symbol names the views use, in this order. Each
 * must have a source and render at 1x and 2x into a tinted image of the asked width that is
 * neither nearly empty nor nearly filled. Names it does not hold, such as a variant suffix, an
 * empty name or another case, give no source and a null image.
 */
#include <QImage>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/SymbolProvider.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

// Counts pixels more than half opaque, checking each one's red and green against the tint within
// 2; blue is not compared.
int inkPixels(const QImage& image, const QColor& tint) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128) {
                ++ink;
                // Theme icons are tinted, not left in their own grey.
                EXPECT_NEAR(c.red(), tint.red(), 2) << x << "," << y;
                EXPECT_NEAR(c.green(), tint.green(), 2);
            }
        }
    return ink;
}

TEST(SymbolProvider, EveryNameTheViewsUseResolvesAndDraws) {
    qtTestApplication();
    const QStringList used = {
        "cpu", "memorychip", "cube.transparent", "network", "internaldrive", "battery.100", "battery.75",
        "thermometer.medium", "list.bullet.rectangle", "desktopcomputer", "bolt", "fan", "clock", "minus.circle",
        "exclamationmark.triangle", "exclamationmark.triangle.fill", "lock", "arrow.down", "arrow.down.circle.fill",
        "arrow.uturn.backward", "powerplug", "gearshape", "gearshape.fill", "power", "chevron.right", "chevron.down",
        "chevron.up", "eject.fill", "menubar.rectangle", "macwindow.on.rectangle", "bell.badge", "paintpalette",
        "keyboard", "info.circle", "trash", "plus", "ellipsis", "wifi", "xmark.circle.fill",
        "circle.hexagongrid.fill", "eyedropper"};
    // QStringList equality is ordered, so a reordered or extra name fails too.
    EXPECT_EQ(SymbolProvider::names(), used);
    const QColor tint(200, 40, 10);
    for (const QString& name : used) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(SymbolProvider::source(name).isEmpty());
        for (qreal scale : {1.0, 2.0}) {
            const QImage image = SymbolProvider::image(name, 16, tint, scale);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.width(), 16 * scale);
            const int ink = inkPixels(image, tint);
            // Something is drawn, and not a filled square.
            EXPECT_GT(ink, 8 * scale * scale);
            EXPECT_LT(ink, 16 * 16 * scale * scale * 0.85);
        }
    }
}

TEST(SymbolProvider, UnknownNameGivesNothing) {
    qtTestApplication();
    for (const QString& name : {QStringLiteral("cpu.fill"), QStringLiteral(""), QStringLiteral("CPU")}) {
        EXPECT_FALSE(SymbolProvider::contains(name));
        EXPECT_TRUE(SymbolProvider::source(name).isEmpty());
        EXPECT_TRUE(SymbolProvider::image(name, 16, Qt::black).isNull());
    }
}

}  // namespace
}  // namespace corvane
