#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Settings/ThemeSettings.h"

namespace corvane {

// A colour as hue, saturation and brightness, each nominally 0...1; hue is a
// fraction of a full turn, so 0 and 1 are both red. Equal only when all three
// fields are exactly equal.
struct HSB {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    // The hue, saturation and brightness of an sRGB colour; the hue is in 0..<1.
    static HSB of(const ThemeColor& color);
    // The sRGB colour, each component clamped to 0...1, so fields outside 0...1
    // still give a valid colour (hue 1 is red, like hue 0).
    ThemeColor themeColor() const;

    bool operator==(const HSB&) const = default;
};

// "#RRGGBB" in upper-case digits, each component × 255 rounded half away from
// zero: red 1, green 0.5, blue 0 is "#FF8000".
std::string hexString(const ThemeColor& color);

// The colour a hexadecimal code names: six digits or three (each written twice),
// optionally after one "#", in either case, with white space around it ignored.
// None for anything else.
std::optional<ThemeColor> themeColorFromHex(std::string_view text);

}  // namespace corvane
