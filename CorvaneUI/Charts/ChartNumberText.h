#pragma once

#include <string>

namespace corvane {

// Numbers in chart captions and axis labels: plain decimal digits with a full
// stop, no grouping, never the C locale.
namespace ChartNumberText {

// The whole number nearest the value, halves away from zero ("-0" never appears).
// The value must be finite.
std::string wholeNumber(double value);
// The value with exactly `decimals` fraction digits, as "%.*f" writes it.
std::string fixed(double value, int decimals);

}  // namespace ChartNumberText

}  // namespace corvane
