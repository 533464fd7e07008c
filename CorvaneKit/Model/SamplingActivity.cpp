/*
 * Turns raw integers into sampling activities and gives each activity the factor by which sampling
 * intervals are stretched.
 */
#include "CorvaneKit/Model/SamplingActivity.h"

#include <limits>

namespace corvane {

std::optional<SamplingActivity> samplingActivityFromRawValue(int64_t raw) {
    // Only 0 through 4, the enum's range, convert; -1 or 5 give no activity.
    if (raw < 0 || raw > 4) return std::nullopt;
    return static_cast<SamplingActivity>(raw);
}

double cadenceMultiplier(SamplingActivity activity) {
    switch (activity) {
    case SamplingActivity::suspended: return std::numeric_limits<double>::infinity();
    case SamplingActivity::occluded: return 4.0;
    case SamplingActivity::menuBar:
    case SamplingActivity::desktopWidget:
    case SamplingActivity::panel: return 1.0;
    }
    return 1.0;
}

}  // namespace corvane
