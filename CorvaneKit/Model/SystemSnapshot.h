#pragma once

#include "CorvaneKit/Model/CPUSnapshot.h"
#include "CorvaneKit/Model/DiskSnapshot.h"
#include "CorvaneKit/Model/GPUSnapshot.h"
#include "CorvaneKit/Model/MemorySnapshot.h"
#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Model/NetworkSnapshot.h"
#include "CorvaneKit/Model/PowerSnapshot.h"
#include "CorvaneKit/Model/ProcessSnapshot.h"
#include "CorvaneKit/Model/SystemInfoSnapshot.h"
#include "CorvaneKit/Model/ThermalSnapshot.h"

namespace corvane {

// One sample of the whole machine: one state per family and the moment of capture.
struct SystemSnapshot {
    MetricState<CPUSnapshot> cpu = MetricState<CPUSnapshot>::pending();
    MetricState<MemorySnapshot> memory = MetricState<MemorySnapshot>::pending();
    MetricState<GPUSnapshot> gpu = MetricState<GPUSnapshot>::pending();
    MetricState<NetworkSnapshot> network = MetricState<NetworkSnapshot>::pending();
    MetricState<DiskSnapshot> disk = MetricState<DiskSnapshot>::pending();
    MetricState<PowerSnapshot> power = MetricState<PowerSnapshot>::pending();
    MetricState<ThermalSnapshot> thermal = MetricState<ThermalSnapshot>::pending();
    MetricState<ProcessSnapshot> processes = MetricState<ProcessSnapshot>::pending();
    bool processesSampled = false;  // the process source was collected in this pass
    MetricState<SystemInfoSnapshot> system = MetricState<SystemInfoSnapshot>::pending();
    Date capturedAt{};
    Instant capturedInstant{};

    // Every family pending, captured at the moment of first use; the same value ever after.
    static const SystemSnapshot& empty();

    bool operator==(const SystemSnapshot&) const = default;
};

}  // namespace corvane
