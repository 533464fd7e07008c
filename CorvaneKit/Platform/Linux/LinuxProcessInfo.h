#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/ProcessInfo.h"

namespace corvane {

// Per-process information from procfs. Process times are given in nanoseconds
// (a timebase of 1/1):
// - task: /proc/<pid>/stat (utime, stime, num_threads, rss);
// - who: the same stat (parent, command name, start time after btime of
//   /proc/stat), the effective user of /proc/<pid>/status and, as the longer
//   name, the file name of the executable /proc/<pid>/exe;
// - usage: the storage bytes of /proc/<pid>/io (readable only for one's own
//   processes unless root) and, as the footprint, the anonymous memory
//   RssAnon plus what is swapped out, VmSwap, of /proc/<pid>/status;
// - path: the target of /proc/<pid>/exe.
//
// What it reads once per process (when /proc is procfs):
// - every process's stat descriptor stays open between collections and is
//   reread from its start; status and io stay open while the process is among
//   the rows. A descriptor of a process that ended fails its read (the kernel
//   refuses it even after the PID was reused), and the file is then opened
//   again by its path. At most descriptorBudget() are kept; past that, or when
//   the process runs out of descriptors, files are opened for each read.
// - within one collection (see beginCollection) the combined record reuses the
//   stat that the scan read moments before.
// - a process's status is read again when its stat reads otherwise than at the
//   last status read (the footprint it gives changes only with something the
//   stat shows too: processor time, faults, resident size), and after 10
//   collections in any case (the user can change without any of that).
// - the executable's path is kept for the process that started at the same
//   moment under the same PID, as long as its code and stack addresses and
//   command name (which an exec replaces) are unchanged, and is read again
//   after 30 collections in any case (the file may have been renamed or
//   replaced). Kernel threads (the PF_KTHREAD flag of stat) have no executable
//   and no memory of their own, so no link and no memory lines are read for
//   them, and their user, which never changes, is read once.
// Files of other trees (fixture trees in tests) are opened afresh for every
// read, as they may be replaced between two.
class LinuxProcessInfo final : public ProcessInfo {
public:
    // Clock ticks per second and the page size are the machine's unless a test
    // gives its own for a fixture tree.
    explicit LinuxProcessInfo(FileTree tree = FileTree(), uint64_t clockTicksPerSecond = systemClockTicks(),
                              uint64_t pageSize = systemPageSize());
    ~LinuxProcessInfo() override;
    LinuxProcessInfo(const LinuxProcessInfo&) = delete;
    LinuxProcessInfo& operator=(const LinuxProcessInfo&) = delete;

    void beginCollection() override;
    void releaseKept() override;
    std::optional<Timebase> timebase() override;
    std::optional<TaskInfo> taskInfo(int32_t pid) override;
    std::optional<TaskAllInfo> taskAllInfo(int32_t pid) override;
    std::optional<ResourceUsage> resourceUsage(int32_t pid) override;
    std::optional<std::string> path(int32_t pid) override;

    static uint64_t systemClockTicks();
    static uint64_t systemPageSize();

    // How many per-process descriptors may stay open: half of what the
    // process may open beyond a reserve of 256, from its soft limit.
    static size_t defaultDescriptorBudget();
    size_t descriptorBudget() const { return budget_; }
    void setDescriptorBudget(size_t budget);
    size_t keptDescriptors() const { return kept_; }
    // How many executable links and status files were read; for tests of what is kept.
    uint64_t executableReads() const { return executableReads_; }
    uint64_t statusReads() const { return statusReads_; }

private:
    struct Stat;
    struct Process;
    // What a row takes from a process's status.
    struct StatusFacts {
        std::size_t statText = 0;  // the hash of the stat's text when the status was read
        uint64_t readAt = 0;       // the collection that read it
        uint32_t uid = 0;          // effective
        uint64_t footprint = 0;    // RssAnon + VmSwap, bytes
    };
    std::optional<Stat> readStat(int32_t pid);
    std::optional<Stat> parseStat(std::string_view text) const;
    std::optional<uint64_t> bootTime();
    uint64_t nanoseconds(uint64_t ticks) const;
    bool readProcessFile(int32_t pid, std::string_view file, std::string& buffer);
    bool readKept(int32_t pid, int& fd, std::string_view file, std::string& buffer);
    bool rereadKept(int fd, std::string& buffer);
    std::optional<StatusFacts> statusFacts(int32_t pid, Process* process);
    std::optional<std::string> readExecutableLink(int32_t pid);
    const char* relativePath(int32_t pid, std::string_view file);
    void forgetRowReads();
    void closeDescriptor(int& fd);
    void closeAll(Process& process);
    void releaseKeptDescriptors();
    bool keepsDescriptors();

    FileTree tree_;
    uint64_t ticksPerSecond_;
    uint64_t pageSize_;
    std::optional<uint64_t> bootTime_;  // btime, read once
    std::string buffer_;                // one file at a time, kept between calls
    std::string pathBuffer_;            // the path of a file under a /proc that is not procfs
    char relative_[64] = {};            // "<pid>/<file>"
    char readRoom_[4096];               // one read of a kept file
    int procDirectory_ = -1;            // /proc kept open when it is procfs: files are opened relative to it
    bool procDirectoryTried_ = false;

    std::unordered_map<int32_t, Process> processes_;
    uint64_t collection_ = 0;  // counts beginCollection calls; 0: reads outside any collection
    size_t budget_;
    size_t kept_ = 0;
    uint64_t executableReads_ = 0;
    uint64_t statusReads_ = 0;

    // A row's reads ask for a process's status and executable twice in a row
    // (who it is, then its usage and path); the second ask takes the facts the
    // first one found moments before. Any other call forgets them.
    int32_t statusPID_ = 0;
    StatusFacts rowFacts_;  // of statusPID_
    std::string status_;    // the last status read
    int32_t executablePID_ = 0;
    std::optional<std::string> executable_;
};

}  // namespace corvane
