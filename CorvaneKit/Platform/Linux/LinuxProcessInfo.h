#pragma once

#include <string>
#include <string_view>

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
class LinuxProcessInfo final : public ProcessInfo {
public:
    // Clock ticks per second and the page size are the machine's unless a test
    // gives its own for a fixture tree.
    explicit LinuxProcessInfo(FileTree tree = FileTree(), uint64_t clockTicksPerSecond = systemClockTicks(),
                              uint64_t pageSize = systemPageSize());
    ~LinuxProcessInfo() override;
    LinuxProcessInfo(const LinuxProcessInfo&) = delete;
    LinuxProcessInfo& operator=(const LinuxProcessInfo&) = delete;

    std::optional<Timebase> timebase() override;
    std::optional<TaskInfo> taskInfo(int32_t pid) override;
    std::optional<TaskAllInfo> taskAllInfo(int32_t pid) override;
    std::optional<ResourceUsage> resourceUsage(int32_t pid) override;
    std::optional<std::string> path(int32_t pid) override;

    static uint64_t systemClockTicks();
    static uint64_t systemPageSize();

private:
    struct Stat;
    std::optional<Stat> readStat(int32_t pid);
    std::optional<uint64_t> bootTime();
    uint64_t nanoseconds(uint64_t ticks) const;
    bool readProcessFile(int32_t pid, std::string_view file, std::string& buffer);
    std::optional<std::string> readExecutableLink(int32_t pid);
    const char* relativePath(int32_t pid, std::string_view file);
    void forgetRowReads();

    FileTree tree_;
    uint64_t ticksPerSecond_;
    uint64_t pageSize_;
    std::optional<uint64_t> bootTime_;  // btime, read once
    std::string buffer_;                // one file at a time, kept between calls
    std::string pathBuffer_;            // the path of a file under a /proc that is not procfs
    char relative_[64] = {};            // "<pid>/<file>"
    int procDirectory_ = -1;            // /proc kept open when it is procfs: files are opened relative to it
    bool procDirectoryTried_ = false;

    // A row's reads ask for a process's status and executable twice in a row
    // (who it is, then its usage and path); the second ask takes the text the
    // first one read moments before. Any other call forgets them.
    int32_t statusPID_ = 0;
    std::string status_;
    int32_t executablePID_ = 0;
    std::optional<std::string> executable_;
};

}  // namespace corvane
