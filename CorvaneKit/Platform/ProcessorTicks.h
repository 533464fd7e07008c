#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

// The per-processor tick counters of the host (what host_processor_info answers
// elsewhere for the processor load flavour). For logical processor i the
// counters at 4i to 4i+3 are its user, system, idle and nice ticks. They are
// unsigned 32-bit and wrap, so callers take unsigned 32-bit differences.
class ProcessorTicks {
public:
    static constexpr size_t statesPerProcessor = 4;

    struct Reading {
        int32_t result = 0;                  // a KernelResult code; success is 0
        uint32_t processorCount = 0;         // logical processors, in kernel order
        const uint32_t* counters = nullptr;  // null when no counters were handed out
        size_t counterCount = 0;             // length of `counters`
    };

    virtual ~ProcessorTicks() = default;

    // One reading. `counters` points into storage of the backend and stays
    // valid until the next call; the caller copies what it keeps.
    virtual Reading read() = 0;
};

}  // namespace corvane
