#pragma once

#include <memory>
#include <optional>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane::testing {

// A settings store in a folder of its own on virtual time, for the shared settings
// controls and bindings; with an engine that is never started when asked for one.
// Queued work (the store's deliveries to its followers, its debounced save) runs
// only when the test moves the time.
class SettingsStoreRig {
public:
    explicit SettingsStoreRig(std::optional<SystemSnapshot> engineSnapshot = std::nullopt) {
        qtTestApplication();
        store = std::make_unique<SettingsStore>(*mainQueue, *saveQueue, folder.path());
        if (engineSnapshot) {
            MetricsEngine::Services services;
            services.mainQueue = mainQueue;
            engine = std::make_unique<MetricsEngine>(*store, std::move(services));
            engine->loadFixture(std::move(*engineSnapshot), SnapshotFixtures::history(60, 1),
                                SnapshotFixtures::dayHistory(60));
        }
    }
    ~SettingsStoreRig() {
        engine.reset();
        store.reset();
    }

    // Runs what the store queued: its followers' refreshes.
    void deliver() { time.runUntilIdle(); }

    // A second store reading the same folder: what a later launch would see.
    std::unique_ptr<SettingsStore> reopen() {
        return std::make_unique<SettingsStore>(*mainQueue, *saveQueue, folder.path());
    }

    VirtualTime time;
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::unique_ptr<Executor> saveQueue = time.makeExecutor();
    TemporaryDirectory folder;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<MetricsEngine> engine;
};

}  // namespace corvane::testing
