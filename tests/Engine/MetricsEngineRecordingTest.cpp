/*
 * Tests what MetricsEngine records from each SystemSnapshot it ingests, and when it reads and
 * writes its day history file. Snapshots start from failing(), so only the families a case fills
 * can feed series or minute notes, and each case checks both the short history and the per-minute
 * day history. The file tests cover the load at start(), the hourly and suspension saves queued on
 * the held history executor, and the synchronous write at stop(). They also cover damaged files,
 * files dated in the future, and things that are not regular files standing at the history path.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Model/MetricFailure.h"
#include "tests/Engine/EngineSupport.h"

namespace corvane {
namespace {

using testing::EngineTest;
using testing::minuteDate;
using testing::readFile;
using testing::writeFile;

constexpr int64_t kMinute = 29'500'000;  // a minute in 2026

// Idle is whatever remains of 1 after user, system and nice. Each of the cores gets a per-core
// load equal to the total, with an unknown core kind.
CPUSnapshot cpuLoad(double user, double system, double nice = 0, size_t cores = 0) {
    CPUSnapshot cpu;
    cpu.total = CPULoad{user, system, 1 - user - system - nice, nice};
    cpu.perCore.assign(cores, cpu.total);
    cpu.coreKinds.assign(cores, CoreKind::unknown);
    return cpu;
}

MemorySnapshot memoryOf(uint64_t total, uint64_t used, double pressure = 0, uint64_t swap = 0) {
    MemorySnapshot memory;
    memory.totalBytes = total;
    memory.usedBytes = used;
    memory.pressureFraction = pressure;
    memory.swapUsedBytes = swap;
    return memory;
}

GPUDevice gpuDevice(std::string id, std::optional<double> utilization, std::optional<uint64_t> used,
                    std::optional<uint64_t> total) {
    GPUDevice device;
    device.id = std::move(id);
    device.utilization = utilization;
    device.vramUsedBytes = used;
    device.vramTotalBytes = total;
    return device;
}

VolumeInfo volume(bool isRoot, uint64_t total, uint64_t free) {
    VolumeInfo v;
    v.isRoot = isRoot;
    v.totalBytes = total;
    v.freeBytes = free;
    return v;
}

ProcessRow process(std::string name, double cpuPercent, uint64_t memoryBytes = 0) {
    ProcessRow row;
    row.name = std::move(name);
    row.cpuPercent = cpuPercent;
    row.memoryBytes = memoryBytes;
    return row;
}

// Every family gets the same failure, so a case starts with no family able to feed a series or a
// note.
SystemSnapshot failing() {
    SystemSnapshot s;
    const auto failure = MetricFailure::failed("unreadable");
    s.cpu = failure;
    s.memory = failure;
    s.gpu = failure;
    s.network = failure;
    s.disk = failure;
    s.power = failure;
    s.thermal = failure;
    s.processes = failure;
    s.system = failure;
    return s;
}

// MARK: - The series

struct FoldCase {
    const char* name;
    std::function<void(SystemSnapshot&)> fill;
    std::map<SeriesKey, double> expected;  // every other series gets no sample
};

// The static vector is built once, on the first call, and reused by each test that asks for it.
const std::vector<FoldCase>& foldCases() {
    static const std::vector<FoldCase> cases{
        {"every family failed", [](SystemSnapshot&) {}, {}},
        {"processor with both clusters",
         [](SystemSnapshot& s) {
             // The total busy share is user + system + nice, 0.3 + 0.2 + 0.1 = 0.6. The two
             // cluster loads pass through as given.
             auto cpu = cpuLoad(0.3, 0.2, 0.1);
             cpu.performanceBusy = 0.7;
             cpu.efficiencyBusy = 0.1;
             s.cpu = cpu;
         },
         {{SeriesKey::cpuTotal, 0.6},
          {SeriesKey::cpuUser, 0.3},
          {SeriesKey::cpuSystem, 0.2},
          {SeriesKey::cpuPerformance, 0.7},
          {SeriesKey::cpuEfficiency, 0.1}}},
        {"processor busy beyond one is limited, user and system are not",
         [](SystemSnapshot& s) { s.cpu = cpuLoad(0.8, 0.5); },
         {{SeriesKey::cpuTotal, 1.0}, {SeriesKey::cpuUser, 0.8}, {SeriesKey::cpuSystem, 0.5}}},
        {"memory",
         [](SystemSnapshot& s) { s.memory = memoryOf(8'000, 2'000, 0.25, 3'000'000'000); },
         {{SeriesKey::memoryUsed, 0.25}, {SeriesKey::memoryPressure, 0.25}, {SeriesKey::memorySwap, 3e9}}},
        {"memory without a total",
         [](SystemSnapshot& s) { s.memory = memoryOf(0, 100); },
         {{SeriesKey::memoryUsed, 0}, {SeriesKey::memoryPressure, 0}, {SeriesKey::memorySwap, 0}}},
        {"graphics: the primary device by identifier",
         [](SystemSnapshot& s) {
             GPUSnapshot gpu;
             // The primary identifier picks device "2" over the busier first device. That gives a
             // utilization of 0.4 and VRAM of 1 out of 4, which is 0.25.
             gpu.devices = {gpuDevice("1", 0.9, 1, 2), gpuDevice("2", 0.4, 1, 4)};
             gpu.primaryDeviceID = "2";
             s.gpu = gpu;
         },
         {{SeriesKey::gpuUtilization, 0.4}, {SeriesKey::gpuVRAM, 0.25}}},
        {"graphics without a memory total",
         [](SystemSnapshot& s) { s.gpu = GPUSnapshot{{gpuDevice("1", 0.3, 5, std::nullopt)}, std::nullopt}; },
         {{SeriesKey::gpuUtilization, 0.3}}},
        {"graphics with a memory total of zero",
         [](SystemSnapshot& s) { s.gpu = GPUSnapshot{{gpuDevice("1", std::nullopt, 5, 0)}, std::nullopt}; },
         {}},
        {"graphics without devices", [](SystemSnapshot& s) { s.gpu = GPUSnapshot{}; }, {}},
        {"network",
         [](SystemSnapshot& s) {
             NetworkSnapshot network;
             network.uploadBytesPerSecond = 100;
             network.downloadBytesPerSecond = 2'000;
             s.network = network;
         },
         {{SeriesKey::networkUpload, 100}, {SeriesKey::networkDownload, 2'000}}},
        {"disk with a root volume",
         [](SystemSnapshot& s) {
             DiskSnapshot disk;
             disk.readBytesPerSecond = 10;
             disk.writeBytesPerSecond = 20;
             // Only the root volume counts toward diskUsed: (1000 − 250) / 1000 = 0.75.
             disk.volumes = {volume(false, 100, 0), volume(true, 1'000, 250)};
             s.disk = disk;
         },
         {{SeriesKey::diskRead, 10}, {SeriesKey::diskWrite, 20}, {SeriesKey::diskUsed, 0.75}}},
        {"root volume with more free than total space",
         [](SystemSnapshot& s) {
             DiskSnapshot disk;
             // Free space above the total gives a used fraction of 0. Read and write still record
             // 0.
             disk.volumes = {volume(true, 100, 150)};
             s.disk = disk;
         },
         {{SeriesKey::diskRead, 0}, {SeriesKey::diskWrite, 0}, {SeriesKey::diskUsed, 0}}},
        {"disk without a root volume",
         [](SystemSnapshot& s) {
             DiskSnapshot disk;
             // With no root volume, diskUsed gets no sample, while read and write are still
             // sampled.
             disk.volumes = {volume(false, 100, 50)};
             s.disk = disk;
         },
         {{SeriesKey::diskRead, 0}, {SeriesKey::diskWrite, 0}}},
        {"no battery, on an adapter",
         [](SystemSnapshot& s) {
             PowerSnapshot power;
             // With no battery, only the system wattage is sampled.
             power.systemWatts = 12.5;
             s.power = power;
         },
         {{SeriesKey::systemWatts, 12.5}}},
        {"battery, discharging",
         [](SystemSnapshot& s) {
             PowerSnapshot power;
             power.hasBattery = true;
             power.isPluggedIn = false;
             power.percentage = 80;
             // Discharging shows up as a negative battery wattage and a plugged value of 0.
             power.batteryWatts = -6;
             s.power = power;
         },
         {{SeriesKey::batteryPercent, 80}, {SeriesKey::batteryWatts, -6}, {SeriesKey::batteryPlugged, 0}}},
        {"battery, on an adapter",
         [](SystemSnapshot& s) {
             PowerSnapshot power;
             power.hasBattery = true;
             // With only hasBattery set, the single sample is batteryPlugged with a value of 1.
             s.power = power;
         },
         {{SeriesKey::batteryPlugged, 1}}},
        {"temperatures without fans",
         [](SystemSnapshot& s) {
             ThermalSnapshot thermal;
             thermal.cpuCelsius = 55;
             thermal.gpuCelsius = 48;
             s.thermal = thermal;
         },
         {{SeriesKey::cpuTemperature, 55}, {SeriesKey::gpuTemperature, 48}}},
        {"the first fan",
         [](SystemSnapshot& s) {
             ThermalSnapshot thermal;
             // Only the first fan's speed feeds fanRPM.
             thermal.fans = {FanInfo{0, "Fan 1", 1'800, {}, {}}, FanInfo{1, "Fan 2", 2'400, {}, {}}};
             s.thermal = thermal;
         },
         {{SeriesKey::fanRPM, 1'800}}},
    };
    return cases;
}

TEST_F(EngineTest, EachFamilyFeedsItsSeriesIntoBothHistories) {
    const Date capturedAt = minuteDate(kMinute, 12);
    for (const auto& c : foldCases()) {
        SCOPED_TRACE(c.name);
        auto& e = makeEngine();
        // Each case starts from failing(), and the capture date is set after fill so that a case
        // cannot change it.
        SystemSnapshot snapshot = failing();
        c.fill(snapshot);
        snapshot.capturedAt = capturedAt;
        e.ingest(snapshot);

        EXPECT_EQ(e.snapshot(), snapshot);
        EXPECT_EQ(e.lastUpdate(), capturedAt);
        EXPECT_EQ(e.history().lastSampleDate(), capturedAt);
        // The day history's newest minute is the minute of the capture date, 12 s into kMinute.
        EXPECT_EQ(e.dayHistory().newestMinute(), kMinute);
        // Every series is checked. Listed keys must hold exactly one sample in both histories,
        // with the minute's maximum equal to the value, and every other key must hold none.
        for (SeriesKey key : allCases<SeriesKey>()) {
            SCOPED_TRACE(std::string(rawValue(key)));
            const auto day = e.dayHistory().series(key);
            if (auto it = c.expected.find(key); it != c.expected.end()) {
                EXPECT_EQ(e.history().values(key), std::vector<float>{static_cast<float>(it->second)});
                EXPECT_EQ(day.counts().back(), 1);
                EXPECT_FLOAT_EQ(day.maxima().back(), static_cast<float>(it->second));
            } else {
                EXPECT_TRUE(e.history().values(key).empty());
                EXPECT_EQ(day.counts().back(), 0);
            }
        }
    }
}

// MARK: - The minute notes

struct NoteCase {
    const char* name;
    std::optional<CPUSnapshot> cpu;
    std::optional<MemorySnapshot> memory;
    std::vector<ProcessRow> processes;
    bool processesSampled = true;
    std::optional<MinuteNote> cpuNote;
    std::optional<MinuteNote> memoryNote;
};

const std::vector<NoteCase>& noteCases() {
    static const std::vector<NoteCase> cases{
        {"a fifth of the time in use across eight cores",
         cpuLoad(0.5, 0, 0, 8), std::nullopt, {process("a", 10), process("b", 80)}, true,
         MinuteNote{"b", 0.5f}, std::nullopt},
        {"just under a fifth",
         cpuLoad(0.5, 0, 0, 8), std::nullopt, {process("b", 79.9)}, true, std::nullopt, std::nullopt},
        {"no per-core loads counts as one core",
         cpuLoad(0.5, 0), std::nullopt, {process("b", 10)}, true, MinuteNote{"b", 0.5f}, std::nullopt},
        {"an idle processor names any process that ran",
         cpuLoad(0, 0, 0, 4), std::nullopt, {process("tiny", 0.1)}, true, MinuteNote{"tiny", 0}, std::nullopt},
        {"an idle processor and no process that ran",
         cpuLoad(0, 0, 0, 4), std::nullopt, {process("none", 0)}, true, std::nullopt, std::nullopt},
        {"equal leaders: the earliest row",
         cpuLoad(0.1, 0, 0, 1), std::nullopt, {process("first", 50), process("second", 50)}, true,
         MinuteNote{"first", 0.1f}, std::nullopt},
        {"a tenth of the memory in use",
         std::nullopt, memoryOf(1'000, 500), {process("small", 0, 49), process("big", 0, 50)}, true,
         std::nullopt, MinuteNote{"big", 0.5f}},
        {"under a tenth of the memory in use",
         std::nullopt, memoryOf(1'000, 500), {process("big", 0, 49)}, true, std::nullopt, std::nullopt},
        {"no memory in use", std::nullopt, memoryOf(1'000, 0), {process("big", 0, 49)}, true, std::nullopt,
         std::nullopt},
        {"both notes",
         cpuLoad(0.25, 0, 0, 2), memoryOf(2'000, 1'000), {process("cpu", 40, 10), process("mem", 1, 900)}, true,
         MinuteNote{"cpu", 0.25f}, MinuteNote{"mem", 0.5f}},
        {"processes not read in this pass",
         cpuLoad(0.5, 0, 0, 1), memoryOf(1'000, 500), {process("big", 100, 400)}, false, std::nullopt,
         std::nullopt},
        {"an empty process list", cpuLoad(0.5, 0, 0, 1), memoryOf(1'000, 500), {}, true, std::nullopt, std::nullopt},
    };
    return cases;
}

TEST_F(EngineTest, TheLeadingProcessIsNotedForTheMinute) {
    const Date capturedAt = minuteDate(kMinute, 30);
    for (const auto& c : noteCases()) {
        SCOPED_TRACE(c.name);
        auto& e = makeEngine();
        SystemSnapshot snapshot = failing();
        if (c.cpu) snapshot.cpu = *c.cpu;
        if (c.memory) snapshot.memory = *c.memory;
        // The process snapshot takes the case's rows, with their number as the count.
        snapshot.processes = ProcessSnapshot{c.processes, static_cast<int64_t>(c.processes.size()), 0};
        // With processesSampled false the notes must stay empty, even when a row would qualify.
        snapshot.processesSampled = c.processesSampled;
        snapshot.capturedAt = capturedAt;
        e.ingest(snapshot);
        // note() looks up the minute that holds the given date.
        EXPECT_EQ(e.dayHistory().note(NoteKind::cpu, capturedAt), c.cpuNote);
        EXPECT_EQ(e.dayHistory().note(NoteKind::memory, capturedAt), c.memoryNote);
    }
}

TEST_F(EngineTest, AFailedProcessFamilyGivesNoNotes) {
    auto& e = makeEngine();
    // The process family stays failed while processesSampled claims a read, and no note may come
    // from a failed family.
    SystemSnapshot snapshot = failing();
    snapshot.cpu = cpuLoad(0.5, 0, 0, 1);
    snapshot.processesSampled = true;
    snapshot.capturedAt = minuteDate(kMinute);
    e.ingest(snapshot);
    EXPECT_FALSE(e.dayHistory().note(NoteKind::cpu, snapshot.capturedAt));
}

// MARK: - When the history file is read and written

// The sources answer nothing, so every snapshot comes from the test.
SystemSnapshot cpuAt(int64_t minute, double busy = 0.5) {
    // The date falls one second into the minute, so the snapshot lands in that minute.
    SystemSnapshot s;
    s.cpu = cpuLoad(busy, 0);
    s.capturedAt = minuteDate(minute, 1);
    return s;
}

TEST_F(EngineTest, ALoadedHistoryIsSavedOnceTheNewestMinuteIsSixtyMinutesPastIt) {
    writeHistoryFile(kMinute);
    auto& e = makeEngine();
    e.start();
    time.runUntilIdle();
    ASSERT_EQ(e.dayHistory().newestMinute(), kMinute);

    // The file's newest minute is kMinute. A save is due once a snapshot reaches 60 minutes past
    // it, so +59 is not enough and +60 posts one save.
    e.ingest(cpuAt(kMinute + 59));
    EXPECT_EQ(historyQueue->posted, 0);
    e.ingest(cpuAt(kMinute + 60, 0.75));
    EXPECT_EQ(historyQueue->posted, 1);
    historyQueue->runAll();
    const auto saved = fileHistory();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->newestMinute(), kMinute + 60) << "the new minute is already opened";
    EXPECT_EQ(saved->series(SeriesKey::cpuTotal).counts().back(), 0) << "but holds nothing of its own snapshot";

    e.ingest(cpuAt(kMinute + 119));
    EXPECT_EQ(historyQueue->posted, 1);
    // Hourly saves then count from +60, so +119 posts nothing and +120 posts the second.
    e.ingest(cpuAt(kMinute + 120));
    EXPECT_EQ(historyQueue->posted, 2);
    e.stop();
}

TEST_F(EngineTest, WithoutAFileTheFirstWriteComesFromASuspensionThenHourly) {
    auto& e = makeEngine();
    e.start();
    time.runUntilIdle();
    // Snapshots come every 5 minutes for three hours. With no file loaded and nothing written yet,
    // no hourly save is due.
    for (int64_t m = 0; m <= 180; m += 5) e.ingest(cpuAt(kMinute + m));
    EXPECT_EQ(historyQueue->posted, 0) << "no periodic save before anything was written";

    // Sleeping screens are a suspension reason and post the first save at minute +180. Hourly
    // saves count from there, so +239 posts nothing and +240 posts the second.
    e.setScreensAsleep(true);
    EXPECT_EQ(historyQueue->posted, 1);
    e.setScreensAsleep(false);

    e.ingest(cpuAt(kMinute + 239));
    EXPECT_EQ(historyQueue->posted, 1);
    e.ingest(cpuAt(kMinute + 240));
    EXPECT_EQ(historyQueue->posted, 2);
    e.stop();
}

TEST_F(EngineTest, StopWritesTheHistoryAndANewEngineLoadsIt) {
    auto& first = makeEngine();
    first.start();
    time.runUntilIdle();
    SystemSnapshot snapshot = cpuAt(kMinute, 0.5);
    snapshot.processes = ProcessSnapshot{{process("worker", 90)}, 1, 0};
    snapshot.processesSampled = true;
    first.ingest(snapshot);
    first.ingest(cpuAt(kMinute + 1, 0.25));
    first.ingest(cpuAt(kMinute + 3, 0.75));
    first.stop();
    EXPECT_EQ(historyQueue->posted, 0) << "the write at stop is synchronous";
    const MinuteHistory recorded = first.dayHistory();

    // The file must hold exactly the bytes of recorded.encoded().
    const auto bytes = readFile(historyFile());
    ASSERT_TRUE(bytes);
    const auto encoded = recorded.encoded();
    EXPECT_EQ(*bytes, std::string(encoded.begin(), encoded.end()));

    // makeEngine() destroys the first engine and builds a second one on the same folder.
    auto& second = makeEngine();
    EXPECT_TRUE(second.dayHistory().isEmpty()) << "construction reads nothing";
    second.start();
    EXPECT_EQ(second.dayHistory(), recorded);
    // worker at 90 against the one-core busy of 0.5 × 100 = 50 clears the fifth, so the note
    // stores 0.5.
    EXPECT_EQ(second.dayHistory().note(NoteKind::cpu, minuteDate(kMinute)), (MinuteNote{"worker", 0.5f}));
    second.stop();
}

TEST_F(EngineTest, ARestartedEngineKeepsItsHistoryRatherThanReloading) {
    auto& e = makeEngine();
    e.start();
    e.ingest(cpuAt(kMinute));
    e.stop();
    writeHistoryFile(kMinute - 500, 0.9);  // someone else's file appears meanwhile
    const MinuteHistory kept = e.dayHistory();
    // The second start() keeps the history the engine already holds and does not read the new
    // file.
    e.start();
    EXPECT_EQ(e.dayHistory(), kept);
    e.stop();
}

TEST_F(EngineTest, ADamagedFileLeavesTheHistoryEmpty) {
    // The text does not parse as a history, so start() loads nothing.
    writeFile(historyFile(), "HRVC but not a history");
    auto& e = makeEngine();
    e.start();
    EXPECT_TRUE(e.dayHistory().isEmpty());
    e.ingest(cpuAt(kMinute));
    e.ingest(cpuAt(kMinute + 120));
    // Nothing was loaded or written, so the hourly rule has no point to count from, and 120
    // minutes pass without a save.
    EXPECT_EQ(historyQueue->posted, 0) << "nothing was loaded, so no periodic save";
    e.stop();
}

// A file that ends ahead of the clock is kept whole under another name; the day
// starts afresh and is saved as usual. Where it cannot be moved, it is never overwritten.
TEST_F(EngineTest, AHistoryFromTheFutureIsKeptAsideAndNeverOverwritten) {
    // Sets the file's newest minute 60 × 24 × 365 minutes past the current wall minute.
    const int64_t future = MinuteHistory::minute(WallClock::now()) + 60 * 24 * 365;
    // The aside name carries the file's newest minute.
    const auto aside = folder.path() / ("history.future-" + std::to_string(future) + ".bin");
    for (const bool asideBlocked : {false, true}) {
        SCOPED_TRACE(asideBlocked ? "cannot be moved aside" : "moved aside");
        std::filesystem::remove_all(aside);
        if (asideBlocked) {
            // A non-empty folder at the aside path keeps the file from being moved there.
            std::filesystem::create_directories(aside);
            writeFile(aside / "occupied", "x");
        }
        writeHistoryFile(future, 0.25);
        const auto written = readFile(historyFile());
        ASSERT_TRUE(written.has_value());
        auto& e = makeEngine();
        e.start();
        time.runUntilIdle();
        ASSERT_TRUE(e.dayHistoryDiagnostic().has_value());
        EXPECT_NE(e.dayHistoryDiagnostic()->find("ahead of the clock"), std::string::npos);
        EXPECT_TRUE(e.dayHistory().isEmpty()) << "none of the future minutes is taken over";
        // Recording the current minute gives the new day something to save at stop().
        e.ingest(cpuAt(MinuteHistory::minute(WallClock::now())));
        e.stop();
        historyQueue->runAll();
        if (asideBlocked) {
            EXPECT_EQ(readFile(historyFile()), written) << "the file is left as it was";
        } else {
            EXPECT_EQ(readFile(aside), written) << "kept whole";
            const auto saved = fileHistory();
            ASSERT_TRUE(saved);
            EXPECT_LT(*saved->newestMinute(), future) << "the new day is saved in its own file";
        }
    }
}

// Anything but a plain file in the history file's place is named, and neither
// read nor replaced: a named pipe there held the start up for good, before the
// strip showed, waiting for a writer that never came. The day is recorded all
// the same, only not saved.
TEST_F(EngineTest, SomethingOtherThanAFileInTheHistoryFilesPlaceIsNamedAndLeftAlone) {
    const struct Case {
        const char* what;
        std::function<bool()> make;
    } cases[] = {
        {"a named pipe", [&] { return ::mkfifo(historyFile().c_str(), 0600) == 0; }},
        {"a folder", [&] { return std::filesystem::create_directory(historyFile()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(historyFile());
        ASSERT_TRUE(c.make());
        // lstat() does not follow links. The inode and mode noted here must be unchanged at the
        // end, which shows the entry was neither replaced nor removed.
        struct stat before {};
        ASSERT_EQ(::lstat(historyFile().c_str(), &before), 0);
        auto& e = makeEngine();
        // A start that waits on the pipe is let go by a writer, far beyond the
        // moment a start takes on a loaded machine, so that the test ends.
        std::promise<void> started;
        // The helper waits up to 30 s for start() to return. If start() has not returned, opening
        // the pipe for writing releases a reader stuck in open(), and true reports the hang.
        std::future<bool> waited = std::async(std::launch::async, [&, done = started.get_future()] {
            if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return false;
            // O_NONBLOCK keeps this open from blocking the helper when no reader is waiting.
            const int writer = ::open(historyFile().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
            return true;
        });
        e.start();
        started.set_value();
        // false means start() returned before the 30 s ran out.
        EXPECT_FALSE(waited.get()) << "the start waited on what stands in the file's place";
        ASSERT_TRUE(e.dayHistoryDiagnostic().has_value());
        EXPECT_EQ(*e.dayHistoryDiagnostic(), "The history file " + historyFile().string() + " is " + c.what +
                                                 ", not a file; it is left as it is and this run's history is not "
                                                 "saved.");
        const int64_t now = MinuteHistory::minute(WallClock::now());
        e.ingest(cpuAt(now));
        // The second snapshot is 61 minutes later, past an hour. The lock and the stop that follow
        // then try every save path, and none of them may touch the entry.
        e.ingest(cpuAt(now + 61));
        EXPECT_FALSE(e.dayHistory().isEmpty());
        e.setLocked(true);
        e.stop();
        historyQueue->runAll();
        struct stat after {};
        ASSERT_EQ(::lstat(historyFile().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

// A background save that has not run yet when stop() writes must not land after it.
TEST_F(EngineTest, AQueuedBackgroundSaveCannotReplaceTheWriteAtStop) {
    auto& e = makeEngine();
    e.start();
    e.ingest(cpuAt(kMinute, 0.25));
    e.setLocked(true);
    // The lock queues one background save of the state that holds only the first snapshot.
    ASSERT_EQ(historyQueue->pending(), 1u);
    e.setLocked(false);
    e.ingest(cpuAt(kMinute + 1, 0.75));
    // stop() writes synchronously, and its write already includes the second snapshot.
    e.stop();
    const MinuteHistory atStop = e.dayHistory();
    ASSERT_EQ(fileHistory(), atStop);

    historyQueue->runAll();  // the older save finally runs
    EXPECT_EQ(fileHistory(), atStop);
}

TEST_F(EngineTest, BackgroundSavesLandInTheOrderTheyWereMade) {
    writeHistoryFile(kMinute);
    auto& e = makeEngine();
    e.start();
    e.ingest(cpuAt(kMinute + 60));  // hourly save
    e.setLocked(true);              // and a suspension save of a newer state
    ASSERT_EQ(historyQueue->pending(), 2u);
    const MinuteHistory newest = e.dayHistory();
    historyQueue->runAll();
    // After both saves run, the file holds the newer state, so they ran in the order they were
    // posted.
    EXPECT_EQ(fileHistory(), newest);
    e.setLocked(false);
    e.stop();
}

// An engine may write only a history it loaded from the file or recorded while
// started; anything else could put an empty history over the user's file.
struct StopWriteCase {
    const char* name;
    std::optional<std::string> fileBefore;  // none: no file
    bool start;
    bool ingest;
    bool expectWritten;
};

TEST_F(EngineTest, StopWritesOnlyAHistoryTheEngineLoadedOrRecorded) {
    MinuteHistory valid;
    valid.advance(minuteDate(kMinute - 10));
    valid.record(SeriesKey::memoryUsed, 0.5);
    const auto validBytes = valid.encoded();
    const std::string validFile(validBytes.begin(), validBytes.end());
    const std::string damaged = "not a history";

    // A start loads only a valid file, and a history counts as recorded only when it was ingested
    // after a start. Where neither happened, the file must stay as it was, bytes and all, or stay
    // absent.
    const StopWriteCase cases[] = {
        {"never started, with a file", validFile, false, false, false},
        {"never started, with snapshots ingested", validFile, false, true, false},
        {"never started, no file", std::nullopt, false, true, false},
        {"started, damaged file, nothing recorded", damaged, true, false, false},
        {"started, no file, nothing recorded", std::nullopt, true, false, false},
        {"started, damaged file, recorded", damaged, true, true, true},
        {"started, no file, recorded", std::nullopt, true, true, true},
        {"started, file loaded", validFile, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(historyFile());
        if (c.fileBefore) writeFile(historyFile(), *c.fileBefore);
        auto& e = makeEngine();
        if (c.start) e.start();
        if (c.ingest) e.ingest(cpuAt(kMinute));
        // The lock and unlock give a suspension save its chance, and runAll() carries out any such
        // save before stop().
        e.setLocked(true);
        e.setLocked(false);
        historyQueue->runAll();
        e.stop();
        if (c.expectWritten) {
            EXPECT_EQ(fileHistory(), e.dayHistory());
        } else {
            // readFile() gives nullopt when there is no file, which matches a case with no file
            // before.
            EXPECT_EQ(readFile(historyFile()), c.fileBefore);
        }
    }
}

// MARK: - Fixtures

TEST_F(EngineTest, AFixtureIsShownAsItIs) {
    auto& e = makeEngine();
    e.setPanelVisible(true);
    SystemSnapshot snapshot = cpuAt(kMinute, 0.4);
    MetricHistory history(40, 2);
    history.record(SeriesKey::cpuTotal, 0.1);
    MinuteHistory day;
    day.advance(minuteDate(kMinute - 3));
    day.record(SeriesKey::cpuTotal, 0.2);

    // loadFixture() puts the snapshot, the short history and the day history in place as given,
    // without recording the snapshot.
    e.loadFixture(snapshot, history, day);
    EXPECT_EQ(e.snapshot(), snapshot);
    EXPECT_EQ(e.history(), history) << "the fixture's snapshot is not recorded";
    EXPECT_EQ(e.dayHistory(), day);
    EXPECT_EQ(e.lastUpdate(), snapshot.capturedAt);
    // The panel set visible earlier still decides the activity.
    EXPECT_EQ(e.activity(), SamplingActivity::panel);
    e.stop();
    // The fixture was neither loaded from the file nor recorded during a start, so stop() writes
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(historyFile()));
}

}  // namespace
}  // namespace corvane
