#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QColor>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// What a colour row or a colour chip shows: the row's title and symbol, the colour
// the chip shows and the palette starts from, whether the chip shows the spectrum
// instead (no one colour applies), whether a colour of the user's is stored (the
// palette then offers `defaultTitle` to go back), and a status that replaces
// "Custom" ("Mixed").
struct ColorRowFacts {
    std::string label;
    std::string symbol;
    QColor current;
    bool showsSpectrum = false;
    bool isOverridden = false;
    std::optional<std::string> status;
    std::string defaultTitle;

    bool operator==(const ColorRowFacts&) const = default;
};

// The words and sizes of colour rows and chips, apart from their widgets.
namespace ColorRowModel {

inline constexpr std::string_view custom = "Custom";
inline constexpr std::string_view standard = "Default";
inline constexpr std::string_view chevronSymbol = "chevron.down";

inline constexpr qreal symbolColumn = 18;
inline constexpr int labelSpacing = 6;
inline constexpr qreal swatchSide = 20;
inline constexpr qreal swatchRadius = 5;
inline constexpr qreal chipRadius = 6;
inline constexpr qreal chevronSize = 9;
inline constexpr qreal chipSpacing = 4;
inline constexpr qreal chipHorizontal = 4;
inline constexpr qreal chipVertical = 3;
inline constexpr double hoverOpacity = 0.08;
// Below the chip, the gap to the palette it opens.
inline constexpr int paletteGap = 4;

// The caption after the title: the status, else "Custom" while a colour is stored,
// else none.
std::optional<std::string> caption(const ColorRowFacts& facts);
// What a screen reader hears for the chip: "<label> colour", and the status, else
// "Custom" or "Default".
std::string chipLabel(const ColorRowFacts& facts);
std::string chipValue(const ColorRowFacts& facts);

// The colour of the row's symbol: the secondary text colour over a spectrum chip,
// else the chip's colour.
QColor symbolTint(const ColorRowFacts& facts, Appearance appearance);

// The chip's background at a hover level (0...1): the primary text colour at up to
// 0.08 while enabled, clear while disabled.
QColor chipBackground(qreal hoverLevel, bool enabled, Appearance appearance);
// The chip's size: the swatch and the chevron side by side, padded.
QSizeF chipSize();

}  // namespace ColorRowModel

}  // namespace corvane
