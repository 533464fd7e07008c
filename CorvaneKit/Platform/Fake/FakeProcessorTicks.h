#pragma once

#include <vector>

#include "CorvaneKit/Platform/KernelResult.h"
#include "CorvaneKit/Platform/ProcessorTicks.h"

namespace corvane {

// Scripted processor ticks: the next reading is whatever the test put in
// `counters`, `processorCount` and `result`. `handsOutNoArray` makes the
// reading come back with a null array, as a kernel may.
class FakeProcessorTicks final : public ProcessorTicks {
public:
    int32_t result = KernelResult::success;
    uint32_t processorCount = 0;
    std::vector<uint32_t> counters;
    bool handsOutNoArray = false;
    int reads = 0;

    // One processor's four counters (user, system, idle, nice) per entry.
    void set(const std::vector<std::vector<uint32_t>>& processors) {
        processorCount = static_cast<uint32_t>(processors.size());
        counters.clear();
        for (const auto& row : processors) counters.insert(counters.end(), row.begin(), row.end());
    }

    Reading read() override {
        ++reads;
        if (handsOutNoArray) return Reading{result, processorCount, nullptr, 0};
        return Reading{result, processorCount, counters.data(), counters.size()};
    }
};

}  // namespace corvane
