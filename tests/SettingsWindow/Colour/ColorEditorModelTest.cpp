// The colour editor's arithmetic as tables: hue, saturation and brightness to and
// from sRGB, the hex code both ways (three and six digits, bad text refused), where
// the pointer puts the colour in the square and on the slider, where the markers
// sit, what a screen reader hears and what its steps do, and the hex field's
// submission.
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorEditorModel.h"
#include "CorvaneUI/SettingsWindow/Colour/HSB.h"

namespace corvane {
namespace {

// A tolerance for floating-point rounding in the conversions; it is far tighter than one 8-bit
// step (1/255).
constexpr double eps = 1e-12;

// Compares one field at a time so that a failure names the component and the case.
void expectHSB(const HSB& actual, const HSB& expected, const std::string& what) {
    EXPECT_NEAR(actual.hue, expected.hue, eps) << what;
    EXPECT_NEAR(actual.saturation, expected.saturation, eps) << what;
    EXPECT_NEAR(actual.brightness, expected.brightness, eps) << what;
}

void expectColor(const ThemeColor& actual, const ThemeColor& expected, const std::string& what) {
    EXPECT_NEAR(actual.red, expected.red, eps) << what;
    EXPECT_NEAR(actual.green, expected.green, eps) << what;
    EXPECT_NEAR(actual.blue, expected.blue, eps) << what;
}

TEST(HSBTest, ColoursBecomeHueSaturationAndBrightness) {
    const struct {
        const char* name;
        ThemeColor color;
        HSB hsb;
    } cases[] = {
        {"red", {1, 0, 0}, {0, 1, 1}},
        {"green", {0, 1, 0}, {1.0 / 3, 1, 1}},
        {"blue", {0, 0, 1}, {2.0 / 3, 1, 1}},
        // Red is the largest and blue above green: a negative turn lands in 0...1.
        {"magenta", {1, 0, 1}, {5.0 / 6, 1, 1}},
        {"yellow", {1, 1, 0}, {1.0 / 6, 1, 1}},
        {"cyan", {0, 1, 1}, {0.5, 1, 1}},
        {"grey", {0.4, 0.4, 0.4}, {0, 0, 0.4}},
        {"white", {1, 1, 1}, {0, 0, 1}},
        {"black", {0, 0, 0}, {0, 0, 0}},
        {"orange", {1, 0.5, 0}, {1.0 / 12, 1, 1}},
        {"dark teal", {0, 0.5, 0.25}, {5.0 / 12, 1, 0.5}},
    };
    for (const auto& c : cases) expectHSB(HSB::of(c.color), c.hsb, c.name);
}

// Hue 1 wraps to the same colour as hue 0. Saturation or brightness outside 0...1 still gives
// components inside 0...1.
TEST(HSBTest, HueSaturationAndBrightnessBecomeClampedColours) {
    const struct {
        const char* name;
        HSB hsb;
        ThemeColor color;
    } cases[] = {
        {"hue 0 is red", {0, 1, 1}, {1, 0, 0}},
        {"hue 1 is red as well", {1, 1, 1}, {1, 0, 0}},
        {"green", {1.0 / 3, 1, 1}, {0, 1, 0}},
        {"blue", {2.0 / 3, 1, 1}, {0, 0, 1}},
        {"magenta", {5.0 / 6, 1, 1}, {1, 0, 1}},
        {"half saturation", {0, 0.5, 1}, {1, 0.5, 0.5}},
        {"no saturation is grey", {0.3, 0, 0.25}, {0.25, 0.25, 0.25}},
        {"no brightness is black", {0.7, 1, 0}, {0, 0, 0}},
        // Outside 0...1 still a valid colour.
        {"brightness above 1", {0, 1, 1.5}, {1, 0, 0}},
        {"saturation above 1", {0, 2, 1}, {1, 0, 0}},
        {"negative brightness", {0.5, 1, -0.3}, {0, 0, 0}},
    };
    for (const auto& c : cases) expectColor(c.hsb.themeColor(), c.color, c.name);
}

TEST(HSBTest, AColourSurvivesTheRoundTrip) {
    for (const ThemeColor color : {ThemeColor(0.2, 0.6, 0.9), ThemeColor(0.9, 0.1, 0.4), ThemeColor(0.5, 0.5, 0.1)})
        expectColor(HSB::of(color).themeColor(), color, "round trip");
}

// Each component is scaled by 255 and rounded half up. For example, 0.02 × 255 = 5.1 gives 05, and
// 0.998 × 255 = 254.49 gives FE.
TEST(ThemeColorHexTest, ColoursAreWrittenAsSixUpperCaseDigits) {
    const struct {
        ThemeColor color;
        const char* text;
    } cases[] = {
        {{1, 0.5, 0}, "#FF8000"},  // 127.5 rounds up
        {{0, 0, 0}, "#000000"},
        {{1, 1, 1}, "#FFFFFF"},
        {{170.0 / 255, 187.0 / 255, 204.0 / 255}, "#AABBCC"},
        {{0.02, 0.2, 0.998}, "#0533FE"},
    };
    for (const auto& c : cases) EXPECT_EQ(hexString(c.color), c.text) << c.text;
}

// Surrounding whitespace is trimmed, one leading # is optional, and case is ignored. Three digits
// are doubled, so abc reads as aabbcc = (170, 187, 204) / 255.
TEST(ThemeColorHexTest, CodesOfThreeOrSixDigitsAreRead) {
    const struct {
        const char* text;
        ThemeColor color;
    } cases[] = {
        {" #abc\n", {170.0 / 255, 187.0 / 255, 204.0 / 255}},
        {"ff8000", {1, 128.0 / 255, 0}},
        {"#FF8000", {1, 128.0 / 255, 0}},
        {"F0A", {1, 0, 170.0 / 255}},
        {"\t#00ff00 ", {0, 1, 0}},
        {"000", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto read = themeColorFromHex(c.text);
        ASSERT_TRUE(read.has_value()) << c.text;
        expectColor(*read, c.color, c.text);
    }
}

// Refused: anything but exactly three or six hex digits, two #s, an 0x prefix, a space inside the
// code or after the #, and non-ASCII letters.
TEST(ThemeColorHexTest, AnythingElseIsNoColour) {
    for (const char* text : {"", "#", "##ABC", "ABCD", "#ABCD", "ABCDE", "#ABCDE", "ABCDEF0", "#ABCDEF01", "0x12AB",
                             "GG0000", "AB CDEF", "# ABC", "zz", "ÄBC", "12345G"})
        EXPECT_EQ(themeColorFromHex(text), std::nullopt) << '"' << text << '"';
}

// Saturation is x / width and brightness is 1 - y / height, both clamped to 0...1; hue is kept.
// For example, (50, 116) gives 50 / 200 = 0.25 and 1 - 116 / 116 = 0.
TEST(ColorEditorModelTest, TheSquarePicksSaturationAcrossAndBrightnessUp) {
    const HSB start{0.25, 0.5, 0.5};
    const QSizeF size(200, 116);
    const struct {
        const char* name;
        QPointF point;
        double saturation;
        double brightness;
    } cases[] = {
        {"top right", {200, 0}, 1, 1},
        {"bottom edge", {50, 116}, 0.25, 0},
        {"top left", {0, 0}, 0, 1},
        {"middle", {100, 58}, 0.5, 0.5},
        // Dragged out of the square: kept at its edges.
        {"beyond the right and the top", {260, -30}, 1, 1},
        {"beyond the left and the bottom", {-5, 140}, 0, 0},
    };
    // With a zero size, (0.5, 0.25) gives saturation 0.5 / 1 and brightness 1 - 0.25 / 1 = 0.75.
    for (const auto& c : cases) expectHSB(ColorEditorModel::squarePick(start, c.point, size), {0.25, c.saturation, c.brightness}, c.name);
    // An empty square divides by 1, not by nothing.
    expectHSB(ColorEditorModel::squarePick(start, {0.5, 0.25}, QSizeF(0, 0)), {0.25, 0.5, 0.75}, "empty square");
}

TEST(ColorEditorModelTest, TheCrosshairSitsAtSaturationAndBrightness) {
    // The inverse of squarePick: x = 0.4 × 200 = 80 and y = (1 - 0.75) × 116 = 29.
    EXPECT_EQ(ColorEditorModel::crosshairCentre({0.1, 0.4, 0.75}, QSizeF(200, 116)), QPointF(80, 29));
    EXPECT_EQ(ColorEditorModel::crosshairCentre({0, 1, 1}, QSizeF(200, 116)), QPointF(200, 0));
}

TEST(ColorEditorModelTest, TheSliderPicksTheHueAlongItsTravel) {
    // Travel is the width less 18 (the knob's size), but at least 1: 200 gives 182, while 18.5 and
    // 10 give 1.
    EXPECT_EQ(ColorEditorModel::travel(200), 182);
    EXPECT_EQ(ColorEditorModel::travel(18.5), 1);
    EXPECT_EQ(ColorEditorModel::travel(10), 1);
    // Hue is (x - 9) / travel, clamped to 0...1, with saturation and brightness kept. For example,
    // (100 - 9) / 182 = 0.5.
    const HSB start{0.9, 0.3, 0.6};
    const struct {
        qreal x;
        qreal width;
        double hue;
    } cases[] = {
        {100, 200, 0.5},  // 91 / 182
        {9, 200, 0},      // the knob's centre at the left end
        {191, 200, 1},    // and at the right end
        {0, 200, 0},      // left of the travel: kept at red
        {300, 200, 1},
        {9.5, 10, 0.5},   // travel 1
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.x) + " of " + std::to_string(c.width);
        expectHSB(ColorEditorModel::huePick(start, c.x, c.width), {c.hue, 0.3, 0.6}, what);
    }
    // The inverse of huePick: x = 9 + hue × travel, so hue 0.5 puts the knob at 9 + 91 = 100; y is
    // always 9, the knob's centre.
    EXPECT_EQ(ColorEditorModel::knobCentre({0.5, 1, 1}, 200), QPointF(100, 9));
    EXPECT_EQ(ColorEditorModel::knobCentre({0, 1, 1}, 200), QPointF(9, 9));
    EXPECT_EQ(ColorEditorModel::knobCentre({1, 1, 1}, 200), QPointF(191, 9));
}

TEST(ColorEditorModelTest, AScreenReaderHearsPercentagesAndDegrees) {
    // Values are rounded to whole percent and degrees, halves up: 0.5 percent becomes 1, 99.5
    // becomes 100, and 0.9999 of a turn becomes 360 degrees.
    EXPECT_EQ(ColorEditorModel::squareValue({0.2, 0.4, 0.75}), "40 percent saturation, 75 percent brightness");
    EXPECT_EQ(ColorEditorModel::squareValue({0, 0.005, 0.995}), "1 percent saturation, 100 percent brightness");  // halves up
    EXPECT_EQ(ColorEditorModel::hueValue({0.5, 1, 1}), "180 degrees");
    EXPECT_EQ(ColorEditorModel::hueValue({0.9999, 1, 1}), "360 degrees");
    EXPECT_EQ(ColorEditorModel::hueValue({0, 1, 1}), "0 degrees");
    EXPECT_EQ(ColorEditorModel::percent(0.125), "13 percent");
}

// A square step moves brightness by 0.05, clamped to 0...1. A hue step moves by 1/36 of a turn (10
// degrees) and wraps within 0...1.
TEST(ColorEditorModelTest, AScreenReadersStepsMoveBrightnessAndTurnTheHue) {
    const struct {
        const char* name;
        HSB hsb;
        bool square;
        int direction;
        HSB expected;
    } cases[] = {
        {"brighter", {0.3, 0.6, 0.5}, true, +1, {0.3, 0.6, 0.55}},
        {"darker", {0.3, 0.6, 0.5}, true, -1, {0.3, 0.6, 0.45}},
        {"brighter at the top stays there", {0.3, 0.6, 0.98}, true, +1, {0.3, 0.6, 1}},
        {"darker at the bottom stays there", {0.3, 0.6, 0.02}, true, -1, {0.3, 0.6, 0}},
        {"hue up 10 degrees", {0.5, 0.6, 0.5}, false, +1, {0.5 + 1.0 / 36, 0.6, 0.5}},
        {"hue down 10 degrees", {0.5, 0.6, 0.5}, false, -1, {0.5 - 1.0 / 36, 0.6, 0.5}},
        {"down from red wraps", {0, 1, 1}, false, -1, {35.0 / 36, 1, 1}},
        {"up from 350 degrees is red", {35.0 / 36, 1, 1}, false, +1, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        const HSB stepped = c.square ? ColorEditorModel::squareStep(c.hsb, c.direction) : ColorEditorModel::hueStepped(c.hsb, c.direction);
        expectHSB(stepped, c.expected, c.name);
    }
    // Red after a full turn up is exactly red, not a hair short of it.
    HSB turned{0, 1, 1};
    // Thirty-six steps of 1/36 add up to one full turn. The hue must wrap to near 0; stopping just
    // below 1 would fail.
    for (int i = 0; i < 36; ++i) turned = ColorEditorModel::hueStepped(turned, +1);
    EXPECT_LT(turned.hue, 1e-9);
}

// A code that reads gives its colour and the code in six upper-case digits. A refused text keeps
// the current colour and shows that colour's code again.
TEST(ColorEditorModelTest, TheHexFieldAppliesACodeOrShowsTheColourAgain) {
    const HSB current = HSB::of(ThemeColor(1, 0, 0));
    const struct {
        const char* text;
        ColorEditorModel::HexCommit expected;
    } cases[] = {
        {"0f0", {HSB::of(ThemeColor(0, 1, 0)), "#00FF00"}},
        {"abc", {HSB::of(ThemeColor(170.0 / 255, 187.0 / 255, 204.0 / 255)), "#AABBCC"}},
        {" #0000ff ", {HSB::of(ThemeColor(0, 0, 1)), "#0000FF"}},
        // Refused: the colour stays and its code comes back.
        {"zz", {current, "#FF0000"}},
        {"", {current, "#FF0000"}},
        {"#12345", {current, "#FF0000"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorEditorModel::commitHex(c.text, current), c.expected) << c.text;
}

TEST(ColorEditorModelTest, TheHueTrackRunsFromRedBackToRed) {
    const auto stops = ColorEditorModel::hueStops();
    // Thirteen stops, one every 30 degrees from 0 to 360, so stop 4 is 120 degrees (green), stop 8
    // is 240 degrees (blue), and the last one closes on red.
    ASSERT_EQ(stops.size(), 13u);
    EXPECT_EQ(stops.front(), QColor(255, 0, 0));
    EXPECT_EQ(stops[4], QColor(0, 255, 0));
    EXPECT_EQ(stops[8], QColor(0, 0, 255));
    EXPECT_EQ(stops.back(), QColor(255, 0, 0));
    // pureHue clamps its argument to 0...1; both ends are red.
    EXPECT_EQ(ColorEditorModel::pureHue(1.4), QColor(255, 0, 0));   // clamped to 1, which is red
    EXPECT_EQ(ColorEditorModel::pureHue(-0.2), QColor(255, 0, 0));  // clamped to 0
}

}  // namespace
}  // namespace corvane
