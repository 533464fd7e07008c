/*
 * Turns /proc/stat into tick counters per processor, one row for each processor in sysfs's present
 * list, or for each processor line of /proc/stat when that list is unreadable or empty. Counters
 * are stored by processor number in lastKnown_ across reads. So a present processor with no stat
 * line this time (offline) repeats its last counters. The returned Reading points into counters_,
 * which the next read() rebuilds.
 */
#include "CorvaneKit/Platform/Linux/LinuxProcessorTicks.h"

#include <algorithm>
#include <charconv>

#include "CorvaneKit/Platform/KernelResult.h"
#include "CorvaneKit/Platform/Linux/CPUList.h"

namespace corvane {

namespace {

// Bounds the processor number so that a malformed line cannot make lastKnown_, which is indexed by
// processor number, grow without limit.
constexpr int kMaxProcessorNumber = 1 << 16;

struct StatLine {
    int processor = -1;
    // Four states: user; system with irq, softirq and steal; idle with iowait; nice. Each sum is
    // truncated to 32 bits.
    uint32_t counters[4] = {0, 0, 0, 0};
};

// Parses "cpuN user nice system idle iowait irq softirq steal …"; the aggregate
// "cpu" line and anything malformed give no processor.
StatLine parseStatLine(std::string_view line) {
    StatLine parsed;
    if (line.size() < 4 || line.substr(0, 3) != "cpu" || line[3] < '0' || line[3] > '9') return parsed;
    const char* at = line.data() + 3;
    const char* end = line.data() + line.size();
    int processor = 0;
    auto [afterNumber, ec] = std::from_chars(at, end, processor);
    // A space must follow the number, so a line like "cpu3x 1 2 3" gives no processor.
    if (ec != std::errc() || processor > kMaxProcessorNumber || afterNumber == end || *afterNumber != ' ') return parsed;
    at = afterNumber;
    uint64_t fields[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // older kernels give fewer columns
    int count = 0;
    // Columns past the eighth are ignored, and any that older kernels leave out count as zero.
    while (count < 8) {
        while (at != end && *at == ' ') ++at;
        if (at == end) break;
        auto [next, fieldError] = std::from_chars(at, end, fields[count]);
        if (fieldError != std::errc()) return parsed;
        at = next;
        ++count;
    }
    // With fewer than four columns there is no idle count, so the line gives no processor.
    if (count < 4) return parsed;
    const uint64_t user = fields[0], nice = fields[1], system = fields[2], idle = fields[3];
    const uint64_t iowait = fields[4], irq = fields[5], softirq = fields[6], steal = fields[7];
    parsed.processor = processor;
    parsed.counters[0] = static_cast<uint32_t>(user);
    parsed.counters[1] = static_cast<uint32_t>(system + irq + softirq + steal);
    parsed.counters[2] = static_cast<uint32_t>(idle + iowait);
    parsed.counters[3] = static_cast<uint32_t>(nice);
    return parsed;
}

template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        visit(text.substr(at, end - at));
        at = end + 1;
    }
}

}  // namespace

LinuxProcessorTicks::LinuxProcessorTicks(FileTree tree)
    : tree_(std::move(tree)),
      statFile_(tree_, "/proc/stat", KernelFile::Text::whole),
      presentFile_(tree_, "/sys/devices/system/cpu/present", KernelFile::Text::whole) {}

ProcessorTicks::Reading LinuxProcessorTicks::read() {
    if (!statFile_.readInto(statText_)) return Reading{KernelResult::failure, 0, nullptr, 0};

    // Rows: the present processors, or the online ones when sysfs cannot tell.
    processors_.clear();
    // If the present list fails to parse, processors_ stays empty and the rows come from the stat
    // lines.
    if (presentFile_.readInto(listText_)) {
        if (auto present = parseCPUList(textOf(listText_))) processors_ = std::move(*present);
    }
    const bool fromStat = processors_.empty();

    forEachLine(textOf(statText_), [&](std::string_view line) {
        const StatLine parsed = parseStatLine(line);
        if (parsed.processor < 0) return;
        const size_t base = static_cast<size_t>(parsed.processor) * statesPerProcessor;
        // New slots are filled with zeros. Slots of processors that have no line this time keep
        // their earlier counters.
        if (lastKnown_.size() < base + statesPerProcessor) lastKnown_.resize(base + statesPerProcessor, 0);
        std::copy(std::begin(parsed.counters), std::end(parsed.counters), lastKnown_.begin() + static_cast<ptrdiff_t>(base));
        if (fromStat) processors_.push_back(parsed.processor);
    });
    // Sorting and removing duplicates keeps the rows in processor order even if a line repeats.
    if (fromStat) {
        std::sort(processors_.begin(), processors_.end());
        processors_.erase(std::unique(processors_.begin(), processors_.end()), processors_.end());
    }

    counters_.assign(processors_.size() * statesPerProcessor, 0);
    for (size_t row = 0; row < processors_.size(); ++row) {
        const size_t base = static_cast<size_t>(processors_[row]) * statesPerProcessor;
        // For example, with present "0-3" and stat only ever listing cpu0 and cpu1, the rows for 2
        // and 3 stay zero.
        if (base + statesPerProcessor > lastKnown_.size()) continue;  // never seen online: zeros
        std::copy_n(lastKnown_.begin() + static_cast<ptrdiff_t>(base), statesPerProcessor,
                    counters_.begin() + static_cast<ptrdiff_t>(row * statesPerProcessor));
    }
    // With no rows, the success result carries a null pointer instead of counters_.data().
    if (processors_.empty()) return Reading{KernelResult::success, 0, nullptr, 0};
    return Reading{KernelResult::success, static_cast<uint32_t>(processors_.size()), counters_.data(), counters_.size()};
}

}  // namespace corvane
