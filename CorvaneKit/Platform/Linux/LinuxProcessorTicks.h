#pragma once

#include <vector>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/ProcessorTicks.h"

namespace corvane {

// Processor ticks from the cpuN lines of /proc/stat, one row per present
// processor (/sys/devices/system/cpu/present) in ascending number:
//   user   = user
//   system = system + irq + softirq + steal
//   idle   = idle + iowait
//   nice   = nice
// (guest time is already inside user and nice). Each sum is truncated to 32
// bits, so the counters wrap as the callers expect.
//
// /proc/stat lists online processors only. A present processor that is offline
// repeats the last counters this backend read for it (zeros when it was never
// online while read), so that taking it offline or back online neither makes
// its counters jump back to zero nor gives a bogus wrapped delta.
class LinuxProcessorTicks final : public ProcessorTicks {
public:
    explicit LinuxProcessorTicks(FileTree tree = FileTree());

    Reading read() override;

private:
    FileTree tree_;
    KernelFile statFile_;
    KernelFile presentFile_;
    KernelText statText_;
    KernelText listText_;
    std::vector<int> processors_;       // processor number of each row
    std::vector<uint32_t> lastKnown_;   // four counters per processor number
    std::vector<uint32_t> counters_;    // the reading handed out
};

}  // namespace corvane
