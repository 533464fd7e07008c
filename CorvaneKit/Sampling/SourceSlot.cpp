/*
 * Turns a count of consecutive failures into a wait: 1 gives 2 s, 3 gives 8 s, 6 or more give 60
 * s.
 */
#include "CorvaneKit/Sampling/SourceSlot.h"

namespace corvane {

double backOffDelay(int64_t consecutiveFailures) {
    if (consecutiveFailures >= 6) return 60.0;
    if (consecutiveFailures < 1) return 0.0;
    return static_cast<double>(int64_t{1} << consecutiveFailures);
}

}  // namespace corvane
