/*
 * Drives a process collector over scripted fake process tables, process records and user accounts,
 * and checks the snapshots it builds. The Scripted fixture hands ownership of the three fakes to
 * the collector but keeps raw pointers, so each test can change process times, records and
 * permissions between collections. The first collection after construction or start() is always
 * pending and only lays baselines. A later collection divides processor ticks and disk counters by
 * the elapsed seconds against the baselines of the previous collection. The tests cover the
 * sampling rules, row selection, listing, naming and caching behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "CorvaneKit/Collectors/ProcessCollector.h"
#include "CorvaneKit/Platform/Fake/FakeProcessInfo.h"
#include "CorvaneKit/Platform/Fake/FakeProcessTable.h"
#include "CorvaneKit/Platform/Fake/FakeUserAccounts.h"

namespace corvane {
namespace {

// With the default 1/1 timebase a tick is one nanosecond, so 500 * ms is half a second of
// processor time.
constexpr uint64_t ms = 1'000'000;  // nanoseconds, the fake's timebase being 1/1
constexpr uint32_t me = 501;

// The pending opening collection: no elapsed time and the first-sample flag set.
SampleContext first() { return SampleContext{.elapsed = 0, .isFirstSample = true, .activity = SamplingActivity::panel}; }
// A measuring collection whose CPU and disk rates are divided by this many seconds.
SampleContext after(double elapsed) {
    return SampleContext{.elapsed = elapsed, .isFirstSample = false, .activity = SamplingActivity::panel};
}

// A collector over scripted processes; the test keeps pointers to script them.
struct Scripted {
    // The collector takes ownership of these through unique_ptrs, so the raw pointers stay valid
    // only while this Scripted lives.
    FakeProcessTable* table = new FakeProcessTable;
    FakeProcessInfo* info = new FakeProcessInfo;
    FakeUserAccounts* accounts = new FakeUserAccounts;
    // Declared after the three pointers because members are initialised in declaration order, and
    // the collector's construction reads them.
    ProcessCollector collector{std::unique_ptr<ProcessTable>(table), std::unique_ptr<ProcessInfo>(info),
                               std::unique_ptr<UserAccounts>(accounts)};

    // The thread zone answers 1000, so a thread total of 1000 shows the zone was read, while any
    // other total is a sum over rows.
    Scripted() {
        table->userID = me;
        table->zones["threads"] = 1000;
        accounts->accounts = {{0, "root"}, {me, "alice"}};
    }

    // Registers the PID in both the listing and the per-process records, one thread each and
    // parent 1, named "p<pid>" by its command name; the returned reference lets a test adjust the
    // record further.
    FakeProcessInfo::Process& add(int32_t pid, uint64_t cpuTime = 0, uint32_t uid = me) {
        table->processes.push_back({.pid = pid, .uid = uid, .threads = 1});
        auto& process = info->processes[pid];
        process.task = TaskInfo{.totalUser = cpuTime, .threadCount = 1};
        process.bsd = BSDInfo{.parentPID = 1, .uid = uid, .comm = "p" + std::to_string(pid)};
        return process;
    }
    // Takes the process out of both the listing and the records, as if it had exited.
    void remove(int32_t pid) {
        std::erase_if(table->processes, [pid](const auto& p) { return p.pid == pid; });
        info->processes.erase(pid);
    }
    void setTime(int32_t pid, uint64_t cpuTime) { info->processes[pid].task->totalUser = cpuTime; }

    // Expects an available snapshot, printing the failure message if there is one, and falls back
    // to an empty snapshot so later assertions fail rather than crash.
    ProcessSnapshot value(const SampleContext& context) {
        auto state = collector.collect(context);
        EXPECT_TRUE(state.isAvailable()) << (state.failure() ? state.failure()->message() : "");
        return state.valueOr({});
    }
};

std::vector<int32_t> pids(const ProcessSnapshot& snapshot) {
    std::vector<int32_t> result;
    for (const auto& row : snapshot.processes) result.push_back(row.pid);
    return result;
}

// Returns null when the snapshot has no row for the PID, which tests use to check that a row was
// dropped.
const ProcessRow* row(const ProcessSnapshot& snapshot, int32_t pid) {
    auto it = std::find_if(snapshot.processes.begin(), snapshot.processes.end(),
                           [pid](const ProcessRow& r) { return r.pid == pid; });
    return it == snapshot.processes.end() ? nullptr : &*it;
}

TEST(ProcessCollectorTest, FirstCollectionIsPendingAndTheNextMeasuresSharesOverTheElapsedTime) {
    struct Case {
        Timebase timebase;
        double nanosecondsPerTick;
    };
    // The second case checks the tick-to-nanosecond conversion: a 125/3 timebase makes every tick
    // 125/3 ns.
    for (const auto& c : {Case{{1, 1}, 1.0}, Case{{125, 3}, 125.0 / 3.0}}) {
        SCOPED_TRACE(c.nanosecondsPerTick);
        Scripted s;
        s.info->timebaseAnswer = c.timebase;
        s.add(10, 1000 * ms);
        s.add(11, 0);
        s.add(12, 50 * ms);
        // Nothing can be measured yet, but this reading becomes the baseline for the next
        // collection.
        EXPECT_EQ(s.collector.collect(first()), MetricState<ProcessSnapshot>::pending());

        s.setTime(10, 1500 * ms);  // 500 ms of ticks over 2 s
        s.setTime(11, 3000 * ms);  // two processors' worth
        // With the 1/1 timebase, 11 used 3e9 ns in 2 s, which is 150 %, and 10 used 5e8 ns, which
        // is 25 %. Rows are ordered busiest first, and 12, being unchanged, sits last at 0.
        const auto snapshot = s.value(after(2));
        ASSERT_EQ(pids(snapshot), (std::vector<int32_t>{11, 10, 12}));
        EXPECT_DOUBLE_EQ(snapshot.processes[0].cpuPercent, 3e9 * c.nanosecondsPerTick / 1e9 / 2 * 100);
        EXPECT_DOUBLE_EQ(snapshot.processes[1].cpuPercent, 5e8 * c.nanosecondsPerTick / 1e9 / 2 * 100);
        EXPECT_EQ(snapshot.processes[2].cpuPercent, 0);
        EXPECT_EQ(snapshot.totalProcessCount, 3);
    }
}

TEST(ProcessCollectorTest, PendingCollectionsStillRefreshTheBaselines) {
    struct Case {
        const char* name;
        SampleContext context;
    };
    // Each case is a collection that stays pending: the first sample, a wake from sleep, or an
    // elapsed time too short to divide by.
    const Case cases[] = {
        {"first sample", first()},
        {"woke from sleep", SampleContext{.elapsed = 30, .isFirstSample = false, .didWakeFromSleep = true}},
        {"too short", after(0.001)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted s;
        s.add(10, 0);
        s.collector.collect(first());  // baseline at 0
        s.setTime(10, 5000 * ms);
        // Even while pending, this collection stores 5000 ms as the new baseline.
        EXPECT_EQ(s.collector.collect(c.context), MetricState<ProcessSnapshot>::pending());
        // Measured from the pending collection's reading, not from 0.
        s.setTime(10, 5100 * ms);
        // 5100 − 5000 = 100 ms over 1 s gives 10 %. Measuring from the 0 baseline would have given
        // 510 %.
        EXPECT_DOUBLE_EQ(s.value(after(1)).processes.at(0).cpuPercent, 10);
    }
}

TEST(ProcessCollectorTest, NewReusedAndVanishedProcessesStartFromZero) {
    Scripted s;
    s.add(10, 100 * ms);
    s.add(11, 900 * ms);
    s.add(12, 400 * ms);
    s.collector.collect(first());

    // 13 is new; 11 was replaced by a younger process under the same PID; 12 ended.
    s.add(13, 700 * ms);
    // 100 → 300 ms over 1 s is 20 %.
    s.setTime(10, 300 * ms);
    // Processor time fell from 900 to 50 ms, so the collector treats 11 as a new process under the
    // same PID and shows 0 rather than a negative share.
    s.setTime(11, 50 * ms);
    s.remove(12);
    auto snapshot = s.value(after(1));
    EXPECT_DOUBLE_EQ(row(snapshot, 10)->cpuPercent, 20);
    EXPECT_EQ(row(snapshot, 11)->cpuPercent, 0);
    EXPECT_EQ(row(snapshot, 13)->cpuPercent, 0);
    EXPECT_EQ(row(snapshot, 12), nullptr);

    // The reused PID is measured from its new owner; 12 is back with more time
    // than its old baseline, but that baseline was dropped when it vanished.
    s.setTime(11, 150 * ms);
    s.add(12, 2000 * ms);
    // 11 now measures 50 → 150 ms, which is 10 %. The returning 12 gets 0 because it has no
    // baseline.
    snapshot = s.value(after(1));
    EXPECT_DOUBLE_EQ(row(snapshot, 11)->cpuPercent, 10);
    EXPECT_EQ(row(snapshot, 12)->cpuPercent, 0);
}

TEST(ProcessCollectorTest, AProcessThatCannotBeReadLosesItsBaseline) {
    Scripted s;
    auto& process = s.add(10, 100 * ms);
    s.add(11, 0);
    s.collector.collect(first());
    // A copy of the task record, kept so the record can be put back later.
    auto task = process.task;
    s.info->processes[10].task.reset();
    // A process whose task record cannot be read gets no row; the other process is unaffected.
    EXPECT_EQ(pids(s.value(after(1))), (std::vector<int32_t>{11}));

    task->totalUser = 900 * ms;
    s.info->processes[10].task = task;
    // 900 ms against the 100 ms baseline would be 80 %, but the baseline went with the unreadable
    // collection, so the process starts again at 0.
    EXPECT_EQ(row(s.value(after(1)), 10)->cpuPercent, 0);
}

TEST(ProcessCollectorTest, SelectsTheBusiestThenTheMemoryHeavyOnes) {
    struct Case {
        const char* name;
        int32_t count;
        std::vector<int32_t> unbuildable;  // processes whose combined record cannot be read
        std::vector<int32_t> expected;
    };
    // An inclusive range in either direction; a negative step counts down.
    auto range = [](int32_t from, int32_t to, int32_t step) {
        std::vector<int32_t> result;
        for (int32_t pid = from; step > 0 ? pid <= to : pid >= to; pid += step) result.push_back(pid);
        return result;
    };
    auto join = [](std::vector<int32_t> a, const std::vector<int32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Process i uses i ms of processor time per second. Among the rest, the
    // largest resident sizes are 50 down to 31; of those the odd ones have the
    // largest footprints, and 3 has the largest footprint of all but a small
    // resident size, so it is never looked at.
    const Case cases[] = {
        {"every process fits", 30, {}, range(30, 1, -1)},
        {"exactly the processor rows", 50, {}, range(50, 1, -1)},
        {"busy then heavy", 100, {}, join(range(100, 51, -1), range(49, 31, -2))},
        {"unreadable rows are dropped, not replaced", 100, {100, 49, 47},
         join(range(99, 51, -1), join({50, 48}, range(45, 31, -2)))},
    };
    // With CPU shares of pid × 0.1 %, the first 50 rows are the busiest. After them come up to 10
    // of the 20 remaining processes with the largest resident sizes, chosen by footprint.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted s;
        for (int32_t pid = 1; pid <= c.count; ++pid) {
            auto& process = s.add(pid, 0);
            // A resident size of pid MiB, so a larger PID is always the larger process.
            process.task->residentSize = static_cast<uint64_t>(pid) << 20;
            // Odd PIDs get about 1000 MiB of footprint and even PIDs only pid bytes, so the odd
            // ones win the footprint ranking.
            process.usage->physFootprint = (pid % 2 ? 1000u << 20 : 0) + static_cast<uint64_t>(pid);
            if (pid == 3) process.usage->physFootprint = 1ull << 40;
        }
        // Without the combined record a row cannot be built. The process still counts toward
        // totalProcessCount but takes up its place in the selection.
        for (const int32_t pid : c.unbuildable) s.info->processes[pid].bsd.reset();
        s.collector.collect(first());
        for (int32_t pid = 1; pid <= c.count; ++pid) s.setTime(pid, static_cast<uint64_t>(pid) * ms);
        // Counts only the reads of the measuring collection. The bound of 70 holds, for example,
        // at 50 CPU rows plus 20 memory candidates, so not all 100 processes are read.
        s.info->taskAllInfoReads = 0;
        const auto snapshot = s.value(after(1));
        EXPECT_EQ(pids(snapshot), c.expected);
        EXPECT_LE(s.info->taskAllInfoReads, 70);
        EXPECT_EQ(snapshot.totalProcessCount, c.count);
    }
}

TEST(ProcessCollectorTest, WithoutRootOnlyOwnProcessesAreReadButAllAreCounted) {
    for (const uint32_t uid : {me, 0u}) {
        SCOPED_TRACE(uid);
        Scripted s;
        s.table->userID = uid;
        // Thread totals must then come from the rows, since the zone gives no answer.
        s.table->zonesReadable = false;
        s.add(1, 0, 0).task->threadCount = 100;
        s.add(20, 0, me).task->threadCount = 4;
        s.add(21, 0, me).task->threadCount = 5;
        s.add(30, 0, 88).task->threadCount = 7;
        s.collector.collect(first());
        const auto snapshot = s.value(after(1));
        // All four listed PIDs count, even when only the user's own processes can be read into
        // rows.
        EXPECT_EQ(snapshot.totalProcessCount, 4);
        // As root every row is built: 100 + 4 + 5 + 7 = 116 threads. Otherwise only PIDs 20 and 21
        // are read, and 4 + 5 = 9.
        if (uid == 0) {
            EXPECT_EQ(snapshot.processes.size(), 4u);
            EXPECT_EQ(snapshot.totalThreadCount, 116);
        } else {
            EXPECT_EQ(pids(snapshot), (std::vector<int32_t>{20, 21}));
            EXPECT_EQ(snapshot.totalThreadCount, 9);
        }
    }
}

TEST(ProcessCollectorTest, ThreadZoneOnceUnreadableIsNotAskedAgainUntilStart) {
    Scripted s;
    s.add(10).task->threadCount = 6;
    s.collector.start();
    s.collector.collect(first());
    // The zone is only asked during measuring collections.
    EXPECT_EQ(s.table->zoneQueries, 0);  // pending collections do not ask
    EXPECT_EQ(s.value(after(1)).totalThreadCount, 1000);

    s.table->zonesReadable = false;
    // Once the zone fails, the total falls back to the row sum of 6.
    EXPECT_EQ(s.value(after(1)).totalThreadCount, 6);
    s.table->zonesReadable = true;
    // The zone works again, but the collector does not ask it; only the two earlier queries were
    // made.
    EXPECT_EQ(s.value(after(1)).totalThreadCount, 6);
    EXPECT_EQ(s.table->zoneQueries, 2);

    // start() clears the remembered failure, so the zone's 1000 is used again.
    s.collector.start();
    s.collector.collect(first());
    EXPECT_EQ(s.value(after(1)).totalThreadCount, 1000);
}

// A failure listing either all PIDs or the caller's own PIDs makes the collection fail, quoting
// the strerror text of whichever errno was set.
TEST(ProcessCollectorTest, ListingFailures) {
    struct Case {
        const char* name;
        int listErrno;
        int uidListErrno;
        int error;
    };
    const Case cases[] = {
        {"every process", EPERM, 0, EPERM},
        {"own processes", 0, ESRCH, ESRCH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scripted s;
        s.add(10);
        s.table->listErrno = c.listErrno;
        s.table->uidListErrno = c.uidListErrno;
        const auto state = s.collector.collect(first());
        ASSERT_NE(state.failure(), nullptr);
        EXPECT_EQ(*state.failure(),
                  MetricFailure::failed(std::string("listing /proc failed: ") + std::strerror(c.error)));
    }
}

// 3000 PIDs in all, 1500 of them the user's. Each listing call that cannot hold every PID is
// retried with double the buffer size: 4096, then 8192, then 16384 for all PIDs, and 4096, then
// 8192 for the user's own.
TEST(ProcessCollectorTest, TheListingBufferGrowsUntilEveryProcessFits) {
    using Call = FakeProcessTable::ListCall;
    Scripted s;
    for (int32_t pid = 1; pid <= 3000; ++pid) s.table->processes.push_back({.pid = pid, .uid = pid <= 1500 ? me : 0});
    s.collector.collect(first());
    EXPECT_EQ(s.table->listCalls, (std::vector<Call>{{ProcessTable::allPIDs, 0, 4096},
                                                     {ProcessTable::allPIDs, 0, 8192},
                                                     {ProcessTable::allPIDs, 0, 16384},
                                                     {ProcessTable::uidOnly, me, 4096},
                                                     {ProcessTable::uidOnly, me, 8192}}));
    s.table->listCalls.clear();
    // The next collection starts each listing at the size that last worked, so it needs a single
    // call for each.
    EXPECT_EQ(s.value(after(1)).totalProcessCount, 3000);
    EXPECT_EQ(s.table->listCalls,
              (std::vector<Call>{{ProcessTable::allPIDs, 0, 16384}, {ProcessTable::uidOnly, me, 8192}}));
}

// A row carries disk rates only when the previous collection stored counters for the same process.
// The pending first collection stores none.
TEST(ProcessCollectorTest, DiskRatesNeedRowsInTwoConsecutiveCollections) {
    Scripted s;
    s.add(10, 0);
    s.add(11, 0);
    auto setIO = [&](uint64_t read, uint64_t written) {
        auto& usage = *s.info->processes[10].usage;
        usage.diskBytesRead = read;
        usage.diskBytesWritten = written;
    };
    setIO(1000, 5000);
    s.collector.collect(first());
    auto disk = [&](const ProcessSnapshot& snapshot) {
        const auto* r = row(snapshot, 10);
        return std::pair{r->diskReadBytesPerSecond, r->diskWriteBytesPerSecond};
    };
    using Rates = std::pair<std::optional<double>, std::optional<double>>;

    // Both rates are empty because this is the first row for PID 10.
    EXPECT_EQ(disk(s.value(after(2))), Rates());  // first row: counters stored
    setIO(3000, 5000);
    // Reads went 1000 → 3000, a change of 2000 B over 2 s, so 1000 B/s. Writes did not change, so
    // 0.
    EXPECT_EQ(disk(s.value(after(2))), Rates(1000.0, 0.0));
    setIO(2000, 9000);  // read counter went backwards
    // Writes went 5000 → 9000 over 2 s, which is 2000 B/s. The read rate is empty because that
    // counter fell.
    EXPECT_EQ(disk(s.value(after(2))), Rates(std::nullopt, 2000.0));

    // Usage unreadable: the resident size stands in and the counters stay.
    auto saved = s.info->processes[10].usage;
    // Without the usage record there is no footprint, so memoryBytes falls back to the task
    // record's resident size.
    s.info->processes[10].usage.reset();
    s.info->processes[10].task->residentSize = 777;
    const auto without = s.value(after(2));
    EXPECT_EQ(disk(without), Rates());
    EXPECT_EQ(row(without, 10)->memoryBytes, 777u);

    // Back again: the stored counters are two collections old, so they are a
    // new base rather than four seconds' bytes spread over two.
    s.info->processes[10].usage = saved;
    setIO(6000, 9000);
    // The rows before this one lacked counters, so this collection only lays the base.
    EXPECT_EQ(disk(s.value(after(2))), Rates());
    setIO(6100, 9300);
    // Reads rose 100 B and writes 300 B, each over 2 s: 50 and 150 B/s.
    EXPECT_EQ(disk(s.value(after(2))), Rates(50.0, 150.0));

    // Out of the rows for one collection (combined record unreadable), then back.
    auto bsd = s.info->processes[10].bsd;
    s.info->processes[10].bsd.reset();
    EXPECT_EQ(row(s.value(after(2)), 10), nullptr);
    s.info->processes[10].bsd = bsd;
    setIO(9000, 9300);
    // A collection without the row breaks the chain, so the returning row starts without rates.
    EXPECT_EQ(disk(s.value(after(2))), Rates());
}

// Root can read other users' processes, so PID 11 of the unknown user 4242 gets a row.
TEST(ProcessCollectorTest, RowFields) {
    Scripted s;
    auto& process = s.add(10, 0);
    process.task = TaskInfo{.residentSize = 1, .totalUser = 0, .threadCount = 7};
    process.bsd = BSDInfo{.parentPID = 4, .uid = me, .comm = "short", .name = "Registered Name",
                          .startSeconds = 1700000000, .startMicroseconds = 250000};
    process.usage = ResourceUsage{.physFootprint = 123456};
    process.path = "/usr/libexec/helperd";
    auto& anonymous = s.add(11, 0, 4242);
    anonymous.path = std::nullopt;
    anonymous.bsd->startSeconds = 0;
    s.table->userID = 0;
    s.collector.collect(first());
    const auto snapshot = s.value(after(1));

    // The name comes from the registered name, not the command name. Memory is the footprint
    // rather than the resident size. The start time is seconds plus 250000 µs, which is 250 ms. A
    // path under /usr/libexec makes the system flag true.
    ProcessRow expected{.pid = 10, .parentPID = 4, .name = "Registered Name",
                        .executablePath = "/usr/libexec/helperd", .memoryBytes = 123456, .threadCount = 7,
                        .userName = "alice",
                        .startTime = Date(std::chrono::seconds(1700000000) + std::chrono::milliseconds(250)),
                        .isAppleSignedSystem = true};
    EXPECT_EQ(*row(snapshot, 10), expected);
    const auto* other = row(snapshot, 11);
    EXPECT_EQ(other->name, "p11");
    EXPECT_EQ(other->executablePath, std::nullopt);
    EXPECT_EQ(other->userName, std::nullopt);  // no account for 4242
    // A start time of zero seconds is reported as unknown.
    EXPECT_EQ(other->startTime, std::nullopt);
    EXPECT_FALSE(other->isAppleSignedSystem);
}

TEST(ProcessCollectorTest, NamesComeFromTheRegisteredNameThenTheCommandName) {
    struct Case {
        std::string name;
        std::string comm;
        std::string expected;
    };
    // The registered name is used when it has text before any NUL, otherwise the command name.
    // They are kept to 32 and 16 bytes respectively. Ill-formed UTF-8 and control bytes each
    // become the replacement sequence, and a multibyte character split by the 32-byte cut is
    // replaced too.
    const Case cases[] = {
        {"Registered", "reg", "Registered"},
        {"", "comm", "comm"},
        {std::string("\0junk", 5), "comm", "comm"},
        {std::string("cut\0after", 9), "comm", "cut"},
        {std::string(40, 'n'), "comm", std::string(32, 'n')},
        {"", std::string(20, 'c'), std::string(16, 'c')},
        {"caf\xC3\xA9", "", "caf\xC3\xA9"},
        {"bad\xFFname", "", "bad\xEF\xBF\xBDname"},
        {"trunc\xE2\x82", "", "trunc\xEF\xBF\xBD"},               // a sequence cut short
        {"\xED\xA0\x80x", "", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},  // a surrogate is not UTF-8
        {std::string(31, 'a') + "\xC3\xA9", "", std::string(31, 'a') + "\xEF\xBF\xBD"},  // cut at 32 bytes
        {"", "", ""},
        // Anyone may name a process: no escape sequence or line feed of it reaches a screen.
        {"evil\x1B[2J\nFAKE-LINE", "", "evil\xEF\xBF\xBD[2J\xEF\xBF\xBD" "FAKE-LINE"},
        {"", "tab\there\x7F", "tab\xEF\xBF\xBDhere\xEF\xBF\xBD"},
        {"c1\xC2\x9B" "2J", "", "c1\xEF\xBF\xBD" "2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Scripted s;
        auto& process = s.add(10);
        process.bsd->name = c.name;
        process.bsd->comm = c.comm;
        s.collector.collect(first());
        EXPECT_EQ(s.value(after(1)).processes.at(0).name, c.expected);
    }
}

TEST(ProcessCollectorTest, SystemPaths) {
    struct Case {
        const char* path;
        bool system;
    };
    // A prefix counts only at a directory boundary, which is why "/binary" and "/usr/share" are
    // not system paths. An empty path is not one either.
    const Case cases[] = {
        {"/System/Library/CoreServices/x", true}, {"/usr/lib/systemd/systemd", true},
        {"/usr/libexec/helperd", true},           {"/usr/lib64/ld.so", true},
        {"/usr/sbin/sshd", true},                 {"/usr/bin/bash", true},
        {"/sbin/init", true},                     {"/bin/sh", true},
        {"/Library/Apple/x", true},               {"/usr/local/bin/tool", false},
        {"/opt/app/bin/app", false},              {"/home/me/bin/sh", false},
        {"/usr/share/x", false},                  {"/binary", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ProcessCollector::isSystemPath(c.path), c.system);
    }
}

// Found names are kept until stop(); an unknown uid is looked up again each time. Pending
// collections look nothing up, so the three lookups are alice once plus 4242 in two measuring
// collections.
TEST(ProcessCollectorTest, UserNamesAreCachedUntilStop) {
    Scripted s;
    s.add(10, 0, me);
    s.add(11, 0, me);
    s.add(12, 0, 4242);
    s.table->userID = 0;
    s.collector.collect(first());
    s.value(after(1));
    s.value(after(1));
    // "alice" once; the unknown user every time it is asked for.
    EXPECT_EQ(s.accounts->lookups, 3);

    // The new name is cleaned of control bytes just like process names.
    s.accounts->accounts[4242] = "la\x1B]0;te\n";
    EXPECT_EQ(row(s.value(after(1)), 12)->userName, "la\xEF\xBF\xBD]0;te\xEF\xBF\xBD");  // shown as clean text
    // stop() forgets the cached names, so after start() the renamed account is read.
    s.collector.stop();
    s.accounts->accounts[me] = "renamed";
    s.collector.start();
    s.collector.collect(first());
    EXPECT_EQ(row(s.value(after(1)), 10)->userName, "renamed");
}

// Without a timebase no ticks can be converted, so the share is 0, and the timebase is asked for
// again on the next collection.
TEST(ProcessCollectorTest, AnUnreadableTimebaseIsAskedForOnEveryCollection) {
    Scripted s;
    s.info->timebaseAnswer.reset();
    s.add(10, 0);
    s.collector.collect(first());
    s.setTime(10, 1000 * ms);
    EXPECT_EQ(s.value(after(1)).processes.at(0).cpuPercent, 0);
    EXPECT_EQ(s.info->timebaseReads, 2);

    s.info->timebaseAnswer = Timebase{1, 1};
    // This collection reads the timebase and, now that it can convert, lays a fresh baseline at
    // 1000 ms; its result is ignored.
    s.collector.collect(after(1));  // reads the timebase again, which also starts afresh
    s.setTime(10, 1500 * ms);
    // 500 ms over 1 s is 50 %. Three reads in all show the timebase is not asked for again once
    // known.
    EXPECT_DOUBLE_EQ(s.value(after(1)).processes.at(0).cpuPercent, 50);
    EXPECT_EQ(s.info->timebaseReads, 3);
}

}  // namespace
}  // namespace corvane
