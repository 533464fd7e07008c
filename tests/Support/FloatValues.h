#pragma once

#include <limits>

namespace corvane::testing {

// The values a reading has when a source gives nothing sensible.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace corvane::testing
