#include "CorvaneUI/Charts/ChartNumberText.h"

#include <charconv>
#include <cmath>

namespace corvane::ChartNumberText {

std::string fixed(double value, int decimals) {
    // 310 digits hold the largest double written in full, plus sign and fraction.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return {};
    return std::string(buffer, result.ptr);
}

std::string wholeNumber(double value) {
    // Adding +0 turns a rounded -0 into 0.
    return fixed(std::round(value) + 0.0, 0);
}

}  // namespace corvane::ChartNumberText
