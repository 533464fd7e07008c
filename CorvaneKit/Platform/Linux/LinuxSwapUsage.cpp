/*
 * Reports swap space from SwapTotal and SwapFree in /proc/meminfo, rereading the file into a
 * reused buffer on each call. A failed read or a missing field gives no record.
 */
#include "CorvaneKit/Platform/Linux/LinuxSwapUsage.h"

#include <algorithm>

#include "CorvaneKit/Platform/Linux/ProcFields.h"

namespace corvane {

LinuxSwapUsage::LinuxSwapUsage(FileTree tree) : tree_(std::move(tree)), meminfoFile_(tree_, "/proc/meminfo", KernelFile::Text::whole) {}

std::optional<SwapUsageRecord> LinuxSwapUsage::read() {
    if (!meminfoFile_.readInto(meminfo_)) return std::nullopt;
    const auto total = ProcFields::memInfoBytes(meminfo_, "SwapTotal");
    const auto free = ProcFields::memInfoBytes(meminfo_, "SwapFree");
    if (!total || !free) return std::nullopt;
    // Free is clamped to total so that used cannot wrap: free 5 GiB with total 4 GiB gives 4
    // available and 0 used.
    const uint64_t available = std::min(*free, *total);
    return SwapUsageRecord{.total = *total, .available = available, .used = *total - available};
}

}  // namespace corvane
