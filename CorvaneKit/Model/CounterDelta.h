#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

// Differences and per-second rates of one ever-growing kernel counter. A counter
// that went backwards (reset or wrapped) yields no rate and is re-based.
struct CounterDelta {
    std::optional<uint64_t> previous;

    uint64_t delta(uint64_t current);
    std::optional<double> rate(uint64_t current, double elapsed);
    void reset() { previous.reset(); }

    bool operator==(const CounterDelta&) const = default;
};

}  // namespace corvane
