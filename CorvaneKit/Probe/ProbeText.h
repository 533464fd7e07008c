#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CorvaneKit/Model/Monotonic.h"

namespace corvane::ProbeText {

// The fixed-point conversion of C's "%.Nf": exactly `decimals` fraction digits,
// always with a full stop, whatever locale the process runs in.
std::string fixedPoint(double value, int decimals);

// printf's field widths, which count bytes: the text padded with spaces on the
// left ("%6s") or on the right ("%-9s") up to `width` bytes, never cut.
std::string rightAligned(std::string text, std::size_t width);
std::string leftAligned(std::string text, std::size_t width);

// Exactly `width` characters of UTF-8 text: cut after the first `width`
// characters, or padded with spaces. A combining mark counts with the character
// before it, so a decomposed accent neither widens a column nor gets split off.
std::string fitted(std::string_view text, std::size_t width);

// The shortest decimal text that reads back to the same double, always with a
// fraction part or an exponent: 1 gives "1.0", 0.05 gives "0.05".
std::string shortestDecimal(double value);

// A date in UTC as "2026-01-02 03:04:05 +0000".
std::string utcDateText(Date date);

inline std::string_view boolText(bool value) { return value ? "true" : "false"; }

}  // namespace corvane::ProbeText
