#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

// How visible the program's output is, and so how often it samples. Ordered by raw value.
enum class SamplingActivity : int { suspended = 0, occluded = 1, menuBar = 2, desktopWidget = 3, panel = 4 };

std::optional<SamplingActivity> samplingActivityFromRawValue(int64_t raw);
inline int rawValue(SamplingActivity activity) { return static_cast<int>(activity); }
// Every interval is stretched by this factor: infinity when suspended, 4 when occluded, else 1.
double cadenceMultiplier(SamplingActivity activity);
inline bool isSampling(SamplingActivity activity) { return activity != SamplingActivity::suspended; }

}  // namespace corvane
