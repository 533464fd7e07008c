#include "CorvaneKit/Platform/Linux/LinuxHostStatistics.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "CorvaneKit/Platform/Linux/ProcFields.h"

namespace corvane {

LinuxHostStatistics::LinuxHostStatistics(FileTree tree, std::optional<uint64_t> pageSize)
    : tree_(std::move(tree)),
      pageSize_(pageSize),
      meminfoFile_(tree_, "/proc/meminfo", KernelFile::Text::whole),
      vmstatFile_(tree_, "/proc/vmstat"),
      blockDirectory_(tree_, "/sys/block") {}

std::optional<uint64_t> LinuxHostStatistics::systemPageSize() {
    const long size = ::sysconf(_SC_PAGESIZE);
    if (size <= 0) return std::nullopt;
    return static_cast<uint64_t>(size);
}

std::optional<uint64_t> LinuxHostStatistics::pageSize() {
    if (!pageSize_ || *pageSize_ == 0) return std::nullopt;
    return pageSize_;
}

// Bytes of memory the zram devices take (mem_used_total, the third column of
// mm_stat). Devices without statistics count as 0.
uint64_t LinuxHostStatistics::zramBytes() {
    uint64_t total = 0;
    blockDirectory_.list(blockNames_);
    // Devices that went away let go of their files.
    std::erase_if(zramStats_, [&](const auto& entry) {
        return !std::binary_search(blockNames_.begin(), blockNames_.end(), entry.first);
    });
    for (const auto& name : blockNames_) {
        if (name.rfind("zram", 0) != 0) continue;
        auto stats = zramStats_.find(name);
        if (stats == zramStats_.end())
            stats = zramStats_.emplace(name, KernelFile(tree_, "/sys/block/" + name + "/mm_stat", KernelFile::Text::whole)).first;
        if (!stats->second.readInto(scratch_)) continue;
        std::string_view rest = scratch_;
        for (int column = 0; column < 3; ++column) {
            const size_t first = rest.find_first_not_of(" \t\n");
            if (first == std::string_view::npos) break;
            rest.remove_prefix(first);
            const size_t last = std::min(rest.find_first_of(" \t\n"), rest.size());
            if (column == 2) {
                uint64_t used = 0;
                if (std::from_chars(rest.data(), rest.data() + last, used).ec == std::errc()) total += used;
            }
            rest.remove_prefix(last);
        }
    }
    return total;
}

std::optional<VMStatistics64> LinuxHostStatistics::vmStatistics64() {
    const auto size = pageSize();
    if (!size) return std::nullopt;
    if (!meminfoFile_.readInto(meminfo_)) return std::nullopt;
    if (!vmstatFile_.readInto(vmstat_)) return std::nullopt;
    const uint64_t page = *size;

    // Each of these is in every kernel's files: one missing (a file cut short, a
    // line without its unit) makes the reading a failure, never a reading of 0.
    struct MemInfo {
        uint64_t memFree, buffers, cached, sReclaimable, sUnreclaim, anonPages, shmem, unevictable, kernelStack,
            pageTables;
    };
    const auto required = [&](std::string_view name, uint64_t& into) {
        const auto value = ProcFields::memInfoBytes(meminfo_, name);
        if (value) into = *value;
        return value.has_value();
    };
    MemInfo m{};
    if (!required("MemFree", m.memFree) || !required("Buffers", m.buffers) || !required("Cached", m.cached) ||
        !required("SReclaimable", m.sReclaimable) || !required("SUnreclaim", m.sUnreclaim) ||
        !required("AnonPages", m.anonPages) || !required("Shmem", m.shmem) ||
        !required("Unevictable", m.unevictable) || !required("KernelStack", m.kernelStack) ||
        !required("PageTables", m.pageTables))
        return std::nullopt;
    const auto majorFaults = ProcFields::value(vmstat_, "pgmajfault");
    const auto swapIns = ProcFields::value(vmstat_, "pswpin");
    const auto swapOuts = ProcFields::value(vmstat_, "pswpout");
    if (!majorFaults || !swapIns || !swapOuts) return std::nullopt;
    // Zswap exists only in kernels built with it; without it nothing is compressed.
    const uint64_t zswap = ProcFields::memInfoBytes(meminfo_, "Zswap").value_or(0);
    auto counter = [&](std::string_view name) { return ProcFields::value(vmstat_, name).value_or(0); };

    const uint64_t cache = m.buffers + m.cached + m.sReclaimable;

    VMStatistics64 s;
    s.freeCount = m.memFree / page;
    s.wireCount = (m.unevictable + m.sUnreclaim + m.kernelStack + m.pageTables) / page;
    s.internalPageCount = (m.anonPages + m.shmem) / page;
    // Shared memory is counted in Cached as well; it belongs to the processes.
    s.externalPageCount = (cache - std::min(m.shmem, cache)) / page;
    s.compressorPageCount = (zswap + zramBytes()) / page;
    s.purgeableCount = 0;
    s.speculativeCount = 0;
    // A page-in is a page read back because it was needed: a major fault. A
    // page-out is a page written out to free memory, which reclaim counts in
    // nr_vmscan_write; pgpgout would count every block written, memory
    // pressure or not.
    s.pageins = *majorFaults;
    s.pageouts = ProcFields::value(vmstat_, "nr_vmscan_write");
    s.swapins = *swapIns;
    s.swapouts = *swapOuts;
    s.compressions = counter("zswpout");
    s.decompressions = counter("zswpin");
    return s;
}

}  // namespace corvane
