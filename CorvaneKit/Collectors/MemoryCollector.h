#pragma once

#include <cstdint>
#include <memory>

#include "CorvaneKit/Model/CounterDelta.h"
#include "CorvaneKit/Model/MemorySnapshot.h"
#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Platform/HostStatistics.h"
#include "CorvaneKit/Platform/SwapUsage.h"
#include "CorvaneKit/Platform/SystemControls.h"

namespace corvane {

// Physical memory by kind, pressure, swap and paging rates. Never pending: the
// first sample after a start or a wake is a full value whose rates are 0.
class MemoryCollector final : public MetricSource<MemorySnapshot> {
public:
    // Reads the running system.
    MemoryCollector();
    MemoryCollector(std::unique_ptr<HostStatistics> host, std::unique_ptr<SwapUsage> swap,
                    std::unique_ptr<SystemControls> controls);
    MemoryCollector(const MemoryCollector&) = delete;
    MemoryCollector& operator=(const MemoryCollector&) = delete;

    CollectorID identifier() const override { return CollectorID::memory; }
    double preferredInterval() const override { return 1.0; }

    // Learns what is still unknown (page size, memory size) and forgets the
    // counters' previous readings; what is known stays known.
    void start() override;
    void stop() override;
    MetricState<MemorySnapshot> collect(const SampleContext& context) override;

private:
    void resetCounters();

    std::unique_ptr<HostStatistics> host_;
    std::unique_ptr<SwapUsage> swap_;
    std::unique_ptr<SystemControls> controls_;
    bool started_ = false;
    uint64_t pageSize_ = 0;    // bytes; 0 until read
    uint64_t totalBytes_ = 0;  // physical memory; 0 until read
    CounterDelta pageInCounter_;
    CounterDelta pageOutCounter_;
    CounterDelta swapInCounter_;
    CounterDelta swapOutCounter_;
    CounterDelta compressionCounter_;
    CounterDelta decompressionCounter_;
};

}  // namespace corvane
