#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// The clock of process times: numerator / denominator nanoseconds per tick.
struct Timebase {
    uint32_t numerator = 0;
    uint32_t denominator = 0;

    bool operator==(const Timebase&) const = default;
};

// The small, cheap record of one process: memory, processor time, threads.
struct TaskInfo {
    uint64_t residentSize = 0;  // bytes in physical memory
    uint64_t totalUser = 0;     // processor time in user mode, in timebase ticks
    uint64_t totalSystem = 0;   // processor time in the kernel, in timebase ticks
    int32_t threadCount = 0;

    bool operator==(const TaskInfo&) const = default;
};

// Who a process is. The names are raw bytes as the kernel keeps them: not
// necessarily UTF-8, and possibly padded with NULs.
struct BSDInfo {
    int32_t parentPID = 0;
    uint32_t uid = 0;                // effective user id
    std::string comm;                // short command name
    std::string name;                // longer name; empty when there is none
    uint64_t startSeconds = 0;       // start time since 1970; 0 when unknown
    uint64_t startMicroseconds = 0;

    bool operator==(const BSDInfo&) const = default;
};

// The expensive, combined record: who the process is and its task record.
struct TaskAllInfo {
    BSDInfo bsd;
    TaskInfo task;

    bool operator==(const TaskAllInfo&) const = default;
};

// Resource usage of one process.
struct ResourceUsage {
    uint64_t physFootprint = 0;     // bytes of memory the process is accountable for
    uint64_t diskBytesRead = 0;     // cumulative bytes read from storage
    uint64_t diskBytesWritten = 0;  // cumulative bytes written to storage

    bool operator==(const ResourceUsage&) const = default;
};

// Per-process information (proc_pidinfo, proc_pid_rusage and proc_pidpath
// elsewhere). Every read is of one moment and fails on its own: a process may
// end between two calls, and some reads are denied for other users' processes.
class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;
    // Called once at the start of every collection, before its reads. A
    // backend may hand out again what it read of a process earlier in the same
    // collection, and may let go of what it keeps for processes that the
    // collection before did not read (they ended, or are no longer listed).
    virtual void beginCollection() {}
    // Lets go of everything kept between collections; called when sampling stops.
    virtual void releaseKept() {}
    virtual std::optional<Timebase> timebase() = 0;
    virtual std::optional<TaskInfo> taskInfo(int32_t pid) = 0;
    virtual std::optional<TaskAllInfo> taskAllInfo(int32_t pid) = 0;
    virtual std::optional<ResourceUsage> resourceUsage(int32_t pid) = 0;
    // The executable's path; absent when it cannot be read.
    virtual std::optional<std::string> path(int32_t pid) = 0;
};

}  // namespace corvane
