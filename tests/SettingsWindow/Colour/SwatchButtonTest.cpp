// The colour chip and its row: the caption and what a screen reader hears as a
// table, then the chip offscreen: its colour or the spectrum (starting in red),
// the faint hover background while enabled, half-strength swatch and no hover
// while disabled, and a click that opens the palette on the chip's colour.
#include <cmath>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPalette.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorRow.h"
#include "CorvaneUI/SettingsWindow/Colour/SwatchButton.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

// Every row in these tests has the name "CPU", the key "cpu" and the reset title "Use Default".
// Only the current colour, the spectrum flag, the override flag and the status vary. The name is
// what chipLabel turns into "CPU colour".
ColorRowFacts factsOf(QColor current, bool spectrum, bool overridden, std::optional<std::string> status) {
    return ColorRowFacts{"CPU", "cpu", current, spectrum, overridden, std::move(status), "Use Default"};
}

TEST(ColorRowModelTest, TheCaptionAndTheSpokenValueFollowStatusAndOverride) {
    // Each case pairs an override flag and a status with the caption and spoken value they should
    // give. A row that is not overridden and has no status shows no caption and is heard as
    // "Default". An overridden row shows "Custom". A status replaces both with its own text, as
    // "Mixed" does.
    const struct {
        const char* name;
        bool overridden;
        std::optional<std::string> status;
        std::optional<std::string> caption;
        const char* value;
    } cases[] = {
        {"built-in", false, std::nullopt, std::nullopt, "Default"},
        {"custom", true, std::nullopt, "Custom", "Custom"},
        {"mixed", true, "Mixed", "Mixed", "Mixed"},
    };
    for (const auto& c : cases) {
        const ColorRowFacts facts = factsOf(Qt::red, false, c.overridden, c.status);
        EXPECT_EQ(ColorRowModel::caption(facts), c.caption) << c.name;
        EXPECT_EQ(ColorRowModel::chipValue(facts), c.value) << c.name;
        EXPECT_EQ(ColorRowModel::chipLabel(facts), "CPU colour") << c.name;
    }
    // A plain overridden chip tints its symbol with its own colour, red here. A spectrum chip
    // ignores its colour and uses the secondary text colour of the appearance, checked here in
    // dark.
    EXPECT_EQ(ColorRowModel::symbolTint(factsOf(Qt::red, false, true, {}), Appearance::light), QColor(Qt::red));
    EXPECT_EQ(ColorRowModel::symbolTint(factsOf(Qt::red, true, true, "Mixed"), Appearance::dark),
              Design::Palette::secondaryText(Appearance::dark));
}

TEST(ColorRowModelTest, TheHoverBackgroundIsFaintPrimaryTextWhileEnabledOnly) {
    // With the first argument at 1 and the chip enabled, the background keeps primary text's
    // colour at 0.08 of primary text's alpha. Masking rgb() with 0xFFFFFF drops the alpha byte, so
    // only the colour channels are compared. At 0, or while disabled, the background is fully
    // transparent.
    const QColor full = ColorRowModel::chipBackground(1, true, Appearance::light);
    EXPECT_EQ(full.rgb() & 0xFFFFFF, Design::Palette::primaryText(Appearance::light).rgb() & 0xFFFFFF);
    EXPECT_NEAR(full.alphaF(), Design::Palette::primaryText(Appearance::light).alphaF() * 0.08, 0.002);
    EXPECT_EQ(ColorRowModel::chipBackground(0, true, Appearance::light).alpha(), 0);
    EXPECT_EQ(ColorRowModel::chipBackground(1, false, Appearance::light).alpha(), 0);
    EXPECT_EQ(ColorRowModel::chipSize(), QSizeF(41, 26));
}

// The widget is drawn offscreen at device pixel ratio 2 onto white, so each logical point covers
// 2×2 image pixels. Anything translucent shows as a blend with white. Only DrawChildren is passed,
// so the widget's window background is not forced in.
QImage render(QWidget& widget) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Logical coordinates are doubled and floored to reach the 2× image, so (10.5, 3) reads pixel (21,
// 6).
QColor at(const QImage& image, qreal x, qreal y) {
    return image.pixelColor(static_cast<int>(std::floor(x * 2)), static_cast<int>(std::floor(y * 2)));
}

TEST(SwatchButtonTest, TheChipShowsItsColourOrTheSpectrumAndDimsWhenDisabled) {
    qtTestApplication();
    // The centre of the swatch in chip coordinates is its offset from the chip's edge plus half
    // its side.
    const qreal cx = ColorRowModel::chipHorizontal + ColorRowModel::swatchSide / 2, cy = ColorRowModel::chipVertical + ColorRowModel::swatchSide / 2;

    SwatchButton plain(factsOf(QColor(0, 200, 100), false, true, {}), {}, nullptr);
    EXPECT_EQ(at(render(plain), cx, cy), QColor(0, 200, 100));

    SwatchButton spectrum(factsOf(QColor(Qt::black), true, false, {}), {}, nullptr);
    const QImage wheel = render(spectrum);
    const QColor start = at(wheel, cx + 7, cy);  // the gradient starts (and ends) in red at angle 0
    EXPECT_GT(start.red(), 200);
    EXPECT_LT(start.blue(), 120);
    // A point 7 left of centre must differ from the red start on the right, which shows the
    // spectrum is a sweep rather than one colour.
    EXPECT_NE(at(wheel, cx - 7, cy), start);

    SwatchButton disabled(factsOf(QColor(0, 0, 255), false, true, {}), {}, nullptr);
    disabled.setEnabled(false);
    const QColor half = at(render(disabled), cx, cy);
    EXPECT_NEAR(half.red(), 128, 3);  // blue at half strength over white
    // Pure blue at half alpha over white keeps blue at 255, since both colours have it full. Red
    // and green fall to about half, the 128 checked above.
    EXPECT_EQ(half.blue(), 255);
}

TEST(SwatchButtonTest, HoverShowsAFaintBackgroundOnlyWhileEnabled) {
    qtTestApplication();
    // Motion is reduced so the hover background appears at once instead of animating. The saved
    // setting is put back at the end for later tests.
    const bool saved = Design::Motion::reduceMotion();
    Design::Motion::setReduceMotion(true);
    for (const bool enabled : {true, false}) {
        SwatchButton chip(factsOf(QColor(0, 200, 100), false, true, {}), {}, nullptr);
        chip.setEnabled(enabled);
        // The enter event is sent directly because an offscreen widget never sees the pointer
        // cross it.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&chip, &enter);
        const QColor corner = at(render(chip), 2, 13);  // beside the swatch, inside the chip
        // Enabled, the faint background pulls the pixel below lightness 250. Disabled, the pixel
        // stays pure white.
        if (enabled)
            EXPECT_LT(corner.lightness(), 250);
        else
            EXPECT_EQ(corner, QColor(Qt::white));
    }
    Design::Motion::setReduceMotion(saved);
}

TEST(SwatchButtonTest, AClickOpensThePaletteOnTheChipsColourAndTheRowFollowsNewFacts) {
    qtTestApplication();
    int stored = 0;
    // The callback counts stores. Opening the palette and feeding the row new facts must store
    // nothing, so it ends at 0.
    ColorRow row(ColorRow::Kind::row, factsOf(QColor(255, 0, 0), false, true, {}),
                 [&](std::optional<ThemeColor>) { ++stored; }, nullptr);
    render(row);
    EXPECT_EQ(row.label()->caption()->text(), QStringLiteral("Custom"));
    QTest::mouseClick(row.button(), Qt::LeftButton);
    ColorPalette* palette = row.button()->palette();
    ASSERT_NE(palette, nullptr);
    // The chip's red (255, 0, 0) opens the palette at hue 0, saturation 1 and brightness 1.
    EXPECT_EQ(palette->state()->hsb().value(), (HSB{0, 1, 1}));
    EXPECT_NE(palette->resetButton(), nullptr);
    // The keyboard starts on the preset of the colour, or the first preset.
    EXPECT_EQ(palette->focusWidget(), palette->presetButtons().front());

    // New facts reach both the open palette and the caption. Blue puts the palette at hue 2/3, and
    // the status "Mixed" becomes the caption.
    row.setFacts(factsOf(QColor(0, 0, 255), false, true, "Mixed"));
    EXPECT_EQ(row.label()->caption()->text(), QStringLiteral("Mixed"));
    EXPECT_NEAR(palette->state()->hsb().value().hue, 2.0 / 3, 1e-9);  // the open palette follows
    EXPECT_EQ(stored, 0);
    palette->close();
    // close() only schedules deletion. Delivering the DeferredDelete events destroys the palette,
    // after which the button reports none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(row.button()->palette(), nullptr);

    row.setFacts(factsOf(Design::Palette::systemColor(Design::Palette::SystemColor::teal, Appearance::light), false,
                         true, {}));
    // openPalette opens without a click. With the row on the light teal system colour, focus
    // starts on the Teal preset instead of the first one.
    ColorPalette* again = row.button()->openPalette();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->focusWidget(), nullptr);
    EXPECT_EQ(static_cast<ColorPresetButton*>(again->focusWidget())->preset().name, "Teal");
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace corvane
