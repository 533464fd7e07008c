#pragma once

#include <array>
#include <string>
#include <string_view>

#include <QColor>
#include <QPointF>
#include <QSizeF>

#include "CorvaneUI/SettingsWindow/Colour/HSB.h"

namespace corvane {

// The rules of the colour editor apart from its widgets: where the pointer puts
// the colour in the saturation and brightness square and on the hue slider, where
// the markers sit, the steps a screen reader's increment and decrement take, what
// the hex field does with its text, and the words it uses. Values written by the
// pointer and the steps are kept inside 0...1, so the markers never leave their
// controls.
namespace ColorEditorModel {

inline constexpr qreal squareHeight = 116;
inline constexpr qreal squareRadius = 6;
inline constexpr qreal crosshairSide = 13;
inline constexpr qreal sliderHeight = 18;
inline constexpr qreal knobSide = 18;
inline constexpr qreal trackHeight = 14;
inline constexpr qreal hexFieldWidth = 92;
inline constexpr qreal sampleButtonSide = 22;
inline constexpr qreal sampleSymbolSize = 12;
inline constexpr int spacing = 8;
inline constexpr int hexRowSpacing = 6;
inline constexpr double brightnessStep = 0.05;
inline constexpr double hueStep = 1.0 / 36;

inline constexpr std::string_view squareLabel = "Saturation and brightness";
inline constexpr std::string_view hueLabel = "Hue";
inline constexpr std::string_view hexTitle = "Hex";
inline constexpr std::string_view hexLabel = "Hex colour";
inline constexpr std::string_view sampleSymbol = "eyedropper";
inline constexpr std::string_view sampleToolTip = "Pick a colour from anywhere on screen";
inline constexpr std::string_view sampleLabel = "Pick a colour from the screen";
// The eyedropper's tooltip where no screen colour sampler was given.
inline constexpr std::string_view noSampler = "Picking a colour from the screen is not available here.";

// The pure colours of the hue track, every 30 degrees from red back to red.
std::array<QColor, 13> hueStops();
// The colour of `hue` at full saturation and brightness (hue clamped to 0...1).
QColor pureHue(double hue);

// The square: the pointer at `point` in a square of `size` picks saturation from
// left to right and brightness from bottom to top; the hue stays.
HSB squarePick(const HSB& hsb, QPointF point, QSizeF size);
// Where the crosshair's centre sits in the square.
QPointF crosshairCentre(const HSB& hsb, QSizeF size);

// How far the knob's centre travels on a slider `width` wide: width − 18, at least 1.
qreal travel(qreal width);
// The slider: the pointer at `x` picks the hue, the knob's centre at 9 being 0 and
// at width − 9 being 1; saturation and brightness stay.
HSB huePick(const HSB& hsb, qreal x, qreal width);
// Where the knob's centre sits on the slider.
QPointF knobCentre(const HSB& hsb, qreal width);

// A screen reader's increment (+1) and decrement (−1): brightness by 0.05 in the
// square; hue by 10 degrees on the slider, wrapping round at red.
HSB squareStep(const HSB& hsb, int direction);
HSB hueStepped(const HSB& hsb, int direction);

// "40 percent": the fraction as a whole percentage, rounded half away from zero.
std::string percent(double fraction);
// "40 percent saturation, 75 percent brightness".
std::string squareValue(const HSB& hsb);
// "180 degrees".
std::string hueValue(const HSB& hsb);

// The hex field's submission: a code that names a colour makes it the colour and
// is shown in its own form (abc as #AABBCC); any other text leaves the colour and
// shows its code again.
struct HexCommit {
    HSB hsb;
    std::string text;

    bool operator==(const HexCommit&) const = default;
};
HexCommit commitHex(std::string_view text, const HSB& hsb);

}  // namespace ColorEditorModel

}  // namespace corvane
