#pragma once

#include <memory>
#include <string>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/ProcessTable.h"

namespace corvane {

// The process table from procfs: the PIDs are the numeric directories of /proc
// (a process's user is its directory's owner), a thread count is the "Threads:"
// line of /proc/<pid>/status, and the one zone known, "threads", counts the
// kernel's scheduling entities (the total after the slash in /proc/loadavg),
// which is one per thread.
//
// Listing /proc costs a lookup of every process's directory in the kernel, and
// the processor and process collectors both list it in the same pass. So the
// tables over this machine's /proc share one listing: a table is handed a
// listing that another table took less than a quarter of a second before, as
// long as it was not handed that same listing already: no table sees one
// listing twice, so each pass of a table's own reads /proc afresh or takes a
// listing of the same moment. The listing by user filters that listing by the
// owner of each PID's directory.
// Tables over other trees (fixtures) list afresh every time.
class LinuxProcessTable final : public ProcessTable {
public:
    static constexpr double listingLifetime = 0.25;  // seconds

    explicit LinuxProcessTable(FileTree tree = FileTree());
    ~LinuxProcessTable() override;
    LinuxProcessTable(const LinuxProcessTable&) = delete;
    LinuxProcessTable& operator=(const LinuxProcessTable&) = delete;

    int listPIDs(uint32_t filter, uint32_t argument, int32_t* buffer, int bufferBytes) override;
    std::optional<int64_t> threadCount(int32_t pid) override;
    std::optional<int64_t> zoneCount(std::string_view zoneName) override;
    uint32_t effectiveUserID() const override;

    // One listing of a /proc (private to the source file).
    struct Listing;

private:
    FileTree tree_;
    std::string readBuffer_;  // kept between calls: one process's status at a time
    KernelFile loadavg_;
    std::shared_ptr<Listing> listing_;
    uint64_t handedAll_ = 0;  // the serial of the listing last handed whole to each filter
    uint64_t handedOwn_ = 0;
};

}  // namespace corvane
