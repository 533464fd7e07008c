#include "CorvaneKit/Collectors/MemoryCollector.h"

#include <algorithm>

#include "CorvaneKit/Platform/Linux/LinuxHostStatistics.h"
#include "CorvaneKit/Platform/Linux/LinuxSwapUsage.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"

namespace corvane {

namespace {

// The kernel's pressure levels: 1 normal, 2 warning, 4 critical.
MemoryPressureLevel pressureLevel(int64_t kernelLevel) {
    switch (kernelLevel) {
    case 4: return MemoryPressureLevel::critical;
    case 2: return MemoryPressureLevel::warning;
    default: return MemoryPressureLevel::normal;
    }
}

}  // namespace

MemoryCollector::MemoryCollector()
    : MemoryCollector(std::make_unique<LinuxHostStatistics>(), std::make_unique<LinuxSwapUsage>(),
                      std::make_unique<LinuxSystemControls>()) {}

MemoryCollector::MemoryCollector(std::unique_ptr<HostStatistics> host, std::unique_ptr<SwapUsage> swap,
                                 std::unique_ptr<SystemControls> controls)
    : host_(std::move(host)), swap_(std::move(swap)), controls_(std::move(controls)) {}

void MemoryCollector::resetCounters() {
    pageInCounter_.reset();
    pageOutCounter_.reset();
    swapInCounter_.reset();
    swapOutCounter_.reset();
    compressionCounter_.reset();
    decompressionCounter_.reset();
}

void MemoryCollector::start() {
    started_ = true;
    if (pageSize_ == 0) pageSize_ = host_->pageSize().value_or(0);
    if (totalBytes_ == 0) {
        const auto size = controls_->integer("hw.memsize");
        if (size && *size > 0) totalBytes_ = static_cast<uint64_t>(*size);
    }
    resetCounters();
}

void MemoryCollector::stop() {
    started_ = false;
    resetCounters();
}

MetricState<MemorySnapshot> MemoryCollector::collect(const SampleContext& context) {
    // A value that could not be learnt at start is tried again on every sample.
    if (!started_ || pageSize_ == 0 || totalBytes_ == 0) start();
    if (pageSize_ == 0) return MetricFailure::failed("page size unknown");
    if (totalBytes_ == 0) return MetricFailure::failed("total memory unreadable (/proc/meminfo)");

    const auto stats = host_->vmStatistics64();
    if (!stats) return MetricFailure::failed("memory statistics unreadable (/proc/meminfo, /proc/vmstat)");
    const auto swap = swap_->read();
    if (!swap) return MetricFailure::failed("swap usage unreadable (/proc/meminfo)");
    const auto kernelLevel = controls_->integer("kern.memorystatus_vm_pressure_level");
    if (!kernelLevel) return MetricFailure::failed("memory pressure unreadable (/proc/pressure/memory, /proc/meminfo)");

    // Every read succeeded: only now do the counters move, so that after a
    // failure the next rates are measured from the last good sample.
    if (context.isFirstSample || context.didWakeFromSleep) resetCounters();

    const uint64_t page = pageSize_;
    MemorySnapshot s;
    s.totalBytes = totalBytes_;
    s.appBytes = (stats->internalPageCount - std::min(stats->purgeableCount, stats->internalPageCount)) * page;
    s.wiredBytes = stats->wireCount * page;
    s.compressedBytes = stats->compressorPageCount * page;
    s.cachedBytes = (stats->externalPageCount + stats->purgeableCount) * page;
    s.freeBytes = (stats->freeCount - std::min(stats->speculativeCount, stats->freeCount)) * page;
    s.usedBytes = s.appBytes + s.wiredBytes + s.compressedBytes;
    s.memoryPressure = pressureLevel(*kernelLevel);
    // Memory the system cannot give back; app memory can still be swapped or compressed.
    s.pressureFraction = std::clamp(
        static_cast<double>(s.wiredBytes + s.compressedBytes) / static_cast<double>(s.totalBytes), 0.0, 1.0);
    s.swapUsedBytes = swap->used;
    s.swapTotalBytes = swap->total;

    const double elapsed = context.elapsed;
    s.pageInsPerSecond = pageInCounter_.rate(stats->pageins, elapsed).value_or(0);
    // A kernel that does not count page-outs has no rate for them: 0, and no
    // reading kept that a later count could be measured against.
    if (stats->pageouts)
        s.pageOutsPerSecond = pageOutCounter_.rate(*stats->pageouts, elapsed).value_or(0);
    else
        pageOutCounter_.reset();
    s.swapInsPerSecond = swapInCounter_.rate(stats->swapins, elapsed).value_or(0);
    s.swapOutsPerSecond = swapOutCounter_.rate(stats->swapouts, elapsed).value_or(0);
    s.compressionsPerSecond = compressionCounter_.rate(stats->compressions, elapsed).value_or(0);
    s.decompressionsPerSecond = decompressionCounter_.rate(stats->decompressions, elapsed).value_or(0);
    return s;
}

}  // namespace corvane
