#pragma once

#include <functional>
#include <memory>

#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Model/SystemSnapshot.h"

namespace corvane {

// The switch of the network collector's public-address lookup. Safe from any
// thread: the lookup guards its own state with its own lock, because its replies
// arrive on another thread.
class PublicIPLookupSwitch {
public:
    virtual ~PublicIPLookupSwitch() = default;
    // The same flag as now does nothing. A new flag is stored, the generation is
    // advanced (so replies to earlier requests are dropped), the time of the last
    // attempt and the in-flight mark are forgotten, and the state becomes pending
    // when enabled, or unsupported with "Public IP lookup is off" when disabled.
    // Sends nothing itself: the next network reading starts a lookup when one is due.
    virtual void setEnabled(bool enabled) = 0;
};

// The network source also owns the public-address lookup, which the sampling
// core switches on and off.
class NetworkSource : public MetricSource<NetworkSnapshot> {
public:
    virtual PublicIPLookupSwitch& publicIPLookup() = 0;
};

// The nine sources of one sampling core. The application fills it with the
// system collectors; tests with scripted sources. The core stops a source when it
// leaves the enabled set, when sampling stops and when it reports itself
// unsupported, so stop() is where a source lets go of what it holds (the disk
// source releases its drive services there) and must leave it ready to start again.
struct SamplingSources {
    std::unique_ptr<MetricSource<CPUSnapshot>> cpu;
    std::unique_ptr<MetricSource<MemorySnapshot>> memory;
    std::unique_ptr<MetricSource<GPUSnapshot>> gpu;
    std::unique_ptr<NetworkSource> network;
    std::unique_ptr<MetricSource<DiskSnapshot>> disk;
    std::unique_ptr<MetricSource<PowerSnapshot>> power;
    std::unique_ptr<MetricSource<ThermalSnapshot>> thermal;
    std::unique_ptr<MetricSource<ProcessSnapshot>> processes;
    std::unique_ptr<MetricSource<SystemInfoSnapshot>> system;
};

using SamplingSourceFactory = std::function<SamplingSources()>;

}  // namespace corvane
