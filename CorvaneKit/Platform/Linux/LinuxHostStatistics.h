#pragma once

#include <string>

#include <map>
#include <vector>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/HostStatistics.h"

namespace corvane {

// Memory statistics from /proc/meminfo and /proc/vmstat, in pages:
// - internal (anonymous) = AnonPages + Shmem
// - external (file cache) = Buffers + Cached − Shmem + SReclaimable
// - wired = Unevictable + SUnreclaim + KernelStack + PageTables
// - compressed = the zswap pool plus the memory every zram device uses
// - free = MemFree; purgeable and speculative pages do not exist here (0)
// - page-ins = major faults, page-outs = nr_vmscan_write (pages reclaim wrote
//   out; absent where the kernel lacks it), swap-ins/outs = pswpin/pswpout,
//   compressions/decompressions = zswpout/zswpin.
// A file that lacks a figure every kernel gives makes the reading fail.
class LinuxHostStatistics final : public HostStatistics {
public:
    // `pageSize` is the machine's unless a test gives its own (fixture trees
    // carry no page size); absent or 0 makes both reads fail.
    explicit LinuxHostStatistics(FileTree tree = FileTree(), std::optional<uint64_t> pageSize = systemPageSize());

    std::optional<uint64_t> pageSize() override;
    std::optional<VMStatistics64> vmStatistics64() override;

    static std::optional<uint64_t> systemPageSize();

private:
    uint64_t zramBytes();

    FileTree tree_;
    std::optional<uint64_t> pageSize_;
    std::string meminfo_;  // read buffers kept between samples
    std::string vmstat_;
    std::string scratch_;
    KernelFile meminfoFile_;
    KernelFile vmstatFile_;
    KernelDirectory blockDirectory_;
    std::vector<std::string> blockNames_;
    std::map<std::string, KernelFile, std::less<>> zramStats_;  // mm_stat of each zram device seen
};

}  // namespace corvane
