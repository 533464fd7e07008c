#pragma once

#include <string>

namespace corvane {

// The wording of the values shown beside the settings controls. Plain decimal
// digits, no grouping and no locale: these texts sit next to sliders and menus,
// where a separator would only get in the way. The inputs are settings values,
// finite and clamped well inside the range of a 64-bit integer.
namespace SettingsLabels {

// Hold and quiet times of notification rules and the kept chart history:
// "Immediately" at or below 0, then whole seconds, whole minutes from 60 s on,
// whole hours from 60 minutes on ("1 second", "15 minutes", "24 hours").
std::string duration(double seconds);

// A length in logical pixels (the unit this desktop sizes windows in), rounded
// half away from zero: "220 px".
std::string pixels(double value);
// The same length as a screen reader should say it, the unit in words: "220 pixels".
std::string spokenPixels(double value);
// The pixels shown for each one of the length.
inline constexpr double pixelScale = 1;

// A fraction as a whole percentage, rounded half away from zero: "55%".
std::string percent(double fraction);
// The same as a screen reader should say it: "55 percent".
std::string spokenPercent(double fraction);
// The percentage shown for each whole of the fraction.
inline constexpr double percentScale = 100;

// The update interval: milliseconds below a second ("500 ms"), "1 second" for
// exactly one, else whole seconds ("30 seconds").
std::string interval(double seconds);

}  // namespace SettingsLabels

}  // namespace corvane
