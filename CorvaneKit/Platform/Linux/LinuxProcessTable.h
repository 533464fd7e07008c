#pragma once

#include <string>

#include <dirent.h>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/ProcessTable.h"

namespace corvane {

// The process table from procfs: the PIDs are the numeric directories of /proc
// (a process's user is its directory's owner), a thread count is the "Threads:"
// line of /proc/<pid>/status, and the one zone known, "threads", counts the
// kernel's scheduling entities (the total after the slash in /proc/loadavg),
// which is one per thread.
class LinuxProcessTable final : public ProcessTable {
public:
    explicit LinuxProcessTable(FileTree tree = FileTree());
    ~LinuxProcessTable() override;
    LinuxProcessTable(const LinuxProcessTable&) = delete;
    LinuxProcessTable& operator=(const LinuxProcessTable&) = delete;

    int listPIDs(uint32_t filter, uint32_t argument, int32_t* buffer, int bufferBytes) override;
    std::optional<int64_t> threadCount(int32_t pid) override;
    std::optional<int64_t> zoneCount(std::string_view zoneName) override;
    uint32_t effectiveUserID() const override;

private:
    FileTree tree_;
    std::string readBuffer_;  // kept between calls: one process's status at a time
    KernelFile loadavg_;
    DIR* proc_ = nullptr;     // /proc kept open between listings when it is procfs
};

}  // namespace corvane
