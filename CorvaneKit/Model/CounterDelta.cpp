/*
 * Both methods measure against the stored previous reading and then always store the current one.
 * A first call, or a counter that stepped back, gives 0 or no rate and re-bases.
 */
#include "CorvaneKit/Model/CounterDelta.h"

namespace corvane {

uint64_t CounterDelta::delta(uint64_t current) {
    uint64_t result = 0;
    if (previous && current >= *previous) result = current - *previous;
    previous = current;
    return result;
}

std::optional<double> CounterDelta::rate(uint64_t current, double elapsed) {
    std::optional<double> result;
    // `!(elapsed > 0.001)` also rejects a NaN elapsed.
    if (previous && (elapsed > 0.001) && current >= *previous)
        result = static_cast<double>(current - *previous) / elapsed;
    previous = current;
    return result;
}

}  // namespace corvane
