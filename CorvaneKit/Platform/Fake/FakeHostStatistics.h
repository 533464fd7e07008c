#pragma once

#include "CorvaneKit/Platform/HostStatistics.h"

namespace corvane {

// Answers what a test sets; counts how often each read was asked for.
class FakeHostStatistics final : public HostStatistics {
public:
    std::optional<uint64_t> pageSizeAnswer = 4096;
    std::optional<VMStatistics64> statistics = VMStatistics64{};
    int pageSizeReads = 0;
    int statisticsReads = 0;

    std::optional<uint64_t> pageSize() override {
        ++pageSizeReads;
        return pageSizeAnswer;
    }
    std::optional<VMStatistics64> vmStatistics64() override {
        ++statisticsReads;
        return statistics;
    }
};

}  // namespace corvane
