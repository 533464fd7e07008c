#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/ThermalPressureSource.h"

namespace corvane {

// The thermal state from the trip points of /sys/class/thermal zones: the worst
// over the enabled zones of the trip each has reached. An active (cooling) trip
// is fair, a passive (throttling) trip serious, a hot or critical trip critical;
// no trip reached is nominal. The kernel watches only the enabled zones whose
// temperature it reads: without one (no thermal class, no zone, every zone
// disabled or unreadable) nothing measures the state, and there is none.
class LinuxThermalPressureSource final : public ThermalPressureSource {
public:
    explicit LinuxThermalPressureSource(FileTree tree = FileTree());
    std::optional<int64_t> thermalState() const override;

private:
    FileTree tree_;
    // Listed at every sample: kept open, and the names' storage reused. The
    // state is asked through a const reference that may be shared, so the kept
    // listing has its own lock.
    mutable std::mutex zonesLock_;
    mutable KernelDirectory zones_;
    mutable std::vector<std::string> zoneNames_;
};

}  // namespace corvane
