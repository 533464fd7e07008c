#pragma once

#include <functional>
#include <memory>

#include "CorvaneKit/Dispatch/Executor.h"
#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Model/SamplingActivity.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Model/ThermalSnapshot.h"
#include "CorvaneKit/Sampling/CollectorServices.h"

namespace corvane {

// Runs the nine sources on one serial queue. One repeating timer drives sampling
// passes; a pass visits the slots in a fixed order (system, cpu, memory, gpu,
// network, disk, power, thermal, then processes) and reads each source that is
// enabled and due. When some source's state changed, the pass builds one
// SystemSnapshot and posts it to the main queue. A forced pass (an activity that
// wants fresh readings, a refresh) reads every source at once, except one read
// less than its slot's minimum spacing ago: that one is read in a pass of its
// own when the spacing has passed, so a forced pass that lands right after a
// timer pass publishes no reading of almost no time.
//
// Every public operation only enqueues work on the sampling queue and returns at
// once; it may be called from any thread. Each enqueued operation keeps the
// core's state alive until it has run, so operations requested just before the
// core is destroyed (typically stop()) still take effect. The main queue is not
// kept with it: the core lets go of it as it is destroyed, on that thread, and a
// snapshot built after that is dropped. The timer holds the state weakly: the
// timer alone keeps nothing alive.
class SamplingCore {
public:
    struct Configuration {
        double baseInterval = 2.0;  // seconds; clamped to 0.5...60 by the core
        CollectorSet enabledSources = allCollectors();
        bool publicIPLookupEnabled = false;

        bool operator==(const Configuration&) const = default;
    };

    // Runs on the main queue, once per published snapshot, in the order built.
    using SnapshotCallback = std::function<void(const SystemSnapshot&)>;

    // Creates the nine sources at once (their constructors open nothing) and
    // starts none of them. `queue` is the sampling queue; without one the core
    // makes its own real serial queue of utility priority. The main queue must
    // accept posts from the sampling queue's thread.
    SamplingCore(const SamplingSourceFactory& makeSources, std::shared_ptr<MainQueue> mainQueue,
                 SnapshotCallback onSnapshot, std::unique_ptr<Executor> queue = nullptr);
    ~SamplingCore();
    SamplingCore(const SamplingCore&) = delete;
    SamplingCore& operator=(const SamplingCore&) = delete;

    void start();
    void stop();
    void sampleNow();
    void setActivity(SamplingActivity activity);
    void setEnabledSources(CollectorSet sources);
    void noteWakeFromSleep();
    void setThermalPressure(ThermalPressure pressure);
    void apply(Configuration configuration);
    void setBaseInterval(double seconds);
    void setPublicIPLookupEnabled(bool enabled);

    // The base interval the core actually uses for a requested one.
    static double clampedInterval(double seconds);
    // How many times less often the graphics, disk and process sources are read.
    static double thermalCadenceMultiplier(ThermalPressure pressure);

private:
    class State;
    std::shared_ptr<State> state_;
};

}  // namespace corvane
