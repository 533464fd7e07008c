/*
 * Computes processor load from the change in per-processor tick counters between two collect
 * calls, and adds load averages and counts of processes and threads. collect calls start on first
 * use and copies each reading into currentTicks_. advanceBaseline then swaps that buffer with
 * previousTicks_, so every pass that got a usable reading measures from the one before it. Core
 * kinds are resolved once per start and split the busy share into performance and efficiency
 * clusters. The thread count is cached for a few seconds, and falls back from one zone count to a
 * sum over processes when the zone cannot be read.
 */
#include "CorvaneKit/Collectors/CPUCollector.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "CorvaneKit/Collectors/PIDListing.h"
#include "CorvaneKit/Platform/KernelResult.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessTable.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessorTicks.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemLoad.h"

namespace corvane {

namespace {

// The loops below read four states in the order user, system, idle, nice, and sums is given four
// zeros, so this must be 4.
constexpr size_t kStates = ProcessorTicks::statesPerProcessor;
// How long a thread count is reused before threadCount recomputes it.
constexpr double kThreadCountLifetime = 3.0;  // seconds

// strerror_r comes in two shapes; either gives the text of an errno.
[[maybe_unused]] const char* errorString(int result, const char* buffer) { return result == 0 ? buffer : "Unknown error"; }
// Overload resolution on strerror_r's return type picks one of these two; this char* form may
// point at text outside buffer, so the pointer is returned as it is.
[[maybe_unused]] const char* errorString(const char* result, const char*) { return result; }

// The text is copied into a std::string before buffer goes out of scope.
std::string errnoText(int error) {
    char buffer[256] = {};
    return errorString(::strerror_r(error, buffer, sizeof buffer), buffer);
}

}  // namespace

// Wires the Linux backends for ticks, controls, load and the process table.
CPUCollector::CPUCollector()
    : CPUCollector(Backends{std::make_unique<LinuxProcessorTicks>(), std::make_unique<LinuxSystemControls>(),
                            std::make_unique<LinuxSystemLoad>(), std::make_unique<LinuxProcessTable>()}) {}

CPUCollector::CPUCollector(Backends backends) : platform_(std::move(backends)) {}

// Clearing the baseline makes the next collect pending; lastProcessCount_ goes back to 0, so
// non-panel passes report 0 until a panel pass counts processes.
void CPUCollector::start() {
    started_ = true;
    coreKinds_ = resolveCoreKinds();
    hasBaseline_ = false;
    threadCountTakenAt_.reset();
    threadZoneReadable_ = true;
    lastProcessCount_ = 0;
}

// With started_ false, the next collect calls start again, which resolves the core kinds anew.
void CPUCollector::stop() {
    started_ = false;
    hasBaseline_ = false;
    previousTicks_ = {};
    currentTicks_ = {};
    pidBuffer_ = {};
    ownPIDBuffer_ = {};
    coreKinds_ = {};
    threadCountTakenAt_.reset();
    cachedThreadCount_ = 0;
}

// Swapping keeps both vectors' storage, so a steady processor count allocates nothing per pass.
void CPUCollector::advanceBaseline() {
    previousTicks_.swap(currentTicks_);
    hasBaseline_ = true;
}

MetricState<CPUSnapshot> CPUCollector::collect(const SampleContext& context) {
    if (!started_) start();

    const ProcessorTicks::Reading reading = platform_.ticks->read();
    // These two failures return without advancing, so the old baseline stays and the next good
    // reading is measured against it.
    if (reading.result != KernelResult::success)
        return MetricFailure::failed("processor ticks unreadable (/proc/stat)");
    if (reading.counters == nullptr || reading.processorCount == 0)
        return MetricFailure::failed("no processors in /proc/stat");

    const size_t processors = reading.processorCount;
    const size_t n = processors * kStates;
    // The buffer is only reassigned when the processor count changes; previousTicks_ then has the
    // old size, which forces a new baseline below.
    if (currentTicks_.size() != n) currentTicks_.assign(n, 0);
    // At most counterCount values are copied, so a short reading cannot run past the counters it
    // supplied.
    std::copy_n(reading.counters, std::min(n, reading.counterCount), currentTicks_.begin());

    // A wake or a changed processor count would span an unknown interval or mismatched slots, so
    // the reading only becomes the baseline.
    if (!hasBaseline_ || context.isFirstSample || context.didWakeFromSleep || previousTicks_.size() != n) {
        advanceBaseline();
        return MetricState<CPUSnapshot>::pending();
    }

    CPUSnapshot snapshot;
    snapshot.perCore.reserve(processors);
    const bool kindsFit = coreKinds_.size() == processors;
    double sums[kStates] = {0, 0, 0, 0};
    double performanceBusy = 0, performanceTicks = 0, efficiencyBusy = 0, efficiencyTicks = 0;
    for (size_t i = 0; i < processors; ++i) {
        double delta[kStates];
        for (size_t state = 0; state < kStates; ++state) {
            // Unsigned 32-bit difference first: a counter that wrapped still gives its true delta.
            const uint32_t difference = currentTicks_[i * kStates + state] - previousTicks_[i * kStates + state];
            delta[state] = static_cast<double>(difference);
            sums[state] += delta[state];
        }
        const double user = delta[0], system = delta[1], idle = delta[2], nice = delta[3];
        const double t = user + system + idle + nice;
        // For example, deltas of user 30, system 10, idle 60 and nice 0 give t = 100 and a load of
        // 0.3, 0.1, 0.6 and 0. A processor with no ticks counts as idle.
        snapshot.perCore.push_back(t > 0 ? CPULoad{user / t, system / t, idle / t, nice / t} : CPULoad::idleLoad());
        // Processors of unknown kind add to neither cluster.
        if (kindsFit) {
            const double busy = user + system + nice;
            if (coreKinds_[i] == CoreKind::performance) {
                performanceBusy += busy;
                performanceTicks += t;
            } else if (coreKinds_[i] == CoreKind::efficiency) {
                efficiencyBusy += busy;
                efficiencyTicks += t;
            }
        }
    }

    const double total = sums[0] + sums[1] + sums[2] + sums[3];
    // The negated test also rejects NaN. The baseline still advances, so the next pass measures
    // from this reading.
    if (!(total > 0)) {
        advanceBaseline();
        return MetricFailure::failed("no CPU ticks accrued since last sample");
    }

    std::array<double, 3> averages{0, 0, 0};
    // Anything other than exactly three averages counts as a failure.
    if (platform_.load->loadAverage(averages.data(), 3) != 3) {
        advanceBaseline();
        return MetricFailure::failed("load averages unreadable (/proc/loadavg)");
    }

    // Counting processes lists the whole process table, the dearest read of a
    // pass; only the panel's activity (which the probe samples in) can show the
    // count, so the quieter activities keep the last one taken.
    std::optional<int64_t> processCount = lastProcessCount_;
    if (context.activity == SamplingActivity::panel) processCount = listPIDs(pidBuffer_, ProcessTable::allPIDs, 0);
    const auto threads = threadCount();
    // The error text comes from the last failed listing.
    if (!processCount || !threads) {
        advanceBaseline();
        return MetricFailure::failed("listing /proc failed: " + errnoText(listErrno_));
    }

    snapshot.coreKinds = kindsFit ? coreKinds_ : std::vector<CoreKind>(processors, CoreKind::unknown);
    // For example, 150 busy ticks out of 200 performance ticks give 0.75. With no ticks, the field
    // is left as the snapshot type sets it.
    if (performanceTicks > 0) snapshot.performanceBusy = performanceBusy / performanceTicks;
    if (efficiencyTicks > 0) snapshot.efficiencyBusy = efficiencyBusy / efficiencyTicks;
    snapshot.total = CPULoad{sums[0] / total, sums[1] / total, sums[2] / total, sums[3] / total};
    snapshot.loadAverage = LoadAverage{averages[0], averages[1], averages[2]};
    snapshot.processCount = *processCount;
    // Non-panel passes report this count until a panel pass takes a new one.
    lastProcessCount_ = *processCount;
    snapshot.threadCount = *threads;

    advanceBaseline();
    return snapshot;
}

// Uses hw.logicalcpu, or hw.ncpu when that is absent. It returns empty when neither gives at least
// 1, and all unknown when any level figure is missing or does not fit.
std::vector<CoreKind> CPUCollector::resolveCoreKinds() const {
    const SystemControls& controls = *platform_.controls;
    auto logical = controls.integer("hw.logicalcpu");
    if (!logical) logical = controls.integer("hw.ncpu");
    if (!logical || *logical < 1) return {};
    std::vector<CoreKind> fallback(static_cast<size_t>(*logical), CoreKind::unknown);

    const auto levels = controls.integer("hw.nperflevels");
    // A single performance level leaves every processor unknown.
    if (!levels || *levels < 2) return fallback;

    std::vector<CoreKind> kinds;
    // The highest level's processors come first in kernel order, level 0's last.
    for (int64_t level = *levels - 1; level >= 0; --level) {
        const auto count = controls.integer("hw.perflevel" + std::to_string(level) + ".logicalcpu");
        if (!count || *count < 1) return fallback;
        // More processors than the machine has cannot add up to it.
        if (*count > *logical || static_cast<int64_t>(kinds.size()) + *count > *logical) return fallback;
        // Level 0 is performance and every higher level is efficiency. For example, 10 logical
        // processors with perflevel1 = 2 and perflevel0 = 8 give two efficiency entries, then
        // eight performance entries.
        kinds.insert(kinds.end(), static_cast<size_t>(*count), level == 0 ? CoreKind::performance : CoreKind::efficiency);
    }
    // The levels must account for every logical processor exactly, not fewer.
    if (static_cast<int64_t>(kinds.size()) != *logical) return fallback;
    return kinds;
}

std::optional<int64_t> CPUCollector::listPIDs(std::vector<int32_t>& buffer, uint32_t filter, uint32_t argument) {
    auto count = corvane::listPIDs(*platform_.processes, buffer, filter, argument);
    // errno is read straight after the call, before anything else can change it.
    if (!count) listErrno_ = errno;
    return count;
}

std::optional<int64_t> CPUCollector::threadCount() {
    // For example, a count taken 1.2 s ago is returned from the cache without any read.
    if (threadCountTakenAt_ && Monotonic::seconds(*threadCountTakenAt_) < kThreadCountLifetime) return cachedThreadCount_;

    std::optional<int64_t> count;
    if (threadZoneReadable_) count = liveThreadCount();
    if (!count) {
        // Once the zone could not be read it stays off until the next start.
        threadZoneReadable_ = false;
        // The fallback sums the threads of the processes this user can list.
        count = ownedThreadCount();
        if (!count) return std::nullopt;
    }
    cachedThreadCount_ = *count;
    threadCountTakenAt_ = Monotonic::now();
    return count;
}

// The thread total comes from the process table's zone count named "threads".
std::optional<int64_t> CPUCollector::liveThreadCount() { return platform_.processes->zoneCount("threads"); }

std::optional<int64_t> CPUCollector::ownedThreadCount() {
    ProcessTable& table = *platform_.processes;
    const uint32_t uid = table.effectiveUserID();
    // Root lists every process; any other user lists only the processes of its own uid.
    const auto listed = uid == 0 ? listPIDs(ownPIDBuffer_, ProcessTable::allPIDs, uid)
                                 : listPIDs(ownPIDBuffer_, ProcessTable::uidOnly, uid);
    if (!listed) return std::nullopt;
    int64_t sum = 0;
    // Only the first listed entries are valid, because the buffer may hold more from an earlier
    // listing.
    for (size_t i = 0; i < static_cast<size_t>(*listed); ++i) {
        const int32_t pid = ownPIDBuffer_[i];
        if (pid < 1) continue;
        // A process that ended or cannot be read is left out of the sum.
        if (const auto threads = table.threadCount(pid)) sum += *threads;
    }
    return sum;
}

}  // namespace corvane
