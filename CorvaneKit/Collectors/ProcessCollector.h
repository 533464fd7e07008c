#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Model/ProcessSnapshot.h"
#include "CorvaneKit/Platform/ProcessInfo.h"
#include "CorvaneKit/Platform/ProcessTable.h"
#include "CorvaneKit/Platform/UserAccounts.h"

namespace corvane {

// The busiest processes: the top 50 by processor share since the previous
// collection, then up to 10 of the memory-heavy ones among the rest, with the
// process and thread totals. Shares need a previous sighting of each process,
// so a first collection (and the first after a wake) is pending.
class ProcessCollector final : public MetricSource<ProcessSnapshot> {
public:
    static constexpr size_t cpuRows = 50;             // rows ranked by processor share
    static constexpr size_t memoryCandidates = 20;    // of the rest, the largest resident sizes looked at
    static constexpr size_t memoryRows = 10;          // of those, the largest footprints kept

    // Reads the running system.
    ProcessCollector();
    ProcessCollector(std::unique_ptr<ProcessTable> table, std::unique_ptr<ProcessInfo> info,
                     std::unique_ptr<UserAccounts> accounts);
    ProcessCollector(const ProcessCollector&) = delete;
    ProcessCollector& operator=(const ProcessCollector&) = delete;

    CollectorID identifier() const override { return CollectorID::processes; }
    double preferredInterval() const override { return 2.0; }

    void start() override;
    void stop() override;
    MetricState<ProcessSnapshot> collect(const SampleContext& context) override;

    // Whether an executable lies in one of the system's own locations (a plain
    // prefix test; no signature is examined).
    static bool isSystemPath(std::string_view path);

private:
    struct Candidate {
        int32_t pid = 0;
        double cpuPercent = 0;  // of one processor
        uint64_t residentBytes = 0;
    };
    struct Baseline {
        uint64_t cpuTime = 0;  // user + system, in timebase ticks
        uint64_t diskRead = 0;
        uint64_t diskWrite = 0;
        bool hasIO = false;    // the disk counters hold a reading
        uint64_t ioSeenAt = 0; // generation of the collection that took the disk counters
        uint64_t seenAt = 0;   // generation of the last collection that read the process
    };

    std::optional<int64_t> listPIDs(std::vector<int32_t>& buffer, uint32_t filter, uint32_t argument);
    std::optional<ProcessRow> buildRow(const Candidate& candidate, double elapsed);
    std::optional<int64_t> liveThreadCount();
    std::optional<std::string> userName(uint32_t uid);

    std::unique_ptr<ProcessTable> table_;
    std::unique_ptr<ProcessInfo> info_;
    std::unique_ptr<UserAccounts> accounts_;
    std::map<int32_t, Baseline> baselines_;
    uint64_t generation_ = 0;
    std::map<uint32_t, std::string> userNames_;
    double tickSeconds_ = 0;  // seconds per timebase tick; 0 until the timebase was read
    std::vector<int32_t> pidBuffer_;
    std::vector<int32_t> ownPIDBuffer_;
    std::vector<Candidate> candidates_;
    bool threadZoneReadable_ = true;
};

}  // namespace corvane
