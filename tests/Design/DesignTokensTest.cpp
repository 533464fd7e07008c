/*
 * Checks the design tokens: track and metric colours for each appearance and collector, ThemeColor
 * conversion to and from QColor, motion under reduce motion, the text styles' fonts, and
 * dark-palette detection together with ViewContext's defaults. Tests that use fonts or palettes
 * first create the Qt application through qtTestApplication, while the colour and motion checks
 * run without it.
 */
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPalette>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/ViewContext.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

TEST(DesignTokens, TrackAlphaDiffersBetweenLightAndDark) {
    const QColor light = Design::Palette::track(Appearance::light);
    const QColor dark = Design::Palette::track(Appearance::dark);
    // Masking with 0xFFFFFF drops alpha to compare RGB alone. The alphas are about 64 and 61 of
    // 255, 0.25 and 0.24, and a tolerance of 0.003 is less than one 1/255 step.
    EXPECT_EQ(light.rgb() & 0xFFFFFF, 0x000000u);
    EXPECT_NEAR(light.alphaF(), 0.25, 0.003);
    EXPECT_EQ(dark.rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(dark.alphaF(), 0.24, 0.003);
    EXPECT_NE(light.alpha(), dark.alpha());
}

TEST(DesignTokens, DefaultMetricColours) {
    using Design::Palette::SystemColor;
    struct Case {
        CollectorID source;
        SystemColor colour;
    };
    const Case cases[] = {
        {CollectorID::cpu, SystemColor::blue},         {CollectorID::memory, SystemColor::green},
        {CollectorID::gpu, SystemColor::purple},       {CollectorID::network, SystemColor::teal},
        {CollectorID::disk, SystemColor::indigo},      {CollectorID::power, SystemColor::green},
        {CollectorID::thermal, SystemColor::orange},   {CollectorID::processes, SystemColor::gray},
        {CollectorID::system, SystemColor::gray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.source)));
        // defaultMetricColor names a system colour, and defaultMetric resolves that name for each
        // appearance, so collectors that share a name share a colour, as memory and power do.
        EXPECT_EQ(Design::Palette::defaultMetricColor(c.source), c.colour);
        for (Appearance a : {Appearance::light, Appearance::dark})
            EXPECT_EQ(Design::Palette::defaultMetric(c.source, a), Design::Palette::systemColor(c.colour, a));
    }
    EXPECT_EQ(Design::Palette::defaultMetric(CollectorID::memory, Appearance::light),
              Design::Palette::defaultMetric(CollectorID::power, Appearance::light));
    EXPECT_NE(Design::Palette::defaultMetric(CollectorID::cpu, Appearance::light),
              Design::Palette::defaultMetric(CollectorID::gpu, Appearance::light));
}

TEST(DesignTokens, MetricColourPrefersTheUsersThemeColour) {
    ThemeSettings theme;
    // Components run from 0 to 1; a tolerance of 0.002 allows for 8-bit rounding, since 0.5 × 255
    // = 127.5.
    theme.setColor(ThemeColor(1.0, 0.5, 0.25), CollectorID::cpu);
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        const QColor cpu = Design::Palette::metric(CollectorID::cpu, a, theme);
        EXPECT_EQ(cpu.spec(), QColor::Rgb);
        EXPECT_NEAR(cpu.redF(), 1.0, 0.002);
        EXPECT_NEAR(cpu.greenF(), 0.5, 0.002);
        EXPECT_NEAR(cpu.blueF(), 0.25, 0.002);
        EXPECT_EQ(cpu.alpha(), 255);
        // No colour for memory: the built-in green of this appearance.
        EXPECT_EQ(Design::Palette::metric(CollectorID::memory, a, theme), Design::Palette::defaultMetric(CollectorID::memory, a));
    }
}

TEST(DesignTokens, ThemeColourConversionsClampAndRejectInvalid) {
    // An invalid QColor gives no ThemeColor; extended components are clamped to 0 to 1; an HSV
    // colour is converted first, and hue 120 at full saturation and value is pure green.
    EXPECT_FALSE(toThemeColor(QColor()).has_value());
    const auto extended = toThemeColor(QColor::fromRgbF(1.4f, -0.2f, 0.5f));
    ASSERT_TRUE(extended.has_value());
    EXPECT_EQ(extended->red, 1.0);
    EXPECT_EQ(extended->green, 0.0);
    EXPECT_NEAR(extended->blue, 0.5, 1e-6);
    const auto fromHsv = toThemeColor(QColor::fromHsv(120, 255, 255));
    ASSERT_TRUE(fromHsv.has_value());
    EXPECT_NEAR(fromHsv->green, 1.0, 1e-6);
    EXPECT_NEAR(fromHsv->red, 0.0, 1e-6);
    const QColor back = toQColor(ThemeColor(0.2, 0.4, 0.6));
    EXPECT_EQ(back.alpha(), 255);
    EXPECT_NEAR(back.blueF(), 0.6, 0.002);
}

TEST(DesignTokens, ReduceMotionDropsTheAnimation) {
    const auto& value = Design::Motion::value();
    EXPECT_EQ(value.duration, 0.18);
    // The explicit flag decides regardless of the global setting; the one-argument overload
    // follows setReduceMotion.
    EXPECT_EQ(Design::Motion::respectingAccessibility(value, true), std::nullopt);
    EXPECT_EQ(Design::Motion::respectingAccessibility(value, false), value);
    Design::Motion::setReduceMotion(true);
    EXPECT_EQ(Design::Motion::respectingAccessibility(value), std::nullopt);
    // The global is set back to false so later tests see the animation.
    Design::Motion::setReduceMotion(false);
    EXPECT_EQ(Design::Motion::respectingAccessibility(value), value);
    // Ease-out: fast start, slow end.
    EXPECT_GT(Design::Motion::easeOut().valueForProgress(0.5), 0.6);
    EXPECT_LT(Design::Motion::easeIn().valueForProgress(0.5), 0.4);
}

TEST(DesignTokens, TextStylesUseTheApplicationFaces) {
    qtTestApplication();
    struct Case {
        const QFont& font;
        int pixels;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {Design::Text::sectionHeader(), 11, QFont::Bold}, {Design::Text::label(), 11, QFont::Normal},
        {Design::Text::caption(), 10, QFont::Normal},     {Design::Text::micro(), 9, QFont::Normal},
        {Design::Text::value(), 11, QFont::Medium},       {Design::Text::headline(), 20, QFont::Medium},
        {Design::Text::desktopWidgetValue(), 14, QFont::Medium},
    };
    for (const auto& c : cases) {
        // families().value(0) yields an empty string for an empty list, so a missing family fails
        // the check rather than crashing.
        EXPECT_EQ(c.font.pixelSize(), c.pixels);
        EXPECT_EQ(c.font.weight(), c.weight);
        EXPECT_EQ(c.font.families().value(0), QStringLiteral("Roboto"));
    }
    // The faces are installed: Roboto resolves, and digits are all one width.
    const QFontInfo info(Design::Text::value());
    EXPECT_EQ(info.family(), QStringLiteral("Roboto"));
    const QFontMetricsF metrics(Design::Text::value());
    // Equal advances for "111" and "888" show that the digits share one width.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("111")), metrics.horizontalAdvance(QStringLiteral("888")));
}

TEST(DesignTokens, DarkPaletteAndDefaultContext) {
    qtTestApplication();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    // Only the Window colour is set in either palette, so isDark is judged here on 30 against 236.
    EXPECT_TRUE(isDark(dark));
    EXPECT_FALSE(isDark(light));
    const ViewContext context;
    EXPECT_EQ(context.metricFormatter.byteStyle, ByteUnitStyle::decimal);
    EXPECT_EQ(context.metricFormatter.networkUnit, NetworkRateUnit::bytes);
    EXPECT_EQ(context.metricFormatter.temperatureUnit, TemperatureUnit::celsius);
    EXPECT_TRUE(context.metricFormatter.showsPercentSign);
    EXPECT_FALSE(context.isDisclosureInProgress);
}

}  // namespace
}  // namespace corvane
