#pragma once

#include <QCoreApplication>

#include <functional>
#include <memory>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Platform/Fake/FakeLowPowerMode.h"
#include "CorvaneKit/Platform/Fake/FakeThermalPressureSource.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Services/NotificationAuthority.h"
#include "CorvaneUI/Services/ThresholdMonitor.h"
#include "tests/Support/EventLoopPoll.h"
#include "tests/Support/ScriptedSources.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane::testing {

// The Qt event loop that D-Bus replies arrive on; made once per test process.
inline QCoreApplication& qtApplication() {
    static int argc = 1;
    static char name[] = "corvane-services-test";
    static char* argv[] = {name, nullptr};
    if (auto* existing = QCoreApplication::instance()) return *existing;
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// A started engine sampling scripted sources on virtual time, the settings store,
// an authority over the given centre and a threshold monitor over all of them.
// Virtual time moves only when the test says; D-Bus answers come on Qt's loop.
class SamplingRig {
public:
    explicit SamplingRig(NotificationCenter& center) : authority(center) {
        qtApplication();
        sources.answerValues();
        MetricsEngine::Services services;
        services.mainQueue = mainQueue;
        services.makeSources = sources.factory();
        services.makeSamplingQueue = [this] { return time.makeExecutor(); };
        services.historyWriteQueue = historyQueue;
        services.lowPowerMode = std::make_shared<FakeLowPowerMode>();
        services.thermalState = std::make_shared<FakeThermalPressureSource>();
        engine = std::make_unique<MetricsEngine>(*store, std::move(services));
        monitor = std::make_unique<ThresholdMonitor>(*engine, *store, authority, *mainQueue);
    }
    ~SamplingRig() {
        monitor.reset();
        if (engine) engine->stop();
        engine.reset();
        time.runUntilIdle();
    }
    SamplingRig(const SamplingRig&) = delete;
    SamplingRig& operator=(const SamplingRig&) = delete;

    // The processor busy by about `busy` in every sample from now on. The core
    // publishes only what changed, so the samples alternate by a trace.
    void setBusy(double busy) {
        const auto load = [](double b) { return CPUSnapshot{.total = CPULoad{b, 0, 1 - b, 0}}; };
        sources.cpu->script.clear();
        for (int i = 0; i < 2000; ++i) sources.cpu->script.push_back(load(i % 2 ? busy - 1e-9 : busy));
        sources.cpu->fallback = load(busy);
    }

    void useRules(bool enabled, std::vector<ThresholdRule> rules) {
        store->update([&](Settings& s) {
            s.notifications.isEnabled = enabled;
            s.notifications.rules = std::move(rules);
        });
        time.runUntilIdle();
    }

    // Serves Qt's loop and the virtual main queue until `condition` holds or
    // `seconds` of real time pass; true when it held. Virtual time stands still.
    bool pollUntil(double seconds, const std::function<bool()>& condition) {
        return corvane::testing::pollUntil(seconds, condition, [this] { time.runUntilIdle(); });
    }

    VirtualTime time;
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::unique_ptr<Executor> saves = time.makeExecutor();
    std::shared_ptr<Executor> historyQueue = time.makeExecutor();
    TemporaryDirectory folder;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(*mainQueue, *saves, folder.path());
    ScriptedSamplingSources sources;
    std::unique_ptr<MetricsEngine> engine;
    NotificationAuthority authority;
    std::unique_ptr<ThresholdMonitor> monitor;
};

}  // namespace corvane::testing
