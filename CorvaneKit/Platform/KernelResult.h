#pragma once

#include <cstdint>

namespace corvane {

// Kernel result codes as the backends report them (kern_return_t elsewhere).
namespace KernelResult {

inline constexpr int32_t success = 0;
inline constexpr int32_t invalidArgument = 4;
inline constexpr int32_t failure = 5;

}  // namespace KernelResult

}  // namespace corvane
