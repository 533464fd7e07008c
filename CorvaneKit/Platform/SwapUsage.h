#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

// The swap space of the host, in bytes.
struct SwapUsageRecord {
    uint64_t total = 0;
    uint64_t available = 0;
    uint64_t used = 0;

    bool operator==(const SwapUsageRecord&) const = default;
};

class SwapUsage {
public:
    virtual ~SwapUsage() = default;
    // A fresh reading; absent when the swap usage cannot be read.
    virtual std::optional<SwapUsageRecord> read() = 0;
};

}  // namespace corvane
