#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// Kernel result codes as the backends report them (kern_return_t elsewhere),
// and the system's text for a code (what mach_error_string gives).
namespace KernelResult {

inline constexpr int32_t success = 0;
inline constexpr int32_t invalidArgument = 4;
inline constexpr int32_t failure = 5;

// The system's text for a result code, or absent for a code it has no text for.
std::optional<std::string_view> text(int32_t result);

}  // namespace KernelResult

}  // namespace corvane
