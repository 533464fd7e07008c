#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

// The host's virtual-memory statistics, in pages of the host's page size. Counts
// describe the present; the six event counters only ever grow.
struct VMStatistics64 {
    uint64_t freeCount = 0;             // pages nobody uses
    uint64_t wireCount = 0;             // pages that can never be reclaimed
    uint64_t pageins = 0;               // pages read back in from storage
    std::optional<uint64_t> pageouts = 0;  // pages written out to free memory; absent when not counted
    uint64_t purgeableCount = 0;        // pages their owner allowed the system to drop
    uint64_t speculativeCount = 0;      // free pages holding read-ahead data
    uint64_t decompressions = 0;        // pages taken out of the compressed store
    uint64_t compressions = 0;          // pages put into the compressed store
    uint64_t swapins = 0;               // pages read back from swap
    uint64_t swapouts = 0;              // pages written to swap
    uint64_t compressorPageCount = 0;   // pages the compressed store occupies
    uint64_t externalPageCount = 0;     // file-backed pages (reclaimable cache)
    uint64_t internalPageCount = 0;     // anonymous pages of processes

    bool operator==(const VMStatistics64&) const = default;
};

// The host's memory statistics and its page size. Either read can fail; the
// caller words the failure.
class HostStatistics {
public:
    virtual ~HostStatistics() = default;
    // Bytes per page; absent when it cannot be learnt.
    virtual std::optional<uint64_t> pageSize() = 0;
    // A fresh reading; absent when the statistics cannot be read.
    virtual std::optional<VMStatistics64> vmStatistics64() = 0;
};

}  // namespace corvane
