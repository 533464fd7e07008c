/*
 * Holds the fixed list of presets and the comparisons built on it. Preset colours come from the
 * design palette for an appearance. The spectrum repeats the first colour at its end. Both
 * comparisons convert to ThemeColor first: isSelected asks for an exact match and differs allows
 * the tolerance.
 */
#include "CorvaneUI/SettingsWindow/Colour/ColorPaletteModel.h"

#include <cmath>

namespace corvane::ColorPaletteModel {

using Design::Palette::SystemColor;

const std::array<Preset, 12>& presets() {
    // A function-local static, built once on the first call; its order also sets the order of the
    // spectrum.
    static const std::array<Preset, 12> list{{
        {"Red", SystemColor::red},
        {"Orange", SystemColor::orange},
        {"Yellow", SystemColor::yellow},
        {"Green", SystemColor::green},
        {"Mint", SystemColor::mint},
        {"Teal", SystemColor::teal},
        {"Cyan", SystemColor::cyan},
        {"Blue", SystemColor::blue},
        {"Indigo", SystemColor::indigo},
        {"Purple", SystemColor::purple},
        {"Pink", SystemColor::pink},
        {"Grey", SystemColor::gray},
    }};
    return list;
}

QColor presetColor(const Preset& preset, Appearance appearance) {
    return Design::Palette::systemColor(preset.color, appearance);
}

std::array<QColor, 13> spectrum(Appearance appearance) {
    std::array<QColor, 13> colors;
    for (size_t i = 0; i < presets().size(); ++i) colors[i] = presetColor(presets()[i], appearance);
    // The spectrum's thirteenth stop repeats red, so the gradient closes.
    colors[12] = colors[0];
    return colors;
}

bool isSelected(const QColor& preset, const QColor& current) {
    const auto a = toThemeColor(preset);
    const auto b = toThemeColor(current);
    // A colour that does not convert is never selected, even when both sides fail to convert.
    return a && b && *a == *b;
}

bool differs(const ThemeColor& a, const ThemeColor& b) {
    // A gap of exactly the tolerance already counts as a difference. A gap of 0.001 in every
    // component counts as the same colour; 0.002 in one component is enough to differ.
    return std::abs(a.red - b.red) >= tolerance || std::abs(a.green - b.green) >= tolerance ||
           std::abs(a.blue - b.blue) >= tolerance;
}

}  // namespace corvane::ColorPaletteModel
