#include "CorvaneKit/Sampling/SamplingCore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "CorvaneKit/Dispatch/SerialQueue.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Sampling/SourceSlot.h"

namespace corvane {

namespace {

constexpr double kMinimumInterval = 0.5;
constexpr double kMaximumInterval = 60.0;
constexpr double kDefaultInterval = 2.0;

// The process list is worth a look outside the panel only while the machine is
// doing something: the processor at least this busy, or memory under this much pressure.
constexpr double kWitnessBusyFraction = 0.1;
constexpr double kWitnessPressureFraction = 0.6;

void requireEverySource(const SamplingSources& sources) {
    const auto require = [](const auto& source, const char* name) {
        if (!source) throw std::invalid_argument(std::string("sampling core: no ") + name + " source");
    };
    require(sources.cpu, "cpu");
    require(sources.memory, "memory");
    require(sources.gpu, "gpu");
    require(sources.network, "network");
    require(sources.disk, "disk");
    require(sources.power, "power");
    require(sources.thermal, "thermal");
    require(sources.processes, "processes");
    require(sources.system, "system");
}

SamplingSources makeCheckedSources(const SamplingSourceFactory& makeSources) {
    if (!makeSources) throw std::invalid_argument("sampling core: no source factory");
    SamplingSources sources = makeSources();
    requireEverySource(sources);
    return sources;
}

}  // namespace

double SamplingCore::clampedInterval(double seconds) {
    // A non-number cannot time anything; it falls back to the default interval.
    if (std::isnan(seconds)) return kDefaultInterval;
    if (seconds <= kMinimumInterval) return kMinimumInterval;
    if (seconds > kMaximumInterval) return kMaximumInterval;
    return seconds;
}

double SamplingCore::thermalCadenceMultiplier(ThermalPressure pressure) {
    switch (pressure) {
    case ThermalPressure::nominal:
    case ThermalPressure::fair: return 1.0;
    case ThermalPressure::serious: return 3.0;
    case ThermalPressure::critical: return 5.0;
    }
    return 1.0;
}

// Everything the core does happens here, on the sampling queue: no locks, but
// the one around the main queue, which the owner's thread takes away.
class SamplingCore::State : public std::enable_shared_from_this<State> {
public:
    State(SamplingSources sources, std::shared_ptr<MainQueue> mainQueue, SnapshotCallback onSnapshot,
          std::unique_ptr<Executor> queue)
        : cpuSlot_(std::move(sources.cpu)),
          memorySlot_(std::move(sources.memory)),
          gpuSlot_(std::move(sources.gpu)),
          networkSlot_(std::move(sources.network)),
          diskSlot_(std::move(sources.disk)),
          powerSlot_(std::move(sources.power)),
          thermalSlot_(std::move(sources.thermal)),
          processSlot_(std::move(sources.processes)),
          systemSlot_(std::move(sources.system)),
          network_(static_cast<NetworkSource&>(networkSlot_.source())),
          mainQueue_(std::move(mainQueue)),
          onSnapshot_(std::make_shared<const SnapshotCallback>(
              onSnapshot ? std::move(onSnapshot) : SnapshotCallback([](const SystemSnapshot&) {}))),
          queue_(std::move(queue)) {}

    Executor& queue() { return *queue_; }

    // Called on the owner's thread as the core goes; a pass running meanwhile
    // finishes its post first. What the queue's last owner destroys goes with it
    // there, not on the sampling thread the core's last request may run on.
    std::shared_ptr<MainQueue> releaseMainQueue() {
        std::lock_guard lock(mainQueueLock_);
        return std::move(mainQueue_);
    }

    void start() {
        if (isRunning_) return;
        isRunning_ = true;
        rescheduleTimer();
        sample(false);
    }

    void stop() {
        isRunning_ = false;
        cancelTimer();
        cancelOwedPass();
        forEachSlot([](auto& slot) { slot.shutdown(); });
    }

    void sampleNow() {
        if (isRunning_) sample(true);
    }

    // Deliberately independent of isRunning: the engine may set the activity
    // before it starts the core.
    void setActivity(SamplingActivity newActivity) {
        if (newActivity == activity_) return;
        const SamplingActivity previous = activity_;
        activity_ = newActivity;
        rescheduleTimer();
        if (newActivity == SamplingActivity::suspended) cancelOwedPass();
        if (previous == SamplingActivity::suspended) {
            // Resuming: every source is read at once as if for the first time,
            // and told that the machine woke.
            resetAllTiming();
            pendingWakeFlag_ = true;
            sample(true);
        } else if (newActivity == SamplingActivity::desktopWidget || newActivity == SamplingActivity::panel) {
            sample(true);
        }
    }

    void setEnabledSources(CollectorSet sources) {
        if (sources == enabledSources_) return;
        const CollectorSet removed = removedFrom(enabledSources_, sources);
        enabledSources_ = std::move(sources);
        suspendSlots(removed);
        if (isRunning_) sample(false);
    }

    void noteWakeFromSleep() {
        pendingWakeFlag_ = true;
        resetAllTiming();
    }

    void setThermalPressure(ThermalPressure pressure) {
        const double multiplier = SamplingCore::thermalCadenceMultiplier(pressure);
        if (multiplier == thermalCadenceMultiplier_) return;
        const double previous = thermalCadenceMultiplier_;
        thermalCadenceMultiplier_ = multiplier;
        const bool eased = pressure == ThermalPressure::nominal || pressure == ThermalPressure::fair;
        if (eased && previous > 1.0 && isRunning_ && activity_ != SamplingActivity::suspended) sample(true);
    }

    void apply(const Configuration& configuration) {
        const double interval = clampedInterval(configuration.baseInterval);
        const CollectorSet removed = removedFrom(enabledSources_, configuration.enabledSources);
        const bool sourcesChanged = configuration.enabledSources != enabledSources_;
        const bool intervalChanged = interval != baseInterval_;
        const bool lookupChanged = configuration.publicIPLookupEnabled != publicIPLookupEnabled_;

        baseInterval_ = interval;
        enabledSources_ = configuration.enabledSources;
        publicIPLookupEnabled_ = configuration.publicIPLookupEnabled;

        suspendSlots(removed);
        if (lookupChanged) network_.publicIPLookup().setEnabled(publicIPLookupEnabled_);
        if (intervalChanged) rescheduleTimer();
        if (isRunning_ && (intervalChanged || sourcesChanged || lookupChanged)) sample(false);
    }

    void setBaseInterval(double seconds) {
        const double interval = clampedInterval(seconds);
        if (interval == baseInterval_) return;
        baseInterval_ = interval;
        rescheduleTimer();
    }

    void setPublicIPLookupEnabled(bool enabled) {
        publicIPLookupEnabled_ = enabled;
        network_.publicIPLookup().setEnabled(enabled);
    }

private:
    static CollectorSet removedFrom(const CollectorSet& current, const CollectorSet& next) {
        CollectorSet removed;
        std::set_difference(current.begin(), current.end(), next.begin(), next.end(),
                            std::inserter(removed, removed.end()));
        return removed;
    }

    // In the order the sources were created: cpu, memory, gpu, network, disk,
    // power, thermal, processes, system.
    template <typename F>
    void forEachSlot(F&& f) {
        f(cpuSlot_);
        f(memorySlot_);
        f(gpuSlot_);
        f(networkSlot_);
        f(diskSlot_);
        f(powerSlot_);
        f(thermalSlot_);
        f(processSlot_);
        f(systemSlot_);
    }

    void resetAllTiming() {
        forEachSlot([](auto& slot) { slot.resetTiming(); });
    }

    // Stops the sources that left the enabled set; their last readings stay published.
    void suspendSlots(const CollectorSet& removed) {
        if (removed.empty()) return;
        forEachSlot([&](auto& slot) {
            if (removed.contains(slot.source().identifier())) slot.suspend();
        });
    }

    // Heat makes only the costly sources slower.
    double thermalFactor(CollectorID id) const {
        switch (id) {
        case CollectorID::gpu:
        case CollectorID::disk:
        case CollectorID::processes: return thermalCadenceMultiplier_;
        default: return 1.0;
        }
    }

    template <typename Output>
    bool tick(SourceSlot<Output>& slot, Instant now, bool didWakeFromSleep, bool force) {
        const CollectorID id = slot.source().identifier();
        return slot.tick(now, activity_, enabledSources_.contains(id), baseInterval_, didWakeFromSleep, force,
                         thermalFactor(id));
    }

    void cancelTimer() {
        if (!timer_) return;
        queue_->cancelTimer(*timer_);
        timer_.reset();
    }

    void rescheduleTimer() {
        cancelTimer();
        if (!isRunning_ || activity_ == SamplingActivity::suspended) return;
        const double period = baseInterval_ * (activity_ == SamplingActivity::occluded ? 4.0 : 1.0);
        const double leewaySeconds = std::max(0.25 * period, 0.1);
        const auto leeway = std::chrono::milliseconds(static_cast<int64_t>(leewaySeconds * 1000.0));
        timer_ = queue_->scheduleRepeating(durationFromSeconds(period), leeway, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->sample(false);
        });
    }

    void cancelOwedPass() {
        if (!owedPass_) return;
        queue_->cancelTimer(*owedPass_);
        owedPass_.reset();
        owedPassDue_.reset();
    }

    // A forced reading that came too soon after a source's last one is taken as
    // soon as the source's minimum spacing has passed, in a pass of its own.
    void scheduleOwedPass() {
        std::optional<Instant> due;
        const auto consider = [&](const auto& slot) {
            if (const auto at = slot.owedReadingDue()) due = due ? std::min(*due, *at) : *at;
        };
        consider(systemSlot_);
        consider(cpuSlot_);
        consider(memorySlot_);
        consider(gpuSlot_);
        consider(networkSlot_);
        consider(diskSlot_);
        consider(powerSlot_);
        consider(thermalSlot_);
        // Outside the panel the process slot is visited only as a witness.
        if (activity_ == SamplingActivity::panel) consider(processSlot_);
        if (!due || !isRunning_ || activity_ == SamplingActivity::suspended) {
            cancelOwedPass();
            return;
        }
        if (owedPass_ && owedPassDue_ == due) return;
        cancelOwedPass();
        const Duration delay = std::max<Duration>(*due - Monotonic::now(), std::chrono::milliseconds(1));
        owedPass_ = queue_->scheduleRepeating(delay, std::chrono::milliseconds(0), [weak = weak_from_this()] {
            const auto self = weak.lock();
            if (!self) return;
            self->cancelOwedPass();  // once
            self->sample(false);
        });
        owedPassDue_ = due;
    }

    // Outside the panel, the process list is read at most once per wall-clock
    // minute while the machine is busy, plus one follow-up visit on the next pass.
    bool wantsPeakWitness() {
        if (witnessFollowUpDue_) {
            witnessFollowUpDue_ = false;
            return true;
        }
        const CPUSnapshot* cpu = cpuSlot_.state().value();
        const bool quiet = cpu == nullptr || cpu->total.busy() < kWitnessBusyFraction;
        if (quiet) {
            const MemorySnapshot* memory = memorySlot_.state().value();
            if (memory == nullptr || memory->pressureFraction < kWitnessPressureFraction) return false;
        }
        const double wallSeconds = std::chrono::duration<double>(WallClock::now().time_since_epoch()).count();
        const auto minute = static_cast<int64_t>(std::trunc(wallSeconds / 60.0));
        if (witnessedMinute_ == minute) return false;
        witnessedMinute_ = minute;
        processSlot_.clearLastSampled();  // due at once, read as a first sample
        witnessFollowUpDue_ = true;
        return true;
    }

    void sample(bool force) {
        const Instant now = Monotonic::now();
        const bool didWake = std::exchange(pendingWakeFlag_, false);

        bool changed = false;
        changed |= tick(systemSlot_, now, didWake, force);
        changed |= tick(cpuSlot_, now, didWake, force);
        changed |= tick(memorySlot_, now, didWake, force);
        changed |= tick(gpuSlot_, now, didWake, force);
        changed |= tick(networkSlot_, now, didWake, force);
        changed |= tick(diskSlot_, now, didWake, force);
        changed |= tick(powerSlot_, now, didWake, force);
        changed |= tick(thermalSlot_, now, didWake, force);
        if (activity_ == SamplingActivity::panel || wantsPeakWitness())
            changed |= tick(processSlot_, now, didWake, force);
        scheduleOwedPass();
        if (!changed) return;

        SystemSnapshot snapshot;
        snapshot.cpu = cpuSlot_.state();
        snapshot.memory = memorySlot_.state();
        snapshot.gpu = gpuSlot_.state();
        snapshot.network = networkSlot_.state();
        snapshot.disk = diskSlot_.state();
        snapshot.power = powerSlot_.state();
        snapshot.thermal = thermalSlot_.state();
        snapshot.processes = processSlot_.state();
        snapshot.processesSampled = processSlot_.sampled(now);
        snapshot.system = systemSlot_.state();
        snapshot.capturedAt = WallClock::now();
        snapshot.capturedInstant = now;
        // The snapshot crosses as a value; the main-queue block needs nothing of the core.
        std::lock_guard lock(mainQueueLock_);
        if (mainQueue_)
            mainQueue_->post([callback = onSnapshot_, snapshot = std::move(snapshot)] { (*callback)(snapshot); });
    }

    SourceSlot<CPUSnapshot> cpuSlot_;
    SourceSlot<MemorySnapshot> memorySlot_;
    SourceSlot<GPUSnapshot> gpuSlot_;
    SourceSlot<NetworkSnapshot> networkSlot_;
    SourceSlot<DiskSnapshot> diskSlot_;
    SourceSlot<PowerSnapshot> powerSlot_;
    SourceSlot<ThermalSnapshot> thermalSlot_;
    SourceSlot<ProcessSnapshot> processSlot_;
    SourceSlot<SystemInfoSnapshot> systemSlot_;
    NetworkSource& network_;  // the network slot's source, which owns the public-address lookup

    // The one field both threads touch: the owner's thread takes the main queue
    // away when the core goes, so this thread never ends up letting go of it.
    std::mutex mainQueueLock_;
    std::shared_ptr<MainQueue> mainQueue_;  // guarded by mainQueueLock_
    std::shared_ptr<const SnapshotCallback> onSnapshot_;
    std::optional<Executor::TimerID> timer_;
    std::optional<Executor::TimerID> owedPass_;  // one firing, for readings put off
    std::optional<Instant> owedPassDue_;
    double baseInterval_ = kDefaultInterval;
    std::optional<int64_t> witnessedMinute_;
    bool witnessFollowUpDue_ = false;
    SamplingActivity activity_ = SamplingActivity::menuBar;
    CollectorSet enabledSources_ = allCollectors();
    bool publicIPLookupEnabled_ = false;
    bool pendingWakeFlag_ = false;
    bool isRunning_ = false;
    double thermalCadenceMultiplier_ = 1.0;

    // Declared last, so destroyed first: a real queue's thread has ended (or, when
    // the state dies on that thread, been let go) before the sources are destroyed.
    std::unique_ptr<Executor> queue_;
};

SamplingCore::SamplingCore(const SamplingSourceFactory& makeSources, std::shared_ptr<MainQueue> mainQueue,
                           SnapshotCallback onSnapshot, std::unique_ptr<Executor> queue) {
    if (!mainQueue) throw std::invalid_argument("sampling core: no main queue");
    SamplingSources sources = makeCheckedSources(makeSources);
    if (!queue) queue = std::make_unique<SerialQueue>("com.corvane.sampling", SerialQueue::Priority::utility);
    state_ = std::make_shared<State>(std::move(sources), std::move(mainQueue), std::move(onSnapshot),
                                     std::move(queue));
}

SamplingCore::~SamplingCore() {
    // The main queue belongs to the main thread; requests still queued keep the
    // state, but no longer the queue, so snapshots built after this are dropped.
    const std::shared_ptr<MainQueue> mainQueue = state_->releaseMainQueue();
}

namespace {

// Each operation holds the state strongly until it has run on the queue.
template <typename State, typename F>
void enqueue(const std::shared_ptr<State>& state, F operation) {
    state->queue().post([state, operation = std::move(operation)] { operation(*state); });
}

}  // namespace

void SamplingCore::start() {
    enqueue(state_, [](State& s) { s.start(); });
}
void SamplingCore::stop() {
    enqueue(state_, [](State& s) { s.stop(); });
}
void SamplingCore::sampleNow() {
    enqueue(state_, [](State& s) { s.sampleNow(); });
}
void SamplingCore::setActivity(SamplingActivity activity) {
    enqueue(state_, [activity](State& s) { s.setActivity(activity); });
}
void SamplingCore::setEnabledSources(CollectorSet sources) {
    enqueue(state_, [sources = std::move(sources)](State& s) { s.setEnabledSources(sources); });
}
void SamplingCore::noteWakeFromSleep() {
    enqueue(state_, [](State& s) { s.noteWakeFromSleep(); });
}
void SamplingCore::setThermalPressure(ThermalPressure pressure) {
    enqueue(state_, [pressure](State& s) { s.setThermalPressure(pressure); });
}
void SamplingCore::apply(Configuration configuration) {
    enqueue(state_, [configuration = std::move(configuration)](State& s) { s.apply(configuration); });
}
void SamplingCore::setBaseInterval(double seconds) {
    enqueue(state_, [seconds](State& s) { s.setBaseInterval(seconds); });
}
void SamplingCore::setPublicIPLookupEnabled(bool enabled) {
    enqueue(state_, [enabled](State& s) { s.setPublicIPLookupEnabled(enabled); });
}

}  // namespace corvane
