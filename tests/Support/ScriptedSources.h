#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Sampling/CollectorServices.h"
#include "tests/Support/ScriptedSource.h"

namespace corvane::testing {

// Every call of the public-address switch, in order.
class RecordingPublicIPSwitch final : public PublicIPLookupSwitch {
public:
    explicit RecordingPublicIPSwitch(std::shared_ptr<std::vector<bool>> calls) : calls_(std::move(calls)) {}
    void setEnabled(bool enabled) override { calls_->push_back(enabled); }

private:
    std::shared_ptr<std::vector<bool>> calls_;
};

// One line per call into any source of a bundle, in the order of the calls:
// "start cpu", "collect disk", "stop system".
using SourceTrace = std::vector<std::string>;

// A scripted source that also writes its calls into a trace shared with the
// other sources, so a test can check the order in which they were visited.
template <typename Output, typename Base = MetricSource<Output>>
class TracedSource : public Base {
public:
    TracedSource(CollectorID id, double preferredInterval, std::shared_ptr<SourceLog<Output>> log,
                 std::shared_ptr<SourceTrace> trace)
        : scripted_(id, preferredInterval, std::move(log)), trace_(std::move(trace)) {}

    CollectorID identifier() const override { return scripted_.identifier(); }
    double preferredInterval() const override { return scripted_.preferredInterval(); }
    void start() override {
        note("start");
        scripted_.start();
    }
    void stop() override {
        note("stop");
        scripted_.stop();
    }
    MetricState<Output> collect(const SampleContext& context) override {
        note("collect");
        return scripted_.collect(context);
    }

private:
    void note(std::string_view what) {
        trace_->push_back(std::string(what) + " " + std::string(rawValue(identifier())));
    }

    ScriptedSource<Output> scripted_;
    std::shared_ptr<SourceTrace> trace_;
};

// The network source, with a switch that records what the core asked of it.
class ScriptedNetworkSource final : public TracedSource<NetworkSnapshot, NetworkSource> {
public:
    ScriptedNetworkSource(double preferredInterval, std::shared_ptr<SourceLog<NetworkSnapshot>> log,
                          std::shared_ptr<SourceTrace> trace, std::shared_ptr<std::vector<bool>> switchCalls)
        : TracedSource(CollectorID::network, preferredInterval, std::move(log), std::move(trace)),
          switch_(std::move(switchCalls)) {}

    PublicIPLookupSwitch& publicIPLookup() override { return switch_; }

private:
    RecordingPublicIPSwitch switch_;
};

// Nine scripted sources with the identifiers and preferred intervals of the
// system collectors. The logs stay with the test; every source answers pending
// until the test scripts it. Single-threaded use only: the logs have no lock.
struct ScriptedSamplingSources {
    std::shared_ptr<SourceLog<CPUSnapshot>> cpu = std::make_shared<SourceLog<CPUSnapshot>>();
    std::shared_ptr<SourceLog<MemorySnapshot>> memory = std::make_shared<SourceLog<MemorySnapshot>>();
    std::shared_ptr<SourceLog<GPUSnapshot>> gpu = std::make_shared<SourceLog<GPUSnapshot>>();
    std::shared_ptr<SourceLog<NetworkSnapshot>> network = std::make_shared<SourceLog<NetworkSnapshot>>();
    std::shared_ptr<SourceLog<DiskSnapshot>> disk = std::make_shared<SourceLog<DiskSnapshot>>();
    std::shared_ptr<SourceLog<PowerSnapshot>> power = std::make_shared<SourceLog<PowerSnapshot>>();
    std::shared_ptr<SourceLog<ThermalSnapshot>> thermal = std::make_shared<SourceLog<ThermalSnapshot>>();
    std::shared_ptr<SourceLog<ProcessSnapshot>> processes = std::make_shared<SourceLog<ProcessSnapshot>>();
    std::shared_ptr<SourceLog<SystemInfoSnapshot>> system = std::make_shared<SourceLog<SystemInfoSnapshot>>();
    std::shared_ptr<std::vector<bool>> publicIPSwitchCalls = std::make_shared<std::vector<bool>>();
    std::shared_ptr<SourceTrace> trace = std::make_shared<SourceTrace>();

    // Every source answers a default value of its family once its script runs out.
    void answerValues() {
        cpu->fallback = CPUSnapshot{};
        memory->fallback = MemorySnapshot{};
        gpu->fallback = GPUSnapshot{};
        network->fallback = NetworkSnapshot{};
        disk->fallback = DiskSnapshot{};
        power->fallback = PowerSnapshot{};
        thermal->fallback = ThermalSnapshot{};
        processes->fallback = ProcessSnapshot{};
        system->fallback = SystemInfoSnapshot{};
    }

    SamplingSourceFactory factory() const {
        return [logs = *this] {
            SamplingSources sources;
            sources.cpu = std::make_unique<TracedSource<CPUSnapshot>>(CollectorID::cpu, 1.0, logs.cpu, logs.trace);
            sources.memory =
                std::make_unique<TracedSource<MemorySnapshot>>(CollectorID::memory, 1.0, logs.memory, logs.trace);
            sources.gpu = std::make_unique<TracedSource<GPUSnapshot>>(CollectorID::gpu, 1.0, logs.gpu, logs.trace);
            sources.network =
                std::make_unique<ScriptedNetworkSource>(1.0, logs.network, logs.trace, logs.publicIPSwitchCalls);
            sources.disk = std::make_unique<TracedSource<DiskSnapshot>>(CollectorID::disk, 2.0, logs.disk, logs.trace);
            sources.power =
                std::make_unique<TracedSource<PowerSnapshot>>(CollectorID::power, 5.0, logs.power, logs.trace);
            sources.thermal =
                std::make_unique<TracedSource<ThermalSnapshot>>(CollectorID::thermal, 3.0, logs.thermal, logs.trace);
            sources.processes = std::make_unique<TracedSource<ProcessSnapshot>>(CollectorID::processes, 2.0,
                                                                                logs.processes, logs.trace);
            sources.system =
                std::make_unique<TracedSource<SystemInfoSnapshot>>(CollectorID::system, 30.0, logs.system, logs.trace);
            return sources;
        };
    }
};

}  // namespace corvane::testing
