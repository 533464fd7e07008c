/*
 * Checks how the portal's colour-scheme and animation values are read from D-Bus replies, how the
 * fake desktop appearance reports changes, and the order in which light or dark is chosen. Replies
 * may be wrapped in one or more QDBusVariant layers. An unknown number, a missing reply or a value
 * of another type gives no answer rather than a guess.
 */
#include <QDBusVariant>
#include <QPalette>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/AppearanceResolution.h"
#include "CorvaneUI/Desktop/Fake/DesktopAppearanceFake.h"
#include "CorvaneUI/Desktop/Linux/PortalAppearance.h"

namespace corvane {
namespace {

TEST(PortalAppearance, ColourSchemeValues) {
    struct Case {
        QVariant value;
        std::optional<Appearance> scheme;
    };
    const Case cases[] = {
        {QVariant(uint(1)), Appearance::dark},
        {QVariant(uint(2)), Appearance::light},
        {QVariant(uint(0)), std::nullopt},  // no preference
        {QVariant(uint(7)), std::nullopt},  // a value we do not know
        {QVariant::fromValue(QDBusVariant(QVariant(uint(1)))), Appearance::dark},  // wrapped once
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(uint(2)))))), Appearance::light},
        {QVariant(), std::nullopt},  // no answer
        {QVariant(QStringLiteral("dark")), std::nullopt},
    };
    // The type name in the message tells failing cases apart, since several share an expected
    // result.
    for (const auto& c : cases) EXPECT_EQ(PortalAppearance::schemeFromValue(c.value), c.scheme) << c.value.typeName();
}

TEST(PortalAppearance, AnimationSettingValues) {
    // The setting says whether animation is on, so false means reduced motion; a uint 0 is not
    // read as false.
    EXPECT_EQ(PortalAppearance::reducesMotionFromValue(QVariant(false)), true);
    EXPECT_EQ(PortalAppearance::reducesMotionFromValue(QVariant(true)), false);
    EXPECT_EQ(PortalAppearance::reducesMotionFromValue(QVariant::fromValue(QDBusVariant(QVariant(false)))), true);
    EXPECT_EQ(PortalAppearance::reducesMotionFromValue(QVariant()), std::nullopt);
    EXPECT_EQ(PortalAppearance::reducesMotionFromValue(QVariant(uint(0))), std::nullopt);
}

TEST(DesktopAppearanceFake, ReportsOnlyRealChanges) {
    DesktopAppearanceFake fake;
    int calls = 0;
    fake.setOnChange([&] { ++calls; });
    fake.set(Appearance::dark, false);
    // An identical set does not call the handler, while a change to reduced motion alone counts.
    fake.set(Appearance::dark, false);
    EXPECT_EQ(calls, 1);
    fake.set(Appearance::dark, true);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(fake.reducesMotion());
}

TEST(AppearanceResolution, SettingThenDesktopPreferenceThenPalette) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(28, 28, 30));
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    struct Case {
        AppearanceMode mode;
        std::optional<Appearance> desktop;
        const QPalette* palette;
        Appearance expected;
    };
    const Case cases[] = {
        {AppearanceMode::light, Appearance::dark, &dark, Appearance::light},
        {AppearanceMode::dark, Appearance::light, &light, Appearance::dark},
        {AppearanceMode::system, Appearance::dark, &light, Appearance::dark},
        {AppearanceMode::system, Appearance::light, &dark, Appearance::light},
        {AppearanceMode::system, std::nullopt, &dark, Appearance::dark},
        {AppearanceMode::system, std::nullopt, &light, Appearance::light},
    };
    // An explicit mode wins. In system mode the desktop's preference wins over the palette, and
    // without one the Window colour decides: 28,28,30 reads dark, 240,240,240 light.
    for (const auto& c : cases) EXPECT_EQ(resolveAppearance(c.mode, c.desktop, *c.palette), c.expected);
}

}  // namespace
}  // namespace corvane
