/*
 * Provides the pure geometry and text for the colour editor. It maps points in the square and
 * along the slider to HSB values and back, makes the keyboard and accessibility steps, produces
 * the spoken values and parses committed hex text. Every computed component is clamped to 0
 * through 1 by unit(). The mapping functions are inverses of each other for the same size or
 * width.
 */
#include "CorvaneUI/SettingsWindow/Colour/ColorEditorModel.h"

#include <algorithm>
#include <cmath>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane::ColorEditorModel {

namespace {

double unit(double value) { return std::clamp(value, 0.0, 1.0); }

}  // namespace

QColor pureHue(double hue) { return toQColor(HSB{unit(hue), 1, 1}.themeColor()); }

// The stops are hues 0, 1/12 and so on up to 12/12, so the gradient includes both ends. For
// example, stop 3 has hue 0.25.
std::array<QColor, 13> hueStops() {
    std::array<QColor, 13> stops;
    for (size_t i = 0; i < stops.size(); ++i) stops[i] = pureHue(static_cast<double>(i) / 12);
    return stops;
}

HSB squarePick(const HSB& hsb, QPointF point, QSizeF size) {
    HSB picked = hsb;
    // The floor of 1 avoids division by zero for an empty size. y is inverted so the top is full
    // brightness. For example, (50, 25) in a 100 by 100 square gives saturation 0.5 and brightness
    // 0.75.
    picked.saturation = unit(point.x() / std::max<qreal>(size.width(), 1));
    picked.brightness = unit(1 - point.y() / std::max<qreal>(size.height(), 1));
    return picked;
}

QPointF crosshairCentre(const HSB& hsb, QSizeF size) {
    return QPointF(size.width() * hsb.saturation, size.height() * (1 - hsb.brightness));
}

// The knob's centre moves across the width minus one knob side, so the knob never leaves the
// track. The floor of 1 guards narrow widths.
qreal travel(qreal width) { return std::max<qreal>(width - knobSide, 1); }

HSB huePick(const HSB& hsb, qreal x, qreal width) {
    HSB picked = hsb;
    // For example, x = knobSide/2 gives hue 0 and x = width - knobSide/2 gives hue 1. Points
    // beyond either end are clamped.
    picked.hue = unit((x - knobSide / 2) / travel(width));
    return picked;
}

QPointF knobCentre(const HSB& hsb, qreal width) {
    return QPointF(travel(width) * hsb.hue + knobSide / 2, knobSide / 2);
}

HSB squareStep(const HSB& hsb, int direction) {
    HSB stepped = hsb;
    // A square step changes only brightness and stops at 0 and 1.
    stepped.brightness = unit(hsb.brightness + (direction > 0 ? brightnessStep : -brightnessStep));
    return stepped;
}

HSB hueStepped(const HSB& hsb, int direction) {
    HSB stepped = hsb;
    // Adding 1 keeps the sum positive, so trunc leaves the wrapped fraction. For example, hue 0
    // stepped down becomes 1 - hueStep, and 0.99 stepped up by 0.02 becomes 0.01.
    double hue = hsb.hue + (direction > 0 ? hueStep : -hueStep) + 1;
    hue -= std::trunc(hue);
    // A step that lands a rounding error short of a full turn is red again.
    if (1 - hue < 1e-9) hue = 0;
    stepped.hue = hue;
    return stepped;
}

// lround rounds half away from zero. For example, 0.5 reads "50 percent" and 0.125 reads "13
// percent".
std::string percent(double fraction) { return std::to_string(std::lround(fraction * 100)) + " percent"; }

std::string squareValue(const HSB& hsb) {
    return percent(hsb.saturation) + " saturation, " + percent(hsb.brightness) + " brightness";
}

// For example, hue 0.5 reads "180 degrees".
std::string hueValue(const HSB& hsb) { return std::to_string(std::lround(hsb.hue * 360)) + " degrees"; }

HexCommit commitHex(std::string_view text, const HSB& hsb) {
    // Valid hex sets the colour and normalises the text to hexString's form. Otherwise the colour
    // is kept and its own hex text is restored.
    if (const auto color = themeColorFromHex(text)) return {HSB::of(*color), hexString(*color)};
    return {hsb, hexString(hsb.themeColor())};
}

}  // namespace corvane::ColorEditorModel
