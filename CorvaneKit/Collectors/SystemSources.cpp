/*
 * Assembles the sampling sources, filling each of the nine slots with a collector built by its
 * default constructor and handing ownership to the returned bundle.
 */
#include "CorvaneKit/Collectors/SystemSources.h"

#include <memory>

#include "CorvaneKit/Collectors/CPUCollector.h"
#include "CorvaneKit/Collectors/DiskCollector.h"
#include "CorvaneKit/Collectors/GPUCollector.h"
#include "CorvaneKit/Collectors/MemoryCollector.h"
#include "CorvaneKit/Collectors/NetworkCollector.h"
#include "CorvaneKit/Collectors/PowerCollector.h"
#include "CorvaneKit/Collectors/ProcessCollector.h"
#include "CorvaneKit/Collectors/SystemInfoCollector.h"
#include "CorvaneKit/Collectors/ThermalCollector.h"

namespace corvane {

// No collector is started here; each slot only receives a newly constructed collector, and
// starting them is left to the caller.
SamplingSources makeSystemSources() {
    SamplingSources sources;
    sources.cpu = std::make_unique<CPUCollector>();
    sources.memory = std::make_unique<MemoryCollector>();
    sources.gpu = std::make_unique<GPUCollector>();
    sources.network = std::make_unique<NetworkCollector>();
    sources.disk = std::make_unique<DiskCollector>();
    sources.power = std::make_unique<PowerCollector>();
    sources.thermal = std::make_unique<ThermalCollector>();
    sources.processes = std::make_unique<ProcessCollector>();
    sources.system = std::make_unique<SystemInfoCollector>();
    return sources;
}

}  // namespace corvane
