/*
 * Builds the nine system collectors over a file tree rooted at `root`, then reads each of them
 * once into a snapshot. `emptyRootSources` creates fresh backends for every collector from one
 * `FileTree`, and hands the collectors back in a `SamplingSources` that owns them.
 * `emptyRootSnapshot` builds its own set of sources and works through them in turn. For each
 * collector it starts it, takes a discarded baseline reading, takes a second reading one second
 * later, and stops it. It stores that second result in the matching `SystemSnapshot` field.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Collectors/CPUCollector.h"
#include "CorvaneKit/Collectors/DiskCollector.h"
#include "CorvaneKit/Collectors/GPUCollector.h"
#include "CorvaneKit/Collectors/MemoryCollector.h"
#include "CorvaneKit/Collectors/NetworkCollector.h"
#include "CorvaneKit/Collectors/PowerCollector.h"
#include "CorvaneKit/Collectors/ProcessCollector.h"
#include "CorvaneKit/Collectors/SystemInfoCollector.h"
#include "CorvaneKit/Collectors/ThermalCollector.h"
#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/LinuxBatteryRegistry.h"
#include "CorvaneKit/Platform/Linux/LinuxBlockStorage.h"
#include "CorvaneKit/Platform/Linux/LinuxDiskArbitration.h"
#include "CorvaneKit/Platform/Linux/LinuxGraphicsDevices.h"
#include "CorvaneKit/Platform/Linux/LinuxHardwarePorts.h"
#include "CorvaneKit/Platform/Linux/LinuxHostNames.h"
#include "CorvaneKit/Platform/Linux/LinuxHostStatistics.h"
#include "CorvaneKit/Platform/Linux/LinuxInterfaceAddresses.h"
#include "CorvaneKit/Platform/Linux/LinuxInterfaceLinkRecords.h"
#include "CorvaneKit/Platform/Linux/LinuxLowPowerMode.h"
#include "CorvaneKit/Platform/Linux/LinuxMountedVolumes.h"
#include "CorvaneKit/Platform/Linux/LinuxNetworkStateStore.h"
#include "CorvaneKit/Platform/Linux/LinuxPowerSources.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessInfo.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessTable.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessorTicks.h"
#include "CorvaneKit/Platform/Linux/LinuxProductInformation.h"
#include "CorvaneKit/Platform/Linux/LinuxSMCUserClient.h"
#include "CorvaneKit/Platform/Linux/LinuxSwapUsage.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemLoad.h"
#include "CorvaneKit/Platform/Linux/LinuxThermalPressureSource.h"
#include "CorvaneKit/Platform/Linux/LinuxUserAccounts.h"
#include "CorvaneKit/Platform/Linux/LinuxWiFiClient.h"
#include "CorvaneKit/Sampling/CollectorServices.h"

namespace corvane::testing {

// The nine system collectors with their Linux backends reading a file tree with
// nothing in it (no /proc, no /sys, no /etc): each says what it could not find
// in the words it uses on a machine that lacks it. No interface address is
// listed and the public address is never asked for.
inline SamplingSources emptyRootSources(const std::string& root) {
    // Every backend that reads files below is built from this one tree.
    const FileTree tree(root);
    SamplingSources sources;
    // `LinuxSystemControls`, `LinuxProcessTable` and `LinuxGraphicsDevices` are built more than
    // once, because each collector takes its backends as `unique_ptr` and so needs instances of
    // its own.
    sources.cpu = std::make_unique<CPUCollector>(CPUCollector::Backends{
        std::make_unique<LinuxProcessorTicks>(tree), std::make_unique<LinuxSystemControls>(tree),
        std::make_unique<LinuxSystemLoad>(tree), std::make_unique<LinuxProcessTable>(tree)});
    sources.memory = std::make_unique<MemoryCollector>(std::make_unique<LinuxHostStatistics>(tree),
                                                       std::make_unique<LinuxSwapUsage>(tree),
                                                       std::make_unique<LinuxSystemControls>(tree));
    sources.gpu = std::make_unique<GPUCollector>(std::make_unique<LinuxGraphicsDevices>(tree));
    // Filled field by field, then moved whole into the network collector.
    NetworkBackends network;
    network.links = std::make_unique<LinuxInterfaceLinkRecords>(tree);
    network.ports = std::make_unique<LinuxHardwarePorts>(tree);
    // The address source returns an empty optional, not an empty list, so the lister gets no
    // answer at all. Its change watch is default-constructed.
    network.addresses = std::make_unique<LinuxInterfaceAddresses>(
        [] { return std::optional<std::vector<InterfaceAddress>>(); }, NetlinkChangeWatch());
    network.stateStore = std::make_unique<LinuxNetworkStateStore>(tree);
    network.wifi = std::make_unique<LinuxWiFiClient>(tree);
    // The public-address fetcher drops its completion without calling it, so such a fetch never
    // completes.
    sources.network = std::make_unique<NetworkCollector>(std::move(network), [](PublicIPFetcher::Completion) {});
    sources.disk = std::make_unique<DiskCollector>(std::make_unique<LinuxBlockStorage>(tree),
                                                   std::make_unique<LinuxMountedVolumes>(tree),
                                                   std::make_unique<LinuxDiskArbitration>(tree));
    sources.power = std::make_unique<PowerCollector>(std::make_unique<LinuxPowerSources>(tree),
                                                     std::make_unique<LinuxBatteryRegistry>(tree),
                                                     std::make_unique<LinuxLowPowerMode>(tree));
    sources.thermal = std::make_unique<ThermalCollector>(std::make_unique<LinuxSMCUserClient>(tree),
                                                         std::make_unique<LinuxThermalPressureSource>(tree));
    // `LinuxUserAccounts` is the one backend built without the tree.
    sources.processes = std::make_unique<ProcessCollector>(std::make_unique<LinuxProcessTable>(tree),
                                                           std::make_unique<LinuxProcessInfo>(tree),
                                                           std::make_unique<LinuxUserAccounts>());
    sources.system = std::make_unique<SystemInfoCollector>(
        std::make_unique<LinuxSystemControls>(tree), std::make_unique<LinuxProductInformation>(tree),
        std::make_unique<LinuxHostNames>(tree), std::make_unique<LinuxGraphicsDevices>(tree));
    // `SamplingSources` holds `unique_ptr`s, so it is returned by move and the caller owns every
    // collector.
    return sources;
}

// What each of those collectors reports at its second reading, a second after
// its first (the first of a rate only records a baseline).
inline SystemSnapshot emptyRootSnapshot(const std::string& root) {
    // A fresh set of sources per call; they are destroyed when the function returns.
    SamplingSources sources = emptyRootSources(root);
    SystemSnapshot snapshot;
    // A generic lambda, so one body serves each collector pointer and snapshot field pair.
    auto read = [](auto& source, auto& state) {
        source->start();
        // A default context marks the first sample; its result is discarded because rates only set
        // their baseline here.
        source->collect(SampleContext{});
        // Elapsed 1.0 with `isFirstSample` false makes rate values come out per one second.
        state = source->collect(SampleContext{.elapsed = 1.0, .isFirstSample = false});
        source->stop();
    };
    // Each collector is started, read and stopped before the next begins, so no two are running at
    // once.
    read(sources.cpu, snapshot.cpu);
    read(sources.memory, snapshot.memory);
    read(sources.gpu, snapshot.gpu);
    read(sources.network, snapshot.network);
    read(sources.disk, snapshot.disk);
    read(sources.power, snapshot.power);
    read(sources.thermal, snapshot.thermal);
    read(sources.processes, snapshot.processes);
    read(sources.system, snapshot.system);
    return snapshot;
}

}  // namespace corvane::testing
