// The metric colour palette and its editor offscreen: the presets and which one is
// chosen, the tolerance that keeps opening from storing anything and a stored
// colour from tugging at a drag, presets and the reset storing and closing, the
// square, the slider and the hex field editing through the palette, what a screen
// reader hears and its steps, the eyedropper with a scripted picker (disabled with
// its reason while the picker is unavailable; a colour picked after the palette
// closed is still stored), and pictures of the palette in both appearances.
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Desktop/Fake/ScreenColorSamplerFake.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorEditor.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorEditorModel.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPalette.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorSquare.h"
#include "CorvaneUI/SettingsWindow/Colour/HueSlider.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

using Design::Palette::SystemColor;

bool near(const ThemeColor& a, const ThemeColor& b) { return !ColorPaletteModel::differs(a, b); }

// What a palette stored, in order; none is a reset.
struct Stored {
    std::vector<std::optional<ThemeColor>> colors;
    ColorPaletteState::Setter setter() {
        return [this](std::optional<ThemeColor> color) { colors.push_back(color); };
    }
};

// One open palette over a recording setter, as a chip opens it, and how often it
// asked to close.
class PaletteRig {
public:
    explicit PaletteRig(QColor current, bool overridden = true, ScreenColorSampler* sampler = nullptr) {
        qtTestApplication();
        palette = std::make_unique<ColorPalette>(ColorPaletteState::make(current, stored.setter()), overridden,
                                                 QStringLiteral("Use Default"), [this] { ++closes; }, sampler);
        palette->setAttribute(Qt::WA_DontShowOnScreen);
        palette->show();
    }

    ColorEditor& editor() const { return *palette->editor(); }
    ColorPresetButton* preset(std::string_view name) const {
        for (ColorPresetButton* button : palette->presetButtons())
            if (button->preset().name == name) return button;
        return nullptr;
    }
    HSB hsb() const { return palette->state()->hsb().value(); }

    Stored stored;
    int closes = 0;
    std::unique_ptr<ColorPalette> palette;
};

QImage render(QWidget& widget, qreal scale) {
    widget.adjustSize();
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A palette of the appearance: dark windows with light text, or the style's own.
QPalette paletteOf(Appearance appearance) {
    QPalette result = QApplication::palette();
    if (appearance == Appearance::light) return result;
    result.setColor(QPalette::Window, QColor(40, 40, 42));
    result.setColor(QPalette::WindowText, QColor(235, 235, 235));
    result.setColor(QPalette::Base, QColor(30, 30, 30));
    result.setColor(QPalette::Text, QColor(235, 235, 235));
    result.setColor(QPalette::Button, QColor(58, 58, 58));
    result.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    return result;
}

void savePicture(const QImage& image, const QString& name) {
    if (const char* folder = std::getenv("CORVANE_SETTINGS_PICTURES")) image.save(QString::fromLocal8Bit(folder) + '/' + name);
}

// MARK: presets and the tolerance

TEST(ColorPaletteModelTest, TwelvePresetsInTheirOrderAndASpectrumThatClosesOnRed) {
    std::vector<std::string_view> names;
    for (const ColorPaletteModel::Preset& preset : ColorPaletteModel::presets()) names.push_back(preset.name);
    EXPECT_EQ(names, (std::vector<std::string_view>{"Red", "Orange", "Yellow", "Green", "Mint", "Teal", "Cyan", "Blue",
                                                    "Indigo", "Purple", "Pink", "Grey"}));
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const auto spectrum = ColorPaletteModel::spectrum(appearance);
        EXPECT_EQ(spectrum.front(), Design::Palette::systemColor(SystemColor::red, appearance));
        EXPECT_EQ(spectrum.back(), spectrum.front());
        EXPECT_EQ(spectrum[7], Design::Palette::systemColor(SystemColor::blue, appearance));
    }
}

TEST(ColorPaletteModelTest, EveryBuiltInMetricColourIsAPreset) {
    for (const CollectorID id : allCases<CollectorID>()) {
        bool found = false;
        for (const ColorPaletteModel::Preset& preset : ColorPaletteModel::presets()) found = found || preset.color == Design::Palette::defaultMetricColor(id);
        EXPECT_TRUE(found) << rawValue(id);
    }
}

TEST(ColorPaletteModelTest, APresetIsChosenOnlyWhenItIsTheColourExactly) {
    const QColor blue = Design::Palette::systemColor(SystemColor::blue, Appearance::light);
    EXPECT_TRUE(ColorPaletteModel::isSelected(blue, blue));
    QColor close = blue;
    close.setRedF(close.redF() + 0.001f);
    EXPECT_FALSE(ColorPaletteModel::isSelected(blue, close));
    EXPECT_FALSE(ColorPaletteModel::isSelected(blue, QColor()));  // does not convert
}

TEST(ColorPaletteModelTest, TheToleranceIsOneFiveHundredTwelfthOnAnyComponent) {
    const ThemeColor base(0.5, 0.5, 0.5);
    const struct {
        ThemeColor other;
        bool differs;
    } cases[] = {
        {{0.5, 0.5, 0.5}, false},
        {{0.5 + 1.0 / 1024, 0.5, 0.5}, false},
        {{0.5, 0.5 - 0.0019, 0.5}, false},
        {{0.5, 0.5, 0.5 + 1.0 / 512}, true},
        {{0.5 - 0.01, 0.5, 0.5}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorPaletteModel::differs(base, c.other), c.differs) << c.other.red << ' ' << c.other.blue;
}

// MARK: the palette's state

TEST(ColorPaletteStateTest, OpeningStoresNothingAndPutsTheEditorOnTheColour) {
    for (const QColor current : {QColor::fromRgbF(0.2f, 0.4f, 0.6f), QColor(255, 149, 0), QColor(142, 142, 147),
                                 QColor(Qt::black), QColor(Qt::white)}) {
        Stored stored;
        auto state = ColorPaletteState::make(current, stored.setter());
        state->shown();
        EXPECT_TRUE(stored.colors.empty()) << current.name().toStdString();
        EXPECT_TRUE(near(state->hsb().value().themeColor(), *toThemeColor(current))) << current.name().toStdString();
    }
}

TEST(ColorPaletteStateTest, EditsFarEnoughAreStoredAndTheStoredColourFollowsWithoutTugging) {
    Stored stored;
    auto state = ColorPaletteState::make(QColor(255, 0, 0), stored.setter());
    state->shown();

    // A step smaller than the tolerance stores nothing.
    state->setHSB({0, 1, 1 - 1.0 / 1024});
    EXPECT_TRUE(stored.colors.empty());
    // A real step stores the editor's colour.
    state->setHSB({0, 1, 0.5});
    ASSERT_EQ(stored.colors.size(), 1u);
    EXPECT_EQ(stored.colors.back(), ThemeColor(0.5, 0, 0));

    // The store answers with what it kept: near the editor, so the editor stays
    // where the drag put it.
    const HSB dragging{0.001, 1, 0.5};
    state->setHSB(dragging);
    state->setCurrent(toQColor(dragging.themeColor()));
    EXPECT_EQ(state->hsb().value(), dragging);

    // A colour stored elsewhere moves the editor there, and that move stores nothing.
    const size_t before = stored.colors.size();
    state->setCurrent(QColor(0, 0, 255));
    EXPECT_TRUE(near(state->hsb().value().themeColor(), ThemeColor(0, 0, 1)));
    EXPECT_EQ(stored.colors.size(), before);
}

TEST(ColorPaletteStateTest, NothingIsStoredWhileTheColourItReplacesDoesNotConvert) {
    Stored stored;
    auto state = ColorPaletteState::make(QColor(), stored.setter());
    state->shown();
    EXPECT_EQ(state->hsb().value(), HSB{});  // black
    state->setHSB({0.5, 1, 1});
    EXPECT_TRUE(stored.colors.empty());
}

// MARK: the palette

TEST(ColorPaletteTest, ThePresetOfTheColourIsRingedAndReadsSelected) {
    PaletteRig rig(Design::Palette::systemColor(SystemColor::teal, Appearance::light));
    for (ColorPresetButton* button : rig.palette->presetButtons()) {
        const bool teal = button->preset().name == "Teal";
        EXPECT_EQ(button->isSelected(), teal) << button->preset().name;
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->state().selected, teal) << button->preset().name;
        EXPECT_EQ(reader->text(QAccessible::Name).toStdString(), button->preset().name);
        EXPECT_EQ(button->toolTip().toStdString(), button->preset().name);
    }
    // A colour that only comes close selects nothing.
    rig.palette->setCurrent(QColor(49, 176, 199));
    for (ColorPresetButton* button : rig.palette->presetButtons()) EXPECT_FALSE(button->isSelected());
}

TEST(ColorPaletteTest, APresetIsStoredAsAFixedColourAndThePaletteCloses) {
    PaletteRig rig(QColor(10, 20, 30));
    ColorPresetButton* pink = rig.preset("Pink");
    ASSERT_NE(pink, nullptr);
    QTest::mouseClick(pink, Qt::LeftButton, {}, pink->rect().center());
    ASSERT_EQ(rig.stored.colors.size(), 1u);
    EXPECT_EQ(rig.stored.colors[0], toThemeColor(Design::Palette::systemColor(SystemColor::pink, Appearance::light)));
    EXPECT_EQ(rig.closes, 1);
    // The corner of the square around the circle is not the button.
    const size_t before = rig.stored.colors.size();
    QTest::mouseClick(pink, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(rig.stored.colors.size(), before);
}

TEST(ColorPaletteTest, TheResetIsOfferedOnlyForAStoredColourAndGoesBackToTheBuiltInOne) {
    PaletteRig plain(QColor(0, 122, 255), false);
    EXPECT_EQ(plain.palette->resetButton(), nullptr);

    PaletteRig custom(QColor(200, 10, 10), true);
    ASSERT_NE(custom.palette->resetButton(), nullptr);
    EXPECT_EQ(custom.palette->resetButton()->text(), QStringLiteral("Use Default"));
    custom.palette->resetButton()->click();
    EXPECT_EQ(custom.stored.colors, (std::vector<std::optional<ThemeColor>>{std::nullopt}));
    EXPECT_EQ(custom.closes, 1);
}

// MARK: the editor

TEST(ColorEditorTest, TheSquareAndTheSliderEditThePalettesColour) {
    PaletteRig rig(QColor(255, 0, 0));
    rig.palette->resize(rig.palette->sizeHint());
    ColorSquare* square = rig.editor().square();
    HueSlider* slider = rig.editor().hueSlider();
    ASSERT_EQ(square->height(), 116);
    ASSERT_EQ(slider->height(), 18);
    ASSERT_EQ(square->width(), 196);  // 220 less the padding on both sides

    // A click at the bottom edge: no brightness; then a drag to the top right.
    QTest::mousePress(square, Qt::LeftButton, {}, QPoint(98, 115));
    EXPECT_NEAR(rig.hsb().brightness, 1 - 115.0 / 116, 1e-9);
    EXPECT_NEAR(rig.hsb().saturation, 0.5, 1e-9);
    QMouseEvent move(QEvent::MouseMove, QPointF(196, 0), square->mapToGlobal(QPointF(196, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(square, &move);
    QTest::mouseRelease(square, Qt::LeftButton, {}, QPoint(196, 0));
    EXPECT_EQ(rig.hsb(), (HSB{0, 1, 1}));
    // Each step of the drag stored its colour: black-ish red first, red at the end
    // is the colour it started from and so stores nothing more.
    ASSERT_EQ(rig.stored.colors.size(), 1u);

    // The slider's middle is cyan's hue.
    const int middle = slider->width() / 2;
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(middle, 9));
    EXPECT_NEAR(rig.hsb().hue, ColorEditorModel::huePick({}, middle, slider->width()).hue, 1e-12);
    EXPECT_NEAR(rig.hsb().hue, 0.5, 0.01);
    EXPECT_EQ(rig.editor().hexField()->text(), QString::fromStdString(hexString(rig.hsb().themeColor())));
    EXPECT_EQ(rig.closes, 0);  // the palette stays open while the user edits
}

TEST(ColorEditorTest, ScreenReadersHearTheColourAndStepIt) {
    PaletteRig rig(QColor::fromRgbF(0.75f, 0.45f, 0.45f));  // hue 0, saturation 0.4, brightness 0.75
    QAccessibleInterface* square = QAccessible::queryAccessibleInterface(rig.editor().square());
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(rig.editor().hueSlider());
    ASSERT_NE(square, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(square->text(QAccessible::Name), QStringLiteral("Saturation and brightness"));
    EXPECT_EQ(square->text(QAccessible::Value), QStringLiteral("40 percent saturation, 75 percent brightness"));
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Hue"));
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("0 degrees"));
    EXPECT_EQ(square->childCount(), 0);

    QAccessibleActionInterface* squareActions = square->actionInterface();
    QAccessibleActionInterface* sliderActions = slider->actionInterface();
    ASSERT_NE(squareActions, nullptr);
    ASSERT_NE(sliderActions, nullptr);
    squareActions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(square->text(QAccessible::Value), QStringLiteral("40 percent saturation, 80 percent brightness"));
    sliderActions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("350 degrees"));
    sliderActions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("0 degrees"));
    // Each step went through the palette and was stored.
    EXPECT_EQ(rig.stored.colors.size(), 3u);

    QAccessibleInterface* hex = QAccessible::queryAccessibleInterface(rig.editor().hexField());
    EXPECT_EQ(hex->text(QAccessible::Name), QStringLiteral("Hex colour"));
    QAccessibleInterface* eyedropper = QAccessible::queryAccessibleInterface(rig.editor().sampleButton());
    EXPECT_EQ(eyedropper->text(QAccessible::Name), QStringLiteral("Pick a colour from the screen"));
}

TEST(ColorEditorTest, TheHexFieldAppliesACodeAndRefusesAnythingElse) {
    PaletteRig rig(QColor(255, 0, 0));
    QLineEdit* field = rig.editor().hexField();
    EXPECT_EQ(field->text(), QStringLiteral("#FF0000"));

    // Typing zz and Return: the colour stays, its code comes back, nothing stored.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("zz"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("#FF0000"));
    EXPECT_EQ(rig.hsb(), (HSB{0, 1, 1}));
    EXPECT_TRUE(rig.stored.colors.empty());

    // 0f0 then leaving the field: pure green, shown in full and stored.
    field->setText(QStringLiteral("0f0"));
    rig.editor().commitHex();  // what leaving the field does
    EXPECT_EQ(field->text(), QStringLiteral("#00FF00"));
    EXPECT_TRUE(near(rig.hsb().themeColor(), ThemeColor(0, 1, 0)));
    ASSERT_EQ(rig.stored.colors.size(), 1u);
    EXPECT_TRUE(rig.stored.colors[0] && near(*rig.stored.colors[0], ThemeColor(0, 1, 0)));
}

TEST(ColorEditorTest, WhileTheUserTypesTheFieldKeepsTheirText) {
    PaletteRig rig(QColor(255, 0, 0));
    QWidget window;
    rig.palette->setParent(&window);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QApplication::setActiveWindow(&window);
    QLineEdit* field = rig.editor().hexField();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->setText(QStringLiteral("#12"));
    rig.palette->state()->setHSB({2.0 / 3, 1, 1});
    EXPECT_EQ(field->text(), QStringLiteral("#12"));
    rig.palette->setParent(nullptr);
}

// MARK: the eyedropper

TEST(ColorEditorTest, WithoutAPickerTheEyedropperIsDisabledAndSaysWhy) {
    PaletteRig none(QColor(255, 0, 0));
    QToolButton* button = none.editor().sampleButton();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Picking a colour from the screen is not available here."));

    ScreenColorSamplerFake sampler;
    sampler.setUnavailable("The desktop portal offers no colour picker.");
    PaletteRig later(QColor(255, 0, 0), true, &sampler);
    QToolButton* dropper = later.editor().sampleButton();
    EXPECT_FALSE(dropper->isEnabled());
    EXPECT_EQ(dropper->toolTip(), QStringLiteral("The desktop portal offers no colour picker."));
    // The picker comes up while the palette is open: the button follows.
    sampler.setUnavailable(std::nullopt);
    EXPECT_TRUE(dropper->isEnabled());
    EXPECT_EQ(dropper->toolTip(), QStringLiteral("Pick a colour from anywhere on screen"));
    sampler.setUnavailable("The desktop's colour picker does not work here.");
    EXPECT_FALSE(dropper->isEnabled());
    dropper->click();
    EXPECT_EQ(sampler.requests(), 0);
}

TEST(ColorEditorTest, AColourPickedAfterThePaletteClosedIsStillStored) {
    ScreenColorSamplerFake sampler;
    Stored stored;
    auto* palette = new ColorPalette(ColorPaletteState::make(QColor(255, 0, 0), stored.setter()), true,
                                     QStringLiteral("Use Default"), {}, &sampler);
    palette->setAttribute(Qt::WA_DeleteOnClose);
    palette->setAttribute(Qt::WA_DontShowOnScreen);
    QPointer<ColorPalette> open = palette;
    palette->show();

    // The eyedropper closes the palette first, so the screen is free; the palette goes.
    palette->editor()->sampleButton()->click();
    EXPECT_TRUE(sampler.isSampling());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(open.isNull());

    // The picker answers afterwards: the colour takes the usual path and is stored.
    ASSERT_TRUE(sampler.answer(ThemeColor(0.2, 0.6, 0.4)));
    ASSERT_EQ(stored.colors.size(), 1u);
    ASSERT_TRUE(stored.colors[0].has_value());
    EXPECT_TRUE(near(*stored.colors[0], ThemeColor(0.2, 0.6, 0.4)));
}

TEST(ColorEditorTest, ACancelledOrSameColourPickChangesNothing) {
    ScreenColorSamplerFake sampler;
    PaletteRig rig(QColor(255, 0, 0), true, &sampler);
    rig.editor().sample();
    EXPECT_EQ(rig.closes, 1);
    ASSERT_TRUE(sampler.answer(std::nullopt));
    EXPECT_EQ(rig.hsb(), (HSB{0, 1, 1}));
    EXPECT_EQ(rig.editor().hexField()->text(), QStringLiteral("#FF0000"));
    rig.editor().sample();
    ASSERT_TRUE(sampler.answer(ThemeColor(1, 0.0005, 0)));  // within the tolerance
    EXPECT_TRUE(rig.stored.colors.empty());
    // A pick that goes through while the palette is still shown: its field follows.
    rig.editor().sample();
    ASSERT_TRUE(sampler.answer(ThemeColor(0, 0, 1)));
    EXPECT_EQ(rig.editor().hexField()->text(), QStringLiteral("#0000FF"));
    EXPECT_EQ(rig.stored.colors.size(), 1u);
}

// MARK: pictures

TEST(ColorPaletteTest, ThePaletteDrawsItsPresetsSquareSliderAndResetInBothAppearances) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        ScreenColorSamplerFake sampler;
        Stored stored;
        const QColor teal = Design::Palette::systemColor(SystemColor::teal, appearance);
        ColorPalette palette(ColorPaletteState::make(teal, stored.setter()), true, QStringLiteral("Use Default"), {},
                             &sampler);
        palette.setPalette(paletteOf(appearance));
        palette.setAttribute(Qt::WA_DontShowOnScreen);
        palette.show();
        for (const qreal scale : {1.0, 2.0}) {
            const QImage image = render(palette, scale);
            savePicture(image, QStringLiteral("palette-%1@%2x.png")
                                   .arg(appearance == Appearance::dark ? "dark" : "light")
                                   .arg(static_cast<int>(scale)));
            EXPECT_EQ(palette.width(), 220);
            // The square's top-right corner shows the pure hue; its bottom is black.
            const QRect square(palette.editor()->square()->mapTo(&palette, QPoint(0, 0)),
                               palette.editor()->square()->size());
            const QColor topRight = image.pixelColor(QPointF((square.right() - 3) * scale, (square.top() + 3) * scale).toPoint());
            const QColor pure = ColorEditorModel::pureHue(HSB::of(*toThemeColor(teal)).hue);
            EXPECT_NEAR(topRight.hueF(), pure.hueF(), 0.03);
            const QColor bottom =
                image.pixelColor(QPointF((square.left() + 20) * scale, (square.bottom() - 1) * scale).toPoint());
            EXPECT_LT(bottom.lightness(), 20);
            // The first preset is red.
            ColorPresetButton* red = palette.presetButtons().front();
            const QPoint centre = red->mapTo(&palette, red->rect().center());
            EXPECT_EQ(image.pixelColor(QPointF(centre * scale).toPoint()), Design::Palette::systemColor(SystemColor::red, appearance));
            ASSERT_NE(palette.resetButton(), nullptr);
            EXPECT_TRUE(palette.resetButton()->isVisible());
        }
        EXPECT_TRUE(stored.colors.empty());
    }
}

}  // namespace
}  // namespace corvane
