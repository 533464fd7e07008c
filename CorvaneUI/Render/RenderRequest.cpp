#include "CorvaneUI/Render/RenderRequest.h"

#include <charconv>
#include <cmath>

namespace corvane::OffscreenRenderer {

namespace {

// The scale's integer part. Scales come from the command line, which admits only
// finite values in 0...8; anything else is written as 0 rather than overflowing.
std::string scaleText(double scale) {
    const double whole = std::trunc(scale);
    const int64_t value = std::isfinite(whole) && std::fabs(whole) < 1e15 ? static_cast<int64_t>(whole) : 0;
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string Request::fileName() const {
    std::string name(label(surface));
    name += '-';
    name += rawValue(scenario);
    name += isDark ? "-dark@" : "-light@";
    name += scaleText(scale);
    name += "x.png";
    return name;
}

}  // namespace corvane::OffscreenRenderer
