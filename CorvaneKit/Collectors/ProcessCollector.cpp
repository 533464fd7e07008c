/*
 * Samples processes on each collect: it lists PIDs, reads each task's CPU time, and turns the
 * difference from a per-PID baseline over the elapsed interval into a CPU percentage. Full rows
 * are built only for the top cpuRows by CPU, and for up to memoryRows of the next memoryCandidates
 * ranked by resident size. buildRow also derives disk rates from counters kept in the same
 * baseline. A generation counter marks which baselines each collection touched; untouched ones are
 * erased, and disk rates use counters only from the directly preceding generation. PID buffers,
 * user names and baselines persist between collections until stop.
 */
#include "CorvaneKit/Collectors/ProcessCollector.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "CorvaneKit/Collectors/PIDListing.h"
#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessInfo.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessTable.h"
#include "CorvaneKit/Platform/Linux/LinuxUserAccounts.h"

namespace corvane {

namespace {

// Limits for the name and comm fields; decodeName cuts at these even when no NUL ends the text.
constexpr size_t nameBytes = 32;
constexpr size_t commBytes = 16;

// Text up to the first NUL, at most `limit` bytes, fit to show in one row:
// valid UTF-8 without control characters (an unprivileged user names a process).
std::string decodeName(std::string_view raw, size_t limit) {
    // find returns npos when there is no NUL, so min falls back to the limit.
    return utf8::displayText(raw.substr(0, std::min(raw.find('\0'), limit)));
}

// Callers pass errno straight after the failed listing, before other calls can change it.
std::string listingFailure(int error) { return std::string("listing /proc failed: ") + std::strerror(error); }

}  // namespace

ProcessCollector::ProcessCollector()
    : ProcessCollector(std::make_unique<LinuxProcessTable>(), std::make_unique<LinuxProcessInfo>(),
                       std::make_unique<LinuxUserAccounts>()) {}

ProcessCollector::ProcessCollector(std::unique_ptr<ProcessTable> table, std::unique_ptr<ProcessInfo> info,
                                   std::unique_ptr<UserAccounts> accounts)
    : table_(std::move(table)), info_(std::move(info)), accounts_(std::move(accounts)) {}

// For example, a timebase of 1/1 gives 1e-9 s per tick. An unreadable timebase or a zero
// denominator leaves tickSeconds_ unchanged. This also resets baselines and the generation.
void ProcessCollector::start() {
    if (const auto timebase = info_->timebase(); timebase && timebase->denominator != 0)
        tickSeconds_ = static_cast<double>(timebase->numerator) / static_cast<double>(timebase->denominator) / 1e9;
    candidates_.reserve(1024);
    baselines_.clear();
    generation_ = 0;
    threadZoneReadable_ = true;
}

// Empties every per-process cache; kept platform data is released first.
void ProcessCollector::stop() {
    info_->releaseKept();
    baselines_ = {};
    userNames_ = {};
    pidBuffer_ = {};
    ownPIDBuffer_ = {};
    candidates_ = {};
}

// A plain prefix match. "/usr/lib" has no trailing slash, so it also matches paths such as
// /usr/libexec and /usr/lib64.
bool ProcessCollector::isSystemPath(std::string_view path) {
    static constexpr std::string_view prefixes[] = {"/System/", "/usr/lib",  "/usr/libexec/", "/usr/sbin/",
                                                    "/usr/bin/", "/sbin/",   "/bin/",         "/Library/Apple/"};
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [path](std::string_view prefix) { return path.substr(0, prefix.size()) == prefix; });
}

std::optional<int64_t> ProcessCollector::listPIDs(std::vector<int32_t>& buffer, uint32_t filter,
                                                  uint32_t argument) {
    return corvane::listPIDs(*table_, buffer, filter, argument);
}

// After one failed zone read, this returns nothing until start sets the flag again.
std::optional<int64_t> ProcessCollector::liveThreadCount() {
    if (!threadZoneReadable_) return std::nullopt;
    auto count = table_->zoneCount("threads");
    if (!count) threadZoneReadable_ = false;
    return count;
}

// Cached names are already converted to display text.
std::optional<std::string> ProcessCollector::userName(uint32_t uid) {
    if (auto it = userNames_.find(uid); it != userNames_.end()) return it->second;
    auto name = accounts_->name(uid);
    // An unknown user is not cached: the account may appear later.
    if (name) {
        name = utf8::displayText(*name);
        userNames_.emplace(uid, *name);
    }
    return name;
}

// Returns nothing when full task info cannot be read. Memory is the physical footprint when
// resource usage is available, otherwise the resident size.
std::optional<ProcessRow> ProcessCollector::buildRow(const Candidate& candidate, double elapsed) {
    const auto all = info_->taskAllInfo(candidate.pid);
    if (!all) return std::nullopt;

    ProcessRow row;
    row.pid = candidate.pid;
    row.parentPID = all->bsd.parentPID;
    row.name = decodeName(all->bsd.name, nameBytes);
    if (row.name.empty()) row.name = decodeName(all->bsd.comm, commBytes);
    if (auto path = info_->path(candidate.pid); path && !path->empty()) row.executablePath = std::move(path);
    row.cpuPercent = candidate.cpuPercent;
    row.threadCount = all->task.threadCount;

    if (const auto usage = info_->resourceUsage(candidate.pid)) {
        row.memoryBytes = usage->physFootprint;
        if (auto it = baselines_.find(candidate.pid); it != baselines_.end()) {
            Baseline& b = it->second;
            // Counters from an older collection than the previous one would spread
            // several intervals' bytes over this one interval: take them as a new base.
            if (b.hasIO && b.ioSeenAt + 1 == generation_ && elapsed > 0.001) {
                // A counter that went down gives no rate this time, but still becomes the new
                // base. For example, 10,000,000 more bytes over 2 s gives 5,000,000 B/s.
                if (usage->diskBytesRead >= b.diskRead)
                    row.diskReadBytesPerSecond = static_cast<double>(usage->diskBytesRead - b.diskRead) / elapsed;
                if (usage->diskBytesWritten >= b.diskWrite)
                    row.diskWriteBytesPerSecond =
                        static_cast<double>(usage->diskBytesWritten - b.diskWrite) / elapsed;
            }
            b.diskRead = usage->diskBytesRead;
            b.diskWrite = usage->diskBytesWritten;
            b.hasIO = true;
            b.ioSeenAt = generation_;
        }
    } else {
        row.memoryBytes = all->task.residentSize;
    }

    // A start time of zero seconds is treated as unknown.
    if (all->bsd.startSeconds != 0) {
        row.startTime = Date(std::chrono::duration_cast<Date::duration>(
            std::chrono::seconds(all->bsd.startSeconds) + std::chrono::microseconds(all->bsd.startMicroseconds)));
    }
    row.userName = userName(all->bsd.uid);
    row.isAppleSignedSystem = row.executablePath && isSystemPath(*row.executablePath);
    return row;
}

MetricState<ProcessSnapshot> ProcessCollector::collect(const SampleContext& context) {
    // A timebase that could not be read makes every collection try again.
    if (tickSeconds_ == 0) start();

    // The total always comes from the full listing, even when only the caller's own processes are
    // read.
    const auto total = listPIDs(pidBuffer_, ProcessTable::allPIDs, 0);
    if (!total) return MetricFailure::failed(listingFailure(errno));

    // Only root may read every process; others read their own.
    const uint32_t uid = table_->effectiveUserID();
    const std::vector<int32_t>* listed = &pidBuffer_;
    int64_t count = *total;
    if (uid != 0) {
        const auto own = listPIDs(ownPIDBuffer_, ProcessTable::uidOnly, uid);
        if (!own) return MetricFailure::failed(listingFailure(errno));
        listed = &ownPIDBuffer_;
        count = *own;
    }

    const double elapsed = context.elapsed;
    // !(elapsed > 0.001) is also true for NaN. Pending samples still refresh baselines, so the
    // next call has something to compare against.
    const bool pending = context.isFirstSample || context.didWakeFromSleep || !(elapsed > 0.001);
    // After sleep, old CPU and disk bases are dropped, so time across the sleep is not counted.
    if (context.didWakeFromSleep) baselines_.clear();

    ++generation_;
    info_->beginCollection();
    candidates_.clear();
    size_t seen = 0;
    int64_t threads = 0;
    for (int64_t i = 0; i < count; ++i) {
        const int32_t pid = (*listed)[static_cast<size_t>(i)];
        // PID 0 and negative entries are skipped.
        if (pid < 1) continue;
        const auto task = info_->taskInfo(pid);
        if (!task) continue;
        ++seen;
        threads += task->threadCount;
        // For example, with 1 ns ticks, 500,000,000 more ticks over 1 s gives 50%.
        const uint64_t cpuTime = task->totalUser + task->totalSystem;

        double cpuPercent = 0;
        // A newly seen PID starts from a zero baseline and shows 0% this time.
        const auto [it, added] = baselines_.try_emplace(pid);
        Baseline& b = it->second;
        // Less time than before: the PID now belongs to a new process.
        if (!added && !pending && cpuTime >= b.cpuTime)
            cpuPercent = tickSeconds_ * static_cast<double>(cpuTime - b.cpuTime) / elapsed * 100;
        // The disk counters stay with the PID.
        b.cpuTime = cpuTime;
        b.seenAt = generation_;
        candidates_.push_back(Candidate{pid, cpuPercent, task->residentSize});
    }

    // Processes that ended, or could not be read, lose their baseline.
    if (seen < baselines_.size()) std::erase_if(baselines_, [this](const auto& entry) {
        return entry.second.seenAt != generation_;
    });

    if (pending) return MetricState<ProcessSnapshot>::pending();

    // The stable sort keeps listing order among equal CPU values.
    auto byCPU = [](const auto& a, const auto& b) { return a.cpuPercent > b.cpuPercent; };
    std::stable_sort(candidates_.begin(), candidates_.end(), byCPU);

    ProcessSnapshot snapshot;
    const size_t top = std::min(candidates_.size(), cpuRows);
    snapshot.processes.reserve(top + memoryRows);
    for (size_t i = 0; i < top; ++i) {
        if (auto row = buildRow(candidates_[i], elapsed)) snapshot.processes.push_back(std::move(*row));
    }
    // Candidates past cpuRows are ranked by resident size. The first memoryCandidates of them are
    // built, re-ranked by the footprint the rows carry, cut to memoryRows, and then ordered by
    // CPU.
    if (candidates_.size() > cpuRows) {
        const auto rest = candidates_.begin() + static_cast<std::ptrdiff_t>(cpuRows);
        std::stable_sort(rest, candidates_.end(),
                         [](const Candidate& a, const Candidate& b) { return a.residentBytes > b.residentBytes; });
        const size_t looked = std::min(candidates_.size(), cpuRows + memoryCandidates) - cpuRows;
        std::vector<ProcessRow> heavy;
        heavy.reserve(looked);
        for (size_t i = 0; i < looked; ++i) {
            if (auto row = buildRow(rest[static_cast<std::ptrdiff_t>(i)], elapsed)) heavy.push_back(std::move(*row));
        }
        std::stable_sort(heavy.begin(), heavy.end(),
                         [](const ProcessRow& a, const ProcessRow& b) { return a.memoryBytes > b.memoryBytes; });
        if (heavy.size() > memoryRows) heavy.resize(memoryRows);
        std::stable_sort(heavy.begin(), heavy.end(), byCPU);
        std::move(heavy.begin(), heavy.end(), std::back_inserter(snapshot.processes));
    }

    // Counts every listed PID, including processes that were not read.
    snapshot.totalProcessCount = *total;
    // Falls back to summing the thread counts of the tasks read this round.
    snapshot.totalThreadCount = liveThreadCount().value_or(threads);
    return snapshot;
}

}  // namespace corvane
