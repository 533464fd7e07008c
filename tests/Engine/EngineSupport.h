#pragma once

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/Support/TemporaryDirectory.h"

#include "CorvaneKit/Dispatch/Executor.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Platform/Fake/FakeLowPowerMode.h"
#include "CorvaneKit/Platform/Fake/FakeThermalPressureSource.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "tests/Support/ScriptedSources.h"

namespace corvane::testing {

// Holds posted work until the test runs it, so a background write can be caught
// queued but not yet done. Counts every post.
class HeldExecutor final : public Executor {
public:
    void post(Task task) override {
        ++posted;
        tasks_.push_back(std::move(task));
    }
    TimerID scheduleRepeating(Duration, Duration, Task) override { return 0; }
    void cancelTimer(TimerID) override {}

    size_t pending() const { return tasks_.size(); }
    void runAll() {
        while (!tasks_.empty()) {
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
    }

    int posted = 0;

private:
    std::deque<Task> tasks_;
};

// The date of the start of a minute counted from 1970.
inline Date minuteDate(int64_t minute, double secondsInto = 0) {
    return dateFromUnixSeconds(static_cast<double>(minute) * 60.0 + secondsInto);
}

// A settings store in a temporary folder, scripted sources, fake power and thermal
// states and a held history queue, all on virtual time; engines made over them.
class EngineTest : public ::testing::Test {
protected:
    ~EngineTest() override {
        engine.reset();
        time.runUntilIdle();
    }

    MetricsEngine::Services services() {
        MetricsEngine::Services s;
        s.mainQueue = mainQueue;
        s.makeSources = sources.factory();
        s.makeSamplingQueue = [this] { return time.makeExecutor(); };
        s.historyWriteQueue = historyQueue;
        s.lowPowerMode = lowPowerMode;
        s.thermalState = thermalState;
        return s;
    }

    MetricsEngine& makeEngine() {
        engine.reset();
        time.runUntilIdle();
        engine = std::make_unique<MetricsEngine>(*store, services());
        return *engine;
    }

    // Every source answers a value, and the processor a different one at each of
    // its next `count` readings, so that each pass publishes a snapshot.
    void answerChangingValues(int count = 200) {
        sources.answerValues();
        for (int i = 1; i <= count; ++i) {
            CPUSnapshot cpu;
            cpu.total = CPULoad{0.001 * i, 0, 1 - 0.001 * i, 0};
            sources.cpu->script.push_back(cpu);
        }
    }

    std::filesystem::path historyFile() const { return folder.path() / "history.bin"; }

    // Writes a history file whose only samples lie in `minute`.
    void writeHistoryFile(int64_t minute, double cpu = 0.5) {
        MinuteHistory history;
        history.advance(minuteDate(minute));
        history.record(SeriesKey::cpuTotal, cpu);
        ASSERT_TRUE(MinuteHistoryFile(folder.path()).save(history));
    }

    std::optional<MinuteHistory> fileHistory() const {
        return MinuteHistoryFile(folder.path()).load(MinuteHistory::defaultCapacity);
    }

    // The clock stands after every minute the tests record in (early 2026): a
    // history file that ends ahead of the clock is not taken as it is.
    VirtualTime time{dateFromUnixSeconds(1780272000.0)};  // 2026-06-01
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::unique_ptr<Executor> settingsSaves = time.makeExecutor();
    TemporaryDirectory folder;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(*mainQueue, *settingsSaves, folder.path());
    ScriptedSamplingSources sources;
    std::shared_ptr<HeldExecutor> historyQueue = std::make_shared<HeldExecutor>();
    std::shared_ptr<FakeLowPowerMode> lowPowerMode = std::make_shared<FakeLowPowerMode>();
    std::shared_ptr<FakeThermalPressureSource> thermalState = std::make_shared<FakeThermalPressureSource>();
    std::unique_ptr<MetricsEngine> engine;
};

}  // namespace corvane::testing
