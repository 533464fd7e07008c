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

    // MemFree is in every kernel's meminfo; without it the file is not one.
    const auto memFree = ProcFields::memInfoBytes(meminfo_, "MemFree");
    if (!memFree) return std::nullopt;
    auto bytes = [&](std::string_view name) { return ProcFields::memInfoBytes(meminfo_, name).value_or(0); };
    auto counter = [&](std::string_view name) { return ProcFields::value(vmstat_, name).value_or(0); };

    const uint64_t shmem = bytes("Shmem");
    const uint64_t cache = bytes("Buffers") + bytes("Cached") + bytes("SReclaimable");

    VMStatistics64 s;
    s.freeCount = *memFree / page;
    s.wireCount = (bytes("Unevictable") + bytes("SUnreclaim") + bytes("KernelStack") + bytes("PageTables")) / page;
    s.internalPageCount = (bytes("AnonPages") + shmem) / page;
    // Shared memory is counted in Cached as well; it belongs to the processes.
    s.externalPageCount = (cache - std::min(shmem, cache)) / page;
    s.compressorPageCount = (bytes("Zswap") + zramBytes()) / page;
    s.purgeableCount = 0;
    s.speculativeCount = 0;
    s.pageins = counter("pgmajfault");
    s.pageouts = counter("pgpgout") * 1024 / page;  // pgpgout counts KiB
    s.swapins = counter("pswpin");
    s.swapouts = counter("pswpout");
    s.compressions = counter("zswpout");
    s.decompressions = counter("zswpin");
    return s;
}

}  // namespace corvane
