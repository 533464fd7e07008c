#pragma once

#include "CorvaneKit/Platform/SwapUsage.h"

namespace corvane {

// Answers what a test sets.
class FakeSwapUsage final : public SwapUsage {
public:
    std::optional<SwapUsageRecord> record = SwapUsageRecord{};

    std::optional<SwapUsageRecord> read() override { return record; }
};

}  // namespace corvane
