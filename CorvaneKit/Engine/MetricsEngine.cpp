#include "CorvaneKit/Engine/MetricsEngine.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <utility>

#include "CorvaneKit/Collectors/SystemSources.h"
#include "CorvaneKit/Dispatch/SerialQueue.h"
#include "CorvaneKit/Platform/Linux/LinuxLowPowerMode.h"
#include "CorvaneKit/Platform/Linux/LinuxThermalPressureSource.h"

namespace corvane {

namespace {

constexpr int64_t kMinutesBetweenSaves = 60;
constexpr double kMinimumStaleSeconds = 6;
constexpr double kStaleIntervals = 3;
// A process is named for the minute when it takes at least this share of the
// processor time in use, or of the memory in use.
constexpr double kCPUNoteShare = 0.2;
constexpr double kMemoryNoteShare = 0.1;

// The first row with the greatest value of `measure`.
template <typename Measure>
const ProcessRow& leading(const std::vector<ProcessRow>& rows, Measure measure) {
    const ProcessRow* top = &rows.front();
    for (const auto& row : rows)
        if (measure(row) > measure(*top)) top = &row;
    return *top;
}

}  // namespace

// Every write of the history file, in the order the main thread issued them. A
// write waits for one in progress, and one issued before the last write done is
// dropped: so a background save that was still queued when stop() wrote cannot
// put an older history over stop's.
class MetricsEngine::DayHistoryWriter {
public:
    explicit DayHistoryWriter(MinuteHistoryFile file) : file_(std::move(file)) {}

    // Main thread only.
    uint64_t issue() { return ++issued_; }

    // Any thread. Errors are dropped: the file stays as it was.
    void write(uint64_t sequence, const MinuteHistory& history) {
        std::lock_guard lock(mutex_);
        if (sequence <= lastWritten_) return;
        lastWritten_ = sequence;
        (void)file_.save(history);
    }

private:
    const MinuteHistoryFile file_;
    uint64_t issued_ = 0;
    std::mutex mutex_;
    uint64_t lastWritten_ = 0;  // guarded by mutex_
};

MetricsEngine::MetricsEngine(SettingsStore& settingsStore, Services services)
    : snapshot_(SystemSnapshot::empty()),
      history_(MetricHistory(settingsStore.settings().historyCapacity(),
                             settingsStore.settings().general.updateInterval)),
      dayHistory_(MinuteHistory(MinuteHistory::defaultCapacity)),
      settingsStore_(settingsStore),
      services_(std::move(services)),
      dayHistoryFile_(settingsStore.fileURL().parent_path()),
      writer_(std::make_shared<DayHistoryWriter>(dayHistoryFile_)) {
    if (!services_.makeSources) services_.makeSources = makeSystemSources;
    if (!services_.lowPowerMode) services_.lowPowerMode = std::make_shared<LinuxLowPowerMode>();
    if (!services_.thermalState) services_.thermalState = std::make_shared<LinuxThermalPressureSource>();
}

MetricsEngine::~MetricsEngine() {
    lifetime_.reset();
    observationTask_.reset();
    if (settingsApplyTask_) services_.mainQueue->cancel(*settingsApplyTask_);
    endObservingPlatformState();
}

// MARK: - State

bool MetricsEngine::isStale() const {
    if (staleOverride()) return *staleOverride();
    if (!lastUpdate()) return true;
    const double threshold =
        std::max(kMinimumStaleSeconds, kStaleIntervals * settingsStore_.settings().general.updateInterval);
    const double age = std::chrono::duration<double>(WallClock::now() - *lastUpdate()).count();
    return age > threshold;
}

bool MetricsEngine::isLowPowerPaused() const {
    return ingestCount_ >= 2 && isLowPowerMode_ && settingsStore_.settings().general.pausesOnLowPower;
}

CollectorSet MetricsEngine::currentRequiredSources() const {
    return settingsStore_.settings().requiredSources(isPanelVisible_, isDesktopWidgetVisible_);
}

// MARK: - Lifecycle

void MetricsEngine::start() {
    if (core_) return;
    hasStarted_ = true;
    if (dayHistory().isEmpty()) loadDayHistory();

    auto queue = services_.makeSamplingQueue ? services_.makeSamplingQueue() : nullptr;
    core_ = std::make_unique<SamplingCore>(
        services_.makeSources, services_.mainQueue,
        [this, alive = std::weak_ptr<const int>(lifetime_)](const SystemSnapshot& snapshot) {
            if (!alive.expired()) ingest(snapshot);
        },
        std::move(queue));
    // The settings reach the new core before anything can make it sample: it
    // begins with every source enabled, and a visible panel or widget makes the
    // activity change below read its sources at once.
    applySettings();
    // A new core begins in the menu-bar activity; flags set before it existed
    // (hidden status items, a lock at launch, a second start) must reach it.
    core_->setActivity(activity());
    core_->start();
    beginObservingSettings();
    beginObservingPowerState();
}

void MetricsEngine::stop() {
    if (ownsDayHistory()) writeDayHistoryNow();
    observationTask_.reset();
    if (settingsApplyTask_) {
        services_.mainQueue->cancel(*settingsApplyTask_);
        settingsApplyTask_.reset();
    }
    endObservingPlatformState();
    if (core_) {
        core_->stop();  // runs on the sampling queue even after the core is dropped
        core_.reset();
    }
}

void MetricsEngine::refreshNow() {
    if (core_) core_->sampleNow();
}

void MetricsEngine::loadFixture(SystemSnapshot snapshot, MetricHistory history, MinuteHistory dayHistory) {
    const Date capturedAt = snapshot.capturedAt;
    snapshot_.set(std::move(snapshot));
    history_.set(std::move(history));
    dayHistory_.set(std::move(dayHistory));
    lastUpdate_.set(capturedAt);
}

// MARK: - Settings

void MetricsEngine::applySettings() {
    const Settings settings = settingsStore_.settings();
    if (core_) {
        core_->apply(SamplingCore::Configuration{settings.general.updateInterval, currentRequiredSources(),
                                                 settings.general.fetchesPublicIP});
    }
    updateActivity();
    const int64_t capacity = settings.historyCapacity();
    if (history().capacity() != capacity) history_.mutate([&](MetricHistory& h) { h.resize(capacity); });
    const double interval = settings.general.updateInterval;
    if (history().sampleInterval() != interval)
        history_.mutate([&](MetricHistory& h) { h.setSampleInterval(interval); });
}

void MetricsEngine::beginObservingSettings() {
    observationTask_.reset();
    observationTask_.emplace(settingsStore_.changes().forEach([this, alive = std::weak_ptr<const int>(lifetime_)] {
        if (!alive.expired()) scheduleSettingsApply();
    }));
}

// Lets the current burst of changes finish before reading the settings: a wake
// that comes before the application ran replaces it, so a burst is applied once,
// with its last settings.
void MetricsEngine::scheduleSettingsApply() {
    if (settingsApplyTask_) services_.mainQueue->cancel(*settingsApplyTask_);
    settingsApplyTask_ = services_.mainQueue->postAfter(0, [this, alive = std::weak_ptr<const int>(lifetime_)] {
        if (alive.expired()) return;
        settingsApplyTask_.reset();
        applySettings();
    });
}

// MARK: - Power and thermal state

void MetricsEngine::beginObservingPowerState() {
    if (powerStateCheck_) return;
    checkPlatformState(true);
}

// The thermal state goes to the core at once and then whenever it differs from
// what was last handed on; readings outside 0...3 count as nominal.
void MetricsEngine::checkPlatformState(bool forceThermal) {
    if (powerStateCheck_) services_.mainQueue->cancel(*powerStateCheck_);
    powerStateCheck_ = services_.mainQueue->postAfter(
        platformStateCheckInterval, [this, alive = std::weak_ptr<const int>(lifetime_)] {
            if (alive.expired()) return;
            powerStateCheck_.reset();  // ran: nothing left to cancel
            checkPlatformState(false);
        });
    platformStateCheckedAt_ = Monotonic::now();
    setLowPowerMode(services_.lowPowerMode->isEnabled());
    // Without a source the sources keep their nominal pace.
    const int64_t state = services_.thermalState->thermalState().value_or(0);
    if (!forceThermal && state == lastThermalState_) return;
    lastThermalState_ = state;
    if (core_) core_->setThermalPressure(thermalPressureFromRawValue(state).value_or(ThermalPressure::nominal));
}

void MetricsEngine::checkPlatformStateIfDueBeforeNextSnapshot() {
    if (!powerStateCheck_) return;
    const double sinceCheck = Monotonic::seconds(platformStateCheckedAt_);
    if (sinceCheck + history().sampleInterval() >= platformStateCheckInterval) checkPlatformState(false);
}

void MetricsEngine::endObservingPlatformState() {
    if (powerStateCheck_) services_.mainQueue->cancel(*powerStateCheck_);
    powerStateCheck_.reset();
    lastThermalState_.reset();
}

// MARK: - Flags and activity

void MetricsEngine::setPanelVisible(bool visible) {
    if (std::exchange(isPanelVisible_, visible) != visible) updateActivity();
}

void MetricsEngine::setDesktopWidgetVisible(bool visible) {
    if (std::exchange(isDesktopWidgetVisible_, visible) != visible) updateActivity();
}

void MetricsEngine::setMenuBarOccluded(bool occluded) {
    if (std::exchange(isMenuBarOccluded_, occluded) != occluded) updateActivity();
}

void MetricsEngine::setLowPowerMode(bool enabled) {
    if (std::exchange(isLowPowerMode_, enabled) != enabled) updateActivity();
}

void MetricsEngine::setSystemAsleep(bool asleep) { setSuspensionReason(systemAsleep, asleep); }
void MetricsEngine::setScreensAsleep(bool asleep) { setSuspensionReason(screensAsleep, asleep); }
void MetricsEngine::setSessionActive(bool active) { setSuspensionReason(sessionInactive, !active); }
void MetricsEngine::setLocked(bool isLocked) { setSuspensionReason(locked, isLocked); }

void MetricsEngine::afterPendingHistoryWrites(std::function<void()> done) {
    std::shared_ptr<MainQueue> main = services_.mainQueue;
    if (!services_.historyWriteQueue) {
        main->post(std::move(done));
        return;
    }
    // The write queue is serial: this runs after every write posted before it.
    services_.historyWriteQueue->post([main, done = std::move(done)]() mutable { main->post(std::move(done)); });
}

void MetricsEngine::setSuspensionReason(SuspensionReason reason, bool active) {
    const int old = suspensionReasons_;
    suspensionReasons_ = active ? (old | reason) : (old & ~reason);
    if (suspensionReasons_ == old) return;
    if (old == 0) {
        saveDayHistory();
    } else if (suspensionReasons_ == 0) {
        if (core_) core_->noteWakeFromSleep();
        history_.mutate([](MetricHistory& h) { h.clear(); });
    }
    updateActivity();
}

// The first rule that matches wins. The power-saver pause waits for two
// snapshots, so the status strip has something to show.
void MetricsEngine::updateActivity() {
    SamplingActivity result = SamplingActivity::menuBar;
    if (suspensionReasons_ != 0) {
        result = SamplingActivity::suspended;
    } else if (isPanelVisible_) {
        result = SamplingActivity::panel;
    } else if (isDesktopWidgetVisible_) {
        result = SamplingActivity::desktopWidget;
    } else if (isLowPowerPaused()) {
        result = SamplingActivity::suspended;
    } else if (isMenuBarOccluded_) {
        result = settingsStore_.settings().general.throttlesWhenOccluded ? SamplingActivity::occluded
                                                                         : SamplingActivity::menuBar;
    }
    if (!activity_.set(result)) return;
    if (core_) {
        // Sources first: the new activity may sample at once, and must do so with
        // the sources it needs, not those of the activity it leaves.
        core_->setEnabledSources(currentRequiredSources());
        core_->setActivity(result);
    }
}

// MARK: - Ingest and recording

void MetricsEngine::ingest(const SystemSnapshot& snapshot) {
    snapshot_.set(snapshot);
    lastUpdate_.set(snapshot.capturedAt);
    record(snapshot);
    if (ingestCount_ < 2) {
        ++ingestCount_;
        updateActivity();
    }
    checkPlatformStateIfDueBeforeNextSnapshot();
}

void MetricsEngine::record(const SystemSnapshot& snapshot) {
    if (hasStarted_) dayHistoryIsOwn_ = true;
    history_.mutate([&](MetricHistory& history) {
        dayHistory_.mutate([&](MinuteHistory& day) {
            history.markSampleDate(snapshot.capturedAt);
            day.advance(snapshot.capturedAt);

            // The saved copy holds everything up to the previous snapshot, with
            // this snapshot's minute already opened.
            if (const auto newest = day.newestMinute()) {
                const int64_t saved = dayHistorySavedMinute_.value_or(*newest);
                if (*newest - saved >= kMinutesBetweenSaves) saveDayHistory();
            }

            const auto fold = [&](SeriesKey key, double value) {
                history.record(key, value);
                day.record(key, value);
            };
            const auto foldPresent = [&](SeriesKey key, const std::optional<double>& value) {
                if (value) fold(key, *value);
            };

            if (const auto* cpu = snapshot.cpu.value()) {
                fold(SeriesKey::cpuTotal, cpu->total.busy());
                fold(SeriesKey::cpuUser, cpu->total.user);
                fold(SeriesKey::cpuSystem, cpu->total.system);
                foldPresent(SeriesKey::cpuPerformance, cpu->performanceBusy);
                foldPresent(SeriesKey::cpuEfficiency, cpu->efficiencyBusy);
            }
            if (const auto* memory = snapshot.memory.value()) {
                fold(SeriesKey::memoryUsed, memory->usedFraction());
                fold(SeriesKey::memoryPressure, memory->pressureFraction);
                fold(SeriesKey::memorySwap, static_cast<double>(memory->swapUsedBytes));
            }
            if (const auto* gpu = snapshot.gpu.value()) {
                if (const auto primary = gpu->primary()) {
                    foldPresent(SeriesKey::gpuUtilization, primary->utilization);
                    if (primary->vramUsedBytes && primary->vramTotalBytes && *primary->vramTotalBytes != 0) {
                        fold(SeriesKey::gpuVRAM, static_cast<double>(*primary->vramUsedBytes) /
                                                     static_cast<double>(*primary->vramTotalBytes));
                    }
                }
            }
            if (const auto* network = snapshot.network.value()) {
                fold(SeriesKey::networkUpload, network->uploadBytesPerSecond);
                fold(SeriesKey::networkDownload, network->downloadBytesPerSecond);
            }
            if (const auto* disk = snapshot.disk.value()) {
                fold(SeriesKey::diskRead, disk->readBytesPerSecond);
                fold(SeriesKey::diskWrite, disk->writeBytesPerSecond);
                if (const auto root = disk->rootVolume()) fold(SeriesKey::diskUsed, root->usedFraction());
            }
            if (const auto* power = snapshot.power.value()) {
                foldPresent(SeriesKey::batteryPercent, power->percentage);
                foldPresent(SeriesKey::batteryWatts, power->batteryWatts);
                foldPresent(SeriesKey::systemWatts, power->systemWatts);
                if (power->hasBattery) fold(SeriesKey::batteryPlugged, power->isPluggedIn ? 1.0 : 0.0);
            }
            // A process list left over from an earlier pass says nothing about this minute.
            if (const auto* processes = snapshot.processes.value(); processes && snapshot.processesSampled)
                noteProcesses(day, *processes, snapshot);
            if (const auto* thermal = snapshot.thermal.value()) {
                foldPresent(SeriesKey::cpuTemperature, thermal->cpuCelsius);
                foldPresent(SeriesKey::gpuTemperature, thermal->gpuCelsius);
                if (!thermal->fans.empty()) fold(SeriesKey::fanRPM, thermal->fans.front().currentRPM);
            }
        });
    });
}

// A note's value is the machine-wide load at that sample, so that with the
// largest-value-stays rule a minute names the leader of its busiest sample.
void MetricsEngine::noteProcesses(MinuteHistory& day, const ProcessSnapshot& processes,
                                  const SystemSnapshot& snapshot) {
    if (processes.processes.empty()) return;
    if (const auto* cpu = snapshot.cpu.value()) {
        const ProcessRow& top = leading(processes.processes, [](const ProcessRow& row) { return row.cpuPercent; });
        const double busy = cpu->total.busy();
        const double cores = static_cast<double>(std::max<size_t>(cpu->perCore.size(), 1));
        const double threshold = busy * cores * 100 * kCPUNoteShare;
        if (top.cpuPercent >= threshold && top.cpuPercent > 0) day.note(NoteKind::cpu, top.name, busy);
    }
    if (const auto* memory = snapshot.memory.value(); memory && memory->usedBytes > 0) {
        const ProcessRow& top =
            leading(processes.processes, [](const ProcessRow& row) { return row.memoryBytes; });
        if (static_cast<double>(top.memoryBytes) >= kMemoryNoteShare * static_cast<double>(memory->usedBytes))
            day.note(NoteKind::memory, top.name, memory->usedFraction());
    }
}

// MARK: - The history file

void MetricsEngine::loadDayHistory() {
    // Nothing a run of ours writes: it is named, and neither read (a named pipe
    // would hold the start up for good) nor replaced.
    if (const std::optional<std::string> what = dayHistoryFile_.notAFile()) {
        dayHistoryFileHeld_ = true;
        dayHistoryDiagnostic_ = "The history file " + dayHistoryFile_.url.string() + " is " + *what +
                                ", not a file; it is left as it is and this run's history is not saved.";
        return;
    }
    auto loaded = dayHistoryFile_.load(dayHistory().capacity());
    if (!loaded) return;  // absent, unreadable or damaged: keep the empty history
    // A file that ends ahead of the clock (written while the clock was wrong)
    // would take every new sample into that future minute until the clock caught
    // up. It is kept whole under another name, and the day starts afresh.
    const int64_t now = MinuteHistory::minute(WallClock::now());
    if (const auto newest = loaded->newestMinute(); newest && *newest > now + 1) {
        const std::filesystem::path aside =
            dayHistoryFile_.url.parent_path() / ("history.future-" + std::to_string(*newest) + ".bin");
        std::error_code error;
        std::filesystem::rename(dayHistoryFile_.url, aside, error);
        if (error) {
            dayHistoryFileHeld_ = true;
            dayHistoryDiagnostic_ = "The history file ends " + std::to_string(*newest - now) +
                                    " minutes ahead of the clock and could not be moved aside (" + error.message() +
                                    "); it is left as it is and this run's history is not saved.";
        } else {
            dayHistoryDiagnostic_ = "The history file ends " + std::to_string(*newest - now) +
                                    " minutes ahead of the clock; it was kept as " + aside.filename().string() +
                                    " and a new history begun.";
        }
        return;
    }
    dayHistorySavedMinute_ = loaded->newestMinute();
    dayHistory_.set(std::move(*loaded));
    dayHistoryIsOwn_ = true;
}

// Writes a copy on the history queue; later recording cannot change what is written.
void MetricsEngine::saveDayHistory() {
    if (!ownsDayHistory()) return;
    dayHistorySavedMinute_ = dayHistory().newestMinute();
    if (!services_.historyWriteQueue)
        services_.historyWriteQueue = std::make_shared<SerialQueue>("com.corvane.history", SerialQueue::Priority::utility);
    services_.historyWriteQueue->post(
        [writer = writer_, sequence = writer_->issue(), copy = dayHistory()] { writer->write(sequence, copy); });
}

void MetricsEngine::writeDayHistoryNow() {
    writer_->write(writer_->issue(), dayHistory());
    dayHistorySavedMinute_ = dayHistory().newestMinute();
}

}  // namespace corvane
