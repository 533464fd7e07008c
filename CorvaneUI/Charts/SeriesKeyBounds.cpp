/*
 * Maps a series key to a fixed scale top, checking the normalized keys before the battery
 * percentage.
 */
#include "CorvaneUI/Charts/SeriesKeyBounds.h"

namespace corvane {

std::optional<double> naturalUpperBound(SeriesKey key) {
    if (isNormalized(key)) return 1.0;
    if (key == SeriesKey::batteryPercent) return 100.0;
    return std::nullopt;
}

}  // namespace corvane
