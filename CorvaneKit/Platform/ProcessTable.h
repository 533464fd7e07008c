#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// The kernel's table of processes: listing PIDs (what proc_listpids answers
// elsewhere), the thread count of one process (pti_threadnum of the task
// information of proc_pidinfo) and the element count of a kernel zone (the
// zone statistics; "threads" is the system-wide number of threads).
//
// The calls keep the shape of the kernel calls they stand in for, so that the
// callers own their buffers, their growth and their failure texts.
class ProcessTable {
public:
    // Listing filters.
    static constexpr uint32_t allPIDs = 1;  // every process; the argument is ignored
    static constexpr uint32_t uidOnly = 4;  // processes whose user id is the argument

    virtual ~ProcessTable() = default;

    // Writes the PIDs that pass the filter into `buffer`, which has room for
    // `bufferBytes` / 4 entries, and returns the number of bytes written (4 per
    // PID). When there are more processes than room, the buffer comes back
    // exactly full and the list is cut short: ask again with a larger buffer.
    // A result below 1 is a failure, with errno telling why.
    virtual int listPIDs(uint32_t filter, uint32_t argument, int32_t* buffer, int bufferBytes) = 0;

    // The number of threads of one process; absent when the process cannot be
    // read (it ended, or access is denied).
    virtual std::optional<int64_t> threadCount(int32_t pid) = 0;

    // The element count of the first kernel zone named exactly `zoneName`;
    // absent when the zones cannot be read or none has that name.
    virtual std::optional<int64_t> zoneCount(std::string_view zoneName) = 0;

    // The effective user id of this process (geteuid): whose processes are "own".
    virtual uint32_t effectiveUserID() const = 0;
};

}  // namespace corvane
