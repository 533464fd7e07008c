#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CorvaneKit/Dispatch/Executor.h"
#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Dispatch/ObservedChanges.h"
#include "CorvaneKit/Engine/InPlaceObservable.h"
#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/History/MinuteHistoryFile.h"
#include "CorvaneKit/Model/SamplingActivity.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Platform/LowPowerMode.h"
#include "CorvaneKit/Platform/ThermalPressureSource.h"
#include "CorvaneKit/Sampling/CollectorServices.h"
#include "CorvaneKit/Sampling/SamplingCore.h"
#include "CorvaneKit/Settings/SettingsStore.h"

namespace corvane {

// The one main-thread owner of what the user interface shows about the machine:
// the current snapshot, the short history, the 24-hour history, the sampling
// activity and the staleness flag. It drives the sampling core: the settings and
// the visibility of the surfaces become the core's configuration, enabled sources
// and activity; it follows the low-power mode and the thermal state; and it
// suspends sampling while the machine or its displays sleep, the session is
// inactive or the screen is locked.
//
// Main thread only. Every callback it hands out (snapshot delivery, the settings
// loop, the state checks) holds it through a lifetime token and does nothing once
// it is gone. Destroying a running engine does not stop it in order: stop() is
// the orderly end, and only it writes the history file at the end.
class MetricsEngine {
public:
    // What the engine runs on; everything but the main queue has a default.
    struct Services {
        std::shared_ptr<MainQueue> mainQueue;
        // The nine sources of every core the engine creates. Default: this machine's collectors.
        SamplingSourceFactory makeSources;
        // The sampling queue of each new core. Default: the core's own real queue.
        std::function<std::unique_ptr<Executor>()> makeSamplingQueue;
        // Where background history writes run. Default: a real serial queue of
        // utility priority, made at the first write.
        std::shared_ptr<Executor> historyWriteQueue;
        // Default: the Linux backends.
        std::shared_ptr<const LowPowerMode> lowPowerMode;
        std::shared_ptr<const ThermalPressureSource> thermalState;
    };

    // Neither state announces its changes here, so a running engine reads both
    // again this often (seconds) on the main queue. A snapshot delivered when the
    // next check would fall before the snapshot after it takes the check along,
    // so while snapshots come the check's timer never wakes the main thread.
    static constexpr double platformStateCheckInterval = 5.0;

    // Reads nothing from disk and starts nothing. `settingsStore` must outlive the engine.
    MetricsEngine(SettingsStore& settingsStore, Services services);
    ~MetricsEngine();
    MetricsEngine(const MetricsEngine&) = delete;
    MetricsEngine& operator=(const MetricsEngine&) = delete;

    // Observable state; only the engine writes it.
    const SystemSnapshot& snapshot() const { return snapshot_.value(); }
    const MetricHistory& history() const { return history_.value(); }
    const MinuteHistory& dayHistory() const { return dayHistory_.value(); }
    SamplingActivity activity() const { return activity_.value(); }
    const std::optional<Date>& lastUpdate() const { return lastUpdate_.value(); }
    const std::optional<bool>& staleOverride() const { return staleOverride_.value(); }
    void setStaleOverride(std::optional<bool> value) { staleOverride_.set(value); }

    const Observable<SystemSnapshot>& observableSnapshot() const { return snapshot_; }
    // Notify on every recording, resize, clearing or advance, equal or not.
    const InPlaceObservable<MetricHistory>& observableHistory() const { return history_; }
    const InPlaceObservable<MinuteHistory>& observableDayHistory() const { return dayHistory_; }
    const Observable<SamplingActivity>& observableActivity() const { return activity_; }
    const Observable<std::optional<Date>>& observableLastUpdate() const { return lastUpdate_; }
    const Observable<std::optional<bool>>& observableStaleOverride() const { return staleOverride_; }

    // The override when set; otherwise whether no snapshot came yet, or the last
    // one is older than the larger of 6 s and three update intervals.
    bool isStale() const;

    // The current snapshot's state of each family.
    const MetricState<CPUSnapshot>& cpu() const { return snapshot().cpu; }
    const MetricState<MemorySnapshot>& memory() const { return snapshot().memory; }
    const MetricState<GPUSnapshot>& gpu() const { return snapshot().gpu; }
    const MetricState<NetworkSnapshot>& network() const { return snapshot().network; }
    const MetricState<DiskSnapshot>& disk() const { return snapshot().disk; }
    const MetricState<PowerSnapshot>& power() const { return snapshot().power; }
    const MetricState<ThermalSnapshot>& thermal() const { return snapshot().thermal; }
    const MetricState<ProcessSnapshot>& processes() const { return snapshot().processes; }
    const MetricState<SystemInfoSnapshot>& system() const { return snapshot().system; }

    bool isObservingPowerState() const { return powerStateCheck_.has_value(); }
    const MinuteHistoryFile& dayHistoryFile() const { return dayHistoryFile_; }
    // Set at start when the history file could not be taken as it was (it ends
    // ahead of the clock): what was done with it, in a sentence.
    const std::optional<std::string>& dayHistoryDiagnostic() const { return dayHistoryDiagnostic_; }

    // Loads the 24-hour history (when it holds nothing yet), creates and starts a
    // sampling core and begins following the settings, the low-power mode and the
    // thermal state. Does nothing while running.
    void start();
    // Writes the 24-hour history synchronously (after any write in progress, and so
    // that nothing written earlier can land after it), ends all observation and
    // stops and drops the core. Flags, suspension reasons, activity and both
    // histories stay. An engine that never started, or that neither loaded nor
    // recorded a history, writes nothing, so it cannot replace the user's file
    // with an empty one.
    void stop();

    // Each stores its flag and re-derives the activity; the current value does nothing.
    void setPanelVisible(bool visible);
    void setDesktopWidgetVisible(bool visible);
    void setMenuBarOccluded(bool occluded);
    void setLowPowerMode(bool enabled);

    // The suspension reasons: any of them suspends sampling.
    void setSystemAsleep(bool asleep);
    void setScreensAsleep(bool asleep);
    void setSessionActive(bool active);
    void setLocked(bool locked);
    // Calls `done` on the main queue once every history write begun so far has
    // finished (at once, from the main queue, when none ever began): what must
    // happen before the machine may go to sleep. Runs even if the engine is gone by then.
    void afterPendingHistoryWrites(std::function<void()> done);

    // Asks a running core for an immediate sample.
    void refreshNow();

    // For engines that are never started (previews): shows the given state and
    // records nothing.
    void loadFixture(SystemSnapshot snapshot, MetricHistory history, MinuteHistory dayHistory);

    // Reads the low-power mode and the thermal state now and again every
    // platformStateCheckInterval; idempotent.
    void beginObservingPowerState();

    // Makes a snapshot current and records it into both histories.
    void ingest(const SystemSnapshot& snapshot);

private:
    enum SuspensionReason : int { systemAsleep = 1, screensAsleep = 2, sessionInactive = 4, locked = 8 };
    class DayHistoryWriter;

    bool isLowPowerPaused() const;
    CollectorSet currentRequiredSources() const;

    void applySettings();
    void beginObservingSettings();
    void scheduleSettingsApply();
    void endObservingPlatformState();
    void checkPlatformState(bool forceThermal);
    void checkPlatformStateIfDueBeforeNextSnapshot();
    void updateActivity();
    void setSuspensionReason(SuspensionReason reason, bool active);

    void record(const SystemSnapshot& snapshot);
    void noteProcesses(MinuteHistory& dayHistory, const ProcessSnapshot& processes, const SystemSnapshot& snapshot);
    void loadDayHistory();
    void saveDayHistory();
    void writeDayHistoryNow();
    bool ownsDayHistory() const { return hasStarted_ && dayHistoryIsOwn_ && !dayHistoryFileHeld_; }

    // Observable state.
    Observable<SystemSnapshot> snapshot_;
    InPlaceObservable<MetricHistory> history_;
    InPlaceObservable<MinuteHistory> dayHistory_;
    Observable<SamplingActivity> activity_{SamplingActivity::menuBar};
    Observable<std::optional<Date>> lastUpdate_;
    Observable<std::optional<bool>> staleOverride_;

    SettingsStore& settingsStore_;
    Services services_;
    MinuteHistoryFile dayHistoryFile_;
    std::optional<int64_t> dayHistorySavedMinute_;
    std::unique_ptr<SamplingCore> core_;
    bool isPanelVisible_ = false;
    bool isDesktopWidgetVisible_ = false;
    bool isMenuBarOccluded_ = false;
    int suspensionReasons_ = 0;
    bool isLowPowerMode_ = false;
    int ingestCount_ = 0;
    std::optional<ChangeLoop> observationTask_;
    std::optional<MainQueue::TaskID> powerStateCheck_;  // the next check of both states
    Instant platformStateCheckedAt_{};
    std::optional<int64_t> lastThermalState_;  // what the thermal check last handed on
    std::optional<MainQueue::TaskID> settingsApplyTask_;

    // Writes of the file go through here, in order; shared with queued writes.
    std::shared_ptr<DayHistoryWriter> writer_;
    bool hasStarted_ = false;
    // The day history came from the file or was recorded by a started engine, so
    // it may replace the file.
    bool dayHistoryIsOwn_ = false;
    // A file that could not be moved aside, or anything but a file in its place, is never overwritten.
    bool dayHistoryFileHeld_ = false;
    std::optional<std::string> dayHistoryDiagnostic_;

    // Declared last, so expired first: callbacks check it on the main thread.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace corvane
