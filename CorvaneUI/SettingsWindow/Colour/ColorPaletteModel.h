#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QColor>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/Colour/HSB.h"

namespace corvane {

// The words, sizes and rules of the metric colour palette apart from its widgets.
namespace ColorPaletteModel {

inline constexpr qreal width = 220;
inline constexpr int padding = 12;
inline constexpr int spacing = 8;
inline constexpr qreal presetSide = 20;
inline constexpr qreal presetPadding = 3;
inline constexpr int presetsPerRow = 6;
inline constexpr std::string_view resetSymbol = "arrow.uturn.backward";

// An editor's colour is written only when it differs from the stored one by at
// least this much in some component, so a round trip through hue, saturation and
// brightness never stores a colour nobody chose.
inline constexpr double tolerance = 1.0 / 512;

struct Preset {
    std::string_view name;
    Design::Palette::SystemColor color;
};

// The twelve presets in order: Red, Orange, Yellow, Green, Mint, Teal, Cyan, Blue,
// Indigo, Purple, Pink, Grey. Every built-in metric colour is one of them.
const std::array<Preset, 12>& presets();
QColor presetColor(const Preset& preset, Appearance appearance);
// The presets' colours followed by the first once more, so a conic gradient
// through them closes on itself.
std::array<QColor, 13> spectrum(Appearance appearance);

// Whether a preset shows as chosen: both colours convert and are exactly equal.
bool isSelected(const QColor& preset, const QColor& current);

// Whether two colours differ by at least the tolerance in some component.
bool differs(const ThemeColor& a, const ThemeColor& b);

}  // namespace ColorPaletteModel

}  // namespace corvane
