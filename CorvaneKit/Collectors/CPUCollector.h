#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Model/CPUSnapshot.h"
#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Platform/ProcessTable.h"
#include "CorvaneKit/Platform/ProcessorTicks.h"
#include "CorvaneKit/Platform/SystemControls.h"
#include "CorvaneKit/Platform/SystemLoad.h"

namespace corvane {

// Processor load of every logical processor, of the whole machine and of the
// performance and efficiency clusters, from the deltas of the per-processor
// tick counters between two collections; with the load averages and the
// numbers of processes and threads. Processes are counted only in the panel's
// activity; the other activities carry the last count (0 before the first).
//
// The first collection after a start, a first-sample context or a wake only
// records a baseline and is pending. Ticks are unsigned 32-bit counters: a delta
// is their unsigned 32-bit difference, so a counter that wrapped once between
// two readings still gives its true delta.
class CPUCollector final : public MetricSource<CPUSnapshot> {
public:
    // The facilities read; all four are required.
    struct Backends {
        std::unique_ptr<ProcessorTicks> ticks;
        std::unique_ptr<SystemControls> controls;
        std::unique_ptr<SystemLoad> load;
        std::unique_ptr<ProcessTable> processes;
    };

    // Reads this machine.
    CPUCollector();
    explicit CPUCollector(Backends backends);

    CPUCollector(const CPUCollector&) = delete;
    CPUCollector& operator=(const CPUCollector&) = delete;

    CollectorID identifier() const override { return CollectorID::cpu; }
    double preferredInterval() const override { return 1.0; }

    void start() override;
    void stop() override;
    MetricState<CPUSnapshot> collect(const SampleContext& context) override;

private:
    // The kind of every logical processor: the slower performance levels'
    // processors first, level 0's (performance) last; all unknown when the
    // levels are not known or do not add up to the logical processor count.
    std::vector<CoreKind> resolveCoreKinds() const;

    // System-wide threads, recomputed at most every 3 seconds.
    std::optional<int64_t> threadCount();
    std::optional<int64_t> liveThreadCount();
    std::optional<int64_t> ownedThreadCount();

    // listPIDs below on this collector's table, keeping the errno of a failure.
    std::optional<int64_t> listPIDs(std::vector<int32_t>& buffer, uint32_t filter, uint32_t argument);

    // The reading just taken becomes the baseline; the old baseline's storage
    // receives the next reading.
    void advanceBaseline();

    Backends platform_;
    bool started_ = false;
    std::vector<uint32_t> previousTicks_;
    std::vector<uint32_t> currentTicks_;
    bool hasBaseline_ = false;
    std::vector<CoreKind> coreKinds_;
    std::vector<int32_t> pidBuffer_;
    int64_t lastProcessCount_ = 0;
    std::vector<int32_t> ownPIDBuffer_;
    int64_t cachedThreadCount_ = 0;
    std::optional<Instant> threadCountTakenAt_;
    bool threadZoneReadable_ = true;
    int listErrno_ = 0;  // errno of the last failed listing
};

}  // namespace corvane
