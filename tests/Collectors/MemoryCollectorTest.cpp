/*
 * Tests MemoryCollector over two kinds of backend: Linux readers over a fixture or temporary /proc
 * tree, and fakes scripted through the pointers Scripted keeps. The Linux cases check how meminfo
 * and vmstat figures map onto the snapshot, and which missing figures fail a sample. The fake
 * cases check failure order, page-size retries, clamping and kernel pressure levels. Each rate is
 * a counter delta divided by the context's elapsed seconds, and first(), afterWake() and
 * stop/start each drop the stored counters, so the next rate is 0. A last case compares the total
 * with this machine's /proc/meminfo.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "CorvaneKit/Collectors/MemoryCollector.h"
#include "CorvaneKit/Platform/Fake/FakeHostStatistics.h"
#include "CorvaneKit/Platform/Fake/FakeSwapUsage.h"
#include "CorvaneKit/Platform/Fake/FakeSystemControls.h"
#include "CorvaneKit/Platform/Linux/LinuxHostStatistics.h"
#include "CorvaneKit/Platform/Linux/LinuxSwapUsage.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"

namespace corvane {
namespace {

constexpr uint64_t KiB = 1024;
constexpr uint64_t page = 4096;

// isFirstSample marks a sample whose readings serve only as the base for later rates.
SampleContext first() { return SampleContext{.elapsed = 0, .isFirstSample = true}; }
SampleContext after(double elapsed) { return SampleContext{.elapsed = elapsed, .isFirstSample = false}; }
// didWakeFromSleep makes the collector discard its stored counters although an elapsed time is
// given.
SampleContext afterWake(double elapsed) {
    return SampleContext{.elapsed = elapsed, .isFirstSample = false, .didWakeFromSleep = true};
}

// A collector over scripted backends; the test keeps pointers to script them.
struct Scripted {
    // The fakes are made here and handed to the collector as owners. They are declared before
    // collector so they exist when it is initialised, and the raw pointers stay valid as long as
    // this Scripted does.
    FakeHostStatistics* host = new FakeHostStatistics;
    FakeSwapUsage* swap = new FakeSwapUsage;
    FakeSystemControls* controls = new FakeSystemControls;
    MemoryCollector collector{std::unique_ptr<HostStatistics>(host), std::unique_ptr<SwapUsage>(swap),
                              std::unique_ptr<SystemControls>(controls)};

    Scripted() {
        // 8 GiB of memory and pressure level 1, which KernelPressureLevels maps to normal, so an
        // untouched Scripted collects successfully.
        controls->integers["hw.memsize"] = 8 * 1024 * KiB * KiB;
        controls->integers["kern.memorystatus_vm_pressure_level"] = 1;
    }
};

// A collector over the Linux backends reading a fixture tree.
MemoryCollector linuxCollector(const std::string& root) {
    // Each backend gets its own FileTree over the same root.
    return MemoryCollector(std::make_unique<LinuxHostStatistics>(FileTree(root), page),
                           std::make_unique<LinuxSwapUsage>(FileTree(root)),
                           std::make_unique<LinuxSystemControls>(FileTree(root)));
}

// CORVANE_TEST_FIXTURES is a compile-time path; each case reads its own tree under memory/.
std::string fixture(const char* name) { return std::string(CORVANE_TEST_FIXTURES) + "/memory/" + name; }

TEST(MemoryCollectorTest, MapsMeminfoAndVmstatOntoTheKindsOfMemory) {
    // In busy, pressureFraction is wired plus compressed over total:
    // (4096+81920+16384+40960+65536) KiB plus 33554432 bytes over 16384000 KiB. usedBytes adds the
    // app pages to that sum. The compressed figure mixes KiB values with a count already in bytes.
    struct Case {
        const char* tree;
        MemorySnapshot expected;
    };
    // Figures in KiB as the fixture's /proc/meminfo holds them.
    const Case cases[] = {
        {"busy",
         {.totalBytes = 16384000 * KiB,
          .appBytes = (3072000 + 102400) * KiB,                // AnonPages + Shmem
          .wiredBytes = (4096 + 81920 + 16384 + 40960) * KiB,  // Unevictable + SUnreclaim + KernelStack + PageTables
          .compressedBytes = 65536 * KiB + 33554432,           // Zswap + zram0's mem_used_total
          .cachedBytes = (40960 + 2048000 - 102400 + 204800) * KiB,  // Buffers + Cached − Shmem + SReclaimable
          .freeBytes = 4096000 * KiB,
          .usedBytes = (3072000 + 102400 + 4096 + 81920 + 16384 + 40960 + 65536) * KiB + 33554432,
          .memoryPressure = MemoryPressureLevel::warning,  // PSI some avg10 12.5
          .pressureFraction = static_cast<double>((4096 + 81920 + 16384 + 40960 + 65536) * KiB + 33554432) /
                              static_cast<double>(16384000 * KiB),
          .swapUsedBytes = (2097152 - 1048576) * KiB,
          .swapTotalBytes = 2097152 * KiB}},
        {"nopsi",
         {.totalBytes = 8000000 * KiB,
          .appBytes = 6000000 * KiB,
          .wiredBytes = (50000 + 10000 + 40000) * KiB,
          .compressedBytes = 0,
          .cachedBytes = (600000 + 100000) * KiB,
          .freeBytes = 100000 * KiB,
          .usedBytes = (6000000 + 100000) * KiB,
          .memoryPressure = MemoryPressureLevel::warning,  // 10 % of the memory available
          .pressureFraction = 100000.0 / 8000000.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        auto collector = linuxCollector(fixture(c.tree));
        collector.start();
        const auto state = collector.collect(first());
        ASSERT_TRUE(state.isAvailable()) << state.failure()->text();
        auto actual = *state.value();
        // The fraction is compared loosely and then copied into actual, so the exact whole-struct
        // comparison below cannot fail on a last-bit difference in the division.
        EXPECT_DOUBLE_EQ(actual.pressureFraction, c.expected.pressureFraction);
        actual.pressureFraction = c.expected.pressureFraction;
        EXPECT_EQ(actual, c.expected);
    }
}

// A tree whose files a test rewrites between two samples.
class MemoryCollectorTreeTest : public ::testing::Test {
protected:
    // The name joins the process id with the running test's name, so concurrent runs and the tests
    // of this fixture never share files.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("memory-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        std::filesystem::create_directories(root / "proc");
        // Only meminfo is copied; each test writes vmstat itself, and
        // AnUnreadableVmstatFailsTheSample relies on it being absent.
        std::filesystem::copy_file(fixture("busy") + "/proc/meminfo", root / "proc/meminfo");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void writeVmstat(uint64_t majorFaults, uint64_t reclaimWrites, uint64_t swapIns, uint64_t swapOuts,
                     uint64_t zswapIns, uint64_t zswapOuts) {
        // pgpgout moves with every block written; it must not show as paging.
        blockWrites += 1'000'000;
        std::ofstream(root / "proc/vmstat") << "nr_vmscan_write " << reclaimWrites << "\npgpgin 1\npgpgout "
                                             << blockWrites << "\npswpin " << swapIns << "\npswpout " << swapOuts
                                             << "\npgmajfault " << majorFaults << "\nzswpin " << zswapIns
                                             << "\nzswpout " << zswapOuts << "\n";
    }
    // Starts at 0, so the first pgpgout written is 1,000,000 and each later call adds another
    // million.
    uint64_t blockWrites = 0;
};

TEST_F(MemoryCollectorTreeTest, RatesComeFromTheVmstatCountersBetweenTwoSamples) {
    auto collector = linuxCollector(root.string());
    writeVmstat(1000, 40000, 20, 30, 50, 60);
    const auto firstState = collector.collect(first());
    ASSERT_TRUE(firstState.isAvailable());
    // The first sample has no earlier counters, so every rate is 0 although the counters are far
    // from zero.
    EXPECT_EQ(firstState.value()->pageInsPerSecond, 0);
    EXPECT_EQ(firstState.value()->swapOutsPerSecond, 0);

    // Over 2 s: 200 major faults, 2000 pages written out by reclaim, 10 and 40
    // pages swapped in and out, 6 and 100 pages decompressed and compressed.
    writeVmstat(1200, 42000, 30, 70, 56, 160);
    const auto state = collector.collect(after(2));
    ASSERT_TRUE(state.isAvailable());
    // Each rate is a delta over the 2 s of after(2): 200 major faults give 100 page-ins, and the
    // reclaim count alone, not pgpgout, gives 2000/2 = 1000 page-outs.
    EXPECT_DOUBLE_EQ(state.value()->pageInsPerSecond, 100);
    EXPECT_DOUBLE_EQ(state.value()->pageOutsPerSecond, 1000);
    EXPECT_DOUBLE_EQ(state.value()->swapInsPerSecond, 5);
    EXPECT_DOUBLE_EQ(state.value()->swapOutsPerSecond, 20);
    EXPECT_DOUBLE_EQ(state.value()->decompressionsPerSecond, 3);
    EXPECT_DOUBLE_EQ(state.value()->compressionsPerSecond, 50);
}

// A kernel file that lacks a figure the collector needs is a failed collection,
// not a reading of zeros ("used 18 MB (0.1%)").
TEST_F(MemoryCollectorTreeTest, APartialKernelFileFailsTheSample) {
    // The busy fixture's meminfo, read whole so each case below can cut or erase part of it.
    const std::string meminfo = [&] {
        std::ifstream file(root / "proc/meminfo");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    const std::string vmstat = "nr_vmscan_write 5\npswpin 1\npswpout 2\npgmajfault 3\n";
    struct Case {
        const char* name;
        std::string meminfo;
        std::string vmstat;
    };
    // Each case damages one file and leaves the other whole: meminfo is cut short or lacks
    // AnonPages, or vmstat lacks pgmajfault, stops after pswpin, or holds a number with trailing
    // text. Every case must give the same message.
    const Case cases[] = {
        {"meminfo cut after MemFree", meminfo.substr(0, meminfo.find("Buffers")), vmstat},
        {"meminfo cut inside a line", meminfo.substr(0, meminfo.find("AnonPages:") + 20), vmstat},
        {"meminfo without AnonPages", std::string(meminfo).erase(meminfo.find("AnonPages:"), 28), vmstat},
        {"vmstat without major faults", meminfo, "nr_vmscan_write 5\npswpin 1\npswpout 2\n"},
        {"vmstat cut short", meminfo, "nr_vmscan_write 5\npswpin 1\n"},
        {"vmstat with a garbled figure", meminfo, "pswpin 1\npswpout 2\npgmajfault 3x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(root / "proc/meminfo", std::ios::trunc) << c.meminfo;
        std::ofstream(root / "proc/vmstat", std::ios::trunc) << c.vmstat;
        // A new collector per case, so nothing from an earlier case carries over.
        auto collector = linuxCollector(root.string());
        const auto state = collector.collect(first());
        ASSERT_NE(state.failure(), nullptr);
        EXPECT_EQ(*state.failure(), MetricFailure::failed("memory statistics unreadable (/proc/meminfo, /proc/vmstat)"));
    }
    // The figures a kernel may lack (no zswap, no reclaim write count) leave the
    // collection whole.
    std::ofstream(root / "proc/meminfo", std::ios::trunc)
        << std::string(meminfo).erase(meminfo.find("Zswap:"), 28);
    // This vmstat also has no zswpin or zswpout lines, so those figures are optional as well.
    std::ofstream(root / "proc/vmstat", std::ios::trunc) << "pswpin 1\npswpout 2\npgmajfault 3\n";
    auto collector = linuxCollector(root.string());
    const auto state = collector.collect(first());
    EXPECT_TRUE(state.isAvailable()) << state.failure()->text();
}

// Page-outs are pages reclaim wrote out to free memory; block writes are no page-outs.
TEST_F(MemoryCollectorTreeTest, PageOutsCountOnlyWhatReclaimWrote) {
    auto collector = linuxCollector(root.string());
    // nr_vmscan_write is written only when given, to model a kernel without it; pgpgout moves
    // independently.
    const auto write = [&](std::optional<uint64_t> reclaimWrites, uint64_t blockWriteKiB) {
        std::ofstream file(root / "proc/vmstat", std::ios::trunc);
        if (reclaimWrites) file << "nr_vmscan_write " << *reclaimWrites << "\n";
        file << "pgpgout " << blockWriteKiB << "\npswpin 0\npswpout 0\npgmajfault 0\n";
    };
    // A plain copy: 628,000 KiB written a second, nothing reclaimed.
    write(100, 0);
    collector.collect(first());
    write(100, 628'000);
    // The reclaim count stays at 100 while pgpgout rose by 628,000, so page-outs are 0.
    EXPECT_EQ(collector.collect(after(1)).value()->pageOutsPerSecond, 0);
    write(160, 628'000);
    // (160 − 100) / 2 s = 30 page-outs a second.
    EXPECT_DOUBLE_EQ(collector.collect(after(2)).value()->pageOutsPerSecond, 30);
    // A kernel that does not count them gives no rate, and no stale reading to
    // measure the next count against.
    write(std::nullopt, 1'256'000);
    // With no count there is no rate, and the stored 160 is discarded.
    EXPECT_EQ(collector.collect(after(1)).value()->pageOutsPerSecond, 0);
    write(900, 1'256'000);
    // 900 has no base, so it gives 0 rather than (900 − 160) / 1 = 740, and it becomes the base.
    EXPECT_EQ(collector.collect(after(1)).value()->pageOutsPerSecond, 0);
    write(1000, 1'256'000);
    // (1000 − 900) / 1 = 100.
    EXPECT_DOUBLE_EQ(collector.collect(after(1)).value()->pageOutsPerSecond, 100);
}

TEST_F(MemoryCollectorTreeTest, AnUnreadableVmstatFailsTheSample) {
    auto collector = linuxCollector(root.string());
    // SetUp wrote no vmstat, so that read fails while meminfo is fine.
    const auto state = collector.collect(first());
    ASSERT_NE(state.failure(), nullptr);
    EXPECT_EQ(*state.failure(), MetricFailure::failed("memory statistics unreadable (/proc/meminfo, /proc/vmstat)"));
}

TEST(MemoryCollectorTest, FailuresAreCheckedInOrder) {
    struct Case {
        const char* name;
        void (*breakIt)(Scripted&);
        const char* text;
    };
    // The order pinned here is page size, memory size, statistics, swap, then pressure. The
    // messages name the Linux files even over the fakes.
    const Case cases[] = {
        {"page size", [](Scripted& s) { s.host->pageSizeAnswer.reset(); }, "page size unknown"},
        {"memory size", [](Scripted& s) { s.controls->integers.erase("hw.memsize"); },
         "total memory unreadable (/proc/meminfo)"},
        {"statistics", [](Scripted& s) { s.host->statistics.reset(); },
         "memory statistics unreadable (/proc/meminfo, /proc/vmstat)"},
        {"swap", [](Scripted& s) { s.swap->record.reset(); }, "swap usage unreadable (/proc/meminfo)"},
        {"pressure", [](Scripted& s) { s.controls->integers.erase("kern.memorystatus_vm_pressure_level"); },
         "memory pressure unreadable (/proc/pressure/memory, /proc/meminfo)"},
    };
    // Each case breaks its own read and every read after it: the earliest one names the failure.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Scripted s;
        // A collector that tried a later read first would report that read's text, so the loop
        // pins the listed order.
        for (size_t j = i; j < std::size(cases); ++j) cases[j].breakIt(s);
        const auto state = s.collector.collect(first());
        ASSERT_NE(state.failure(), nullptr);
        EXPECT_EQ(*state.failure(), MetricFailure::failed(cases[i].text));
    }
}

TEST(MemoryCollectorTest, APageSizeThatFailedAtStartIsAskedForAgainOnEveryCollection) {
    Scripted s;
    s.host->pageSizeAnswer.reset();
    s.collector.start();
    EXPECT_EQ(s.collector.collect(first()).failure()->text(), "page size unknown");
    EXPECT_EQ(s.collector.collect(after(1)).failure()->text(), "page size unknown");
    // One page-size read at start plus one per collect makes 3. No statistics were read, because
    // the missing page size stops each collection first.
    EXPECT_EQ(s.host->pageSizeReads, 3);
    EXPECT_EQ(s.host->statisticsReads, 0);

    s.host->pageSizeAnswer = 16384;
    s.host->statistics->wireCount = 10;
    const auto state = s.collector.collect(after(1));
    ASSERT_TRUE(state.isAvailable());
    // 10 wired pages at the newly learned 16384-byte page size.
    EXPECT_EQ(state.value()->wiredBytes, 10u * 16384);
    // Once known it is not read again, not even by a new start.
    s.collector.stop();
    s.collector.start();
    // Still 4: the good collect above was the fourth read, and the restart reused the known size.
    EXPECT_EQ(s.host->pageSizeReads, 4);
}

TEST(MemoryCollectorTest, RatesStartAtZeroAndRestartAfterAWake) {
    Scripted s;
    auto& stats = *s.host->statistics;
    s.collector.start();

    stats.pageins = 100;
    EXPECT_EQ(s.collector.collect(first()).value()->pageInsPerSecond, 0);
    stats.pageins = 300;
    // (300 − 100) / 2 s = 100.
    EXPECT_DOUBLE_EQ(s.collector.collect(after(2)).value()->pageInsPerSecond, 100);
    stats.pageins = 1300;
    // 1000 page-ins arrived over 60 s, yet the wake gives 0; 1300 becomes the base for (1400 −
    // 1300) / 1 = 100.
    EXPECT_EQ(s.collector.collect(afterWake(60)).value()->pageInsPerSecond, 0);
    stats.pageins = 1400;
    EXPECT_DOUBLE_EQ(s.collector.collect(after(1)).value()->pageInsPerSecond, 100);
    // A counter that went backwards gives 0 and is the base of the next rate.
    stats.pageins = 50;
    // 50 is below 1400, so the rate is 0 instead of a wrapped huge value; then (80 − 50) / 1 = 30.
    EXPECT_EQ(s.collector.collect(after(1)).value()->pageInsPerSecond, 0);
    stats.pageins = 80;
    EXPECT_DOUBLE_EQ(s.collector.collect(after(1)).value()->pageInsPerSecond, 30);
    // A first-sample context forgets the previous reading as a wake does.
    stats.pageins = 500;
    EXPECT_EQ(s.collector.collect(first()).value()->pageInsPerSecond, 0);
}

TEST(MemoryCollectorTest, AFailedSampleLeavesTheCountersForTheNextGoodOne) {
    Scripted s;
    auto& stats = *s.host->statistics;
    stats.swapouts = 10;
    // The first sample stores swapouts 10 as the base.
    ASSERT_TRUE(s.collector.collect(first()).isAvailable());

    // The statistics were read, but the swap read failed: nothing may move.
    stats.swapouts = 1000;
    s.swap->record.reset();
    ASSERT_FALSE(s.collector.collect(after(1)).isAvailable());

    s.swap->record = SwapUsageRecord{};
    stats.swapouts = 40;
    // (40 − 10) / 3 = 10, measured from the last good sample. Had 1000 been kept, 40 would look
    // like a counter going backwards and give 0.
    EXPECT_DOUBLE_EQ(s.collector.collect(after(3)).value()->swapOutsPerSecond, 10);
}

TEST(MemoryCollectorTest, StopAndStartForgetTheCounters) {
    Scripted s;
    auto& stats = *s.host->statistics;
    stats.compressions = 10;
    s.collector.collect(first());
    s.collector.stop();
    s.collector.start();
    stats.compressions = 20;
    // after(1) is not a first sample, yet the restart cleared the base of 10, so 20 is only
    // stored; next, (30 − 20) / 1 = 10.
    EXPECT_EQ(s.collector.collect(after(1)).value()->compressionsPerSecond, 0);
    stats.compressions = 30;
    EXPECT_DOUBLE_EQ(s.collector.collect(after(1)).value()->compressionsPerSecond, 10);
}

TEST(MemoryCollectorTest, CountsThatWouldGoBelowZeroStopAtZero) {
    Scripted s;
    // 100 pages in all; the figures below make each subtraction go negative.
    s.controls->integers["hw.memsize"] = 100 * page;
    auto& stats = *s.host->statistics;
    stats.internalPageCount = 5;
    stats.purgeableCount = 8;     // more purgeable than anonymous pages
    stats.freeCount = 3;
    stats.speculativeCount = 9;   // more read-ahead than free pages
    stats.wireCount = 70;
    stats.compressorPageCount = 40;  // wired + compressed exceed the memory
    stats.externalPageCount = 2;
    const auto state = s.collector.collect(first());
    ASSERT_TRUE(state.isAvailable());
    // 5 anonymous minus 8 purgeable, and 3 free minus 9 read-ahead, both stop at 0 instead of
    // wrapping.
    EXPECT_EQ(state.value()->appBytes, 0u);
    EXPECT_EQ(state.value()->freeBytes, 0u);
    // Cached is the 2 external plus the 8 purgeable pages.
    EXPECT_EQ(state.value()->cachedBytes, (2u + 8u) * page);
    EXPECT_EQ(state.value()->usedBytes, (70u + 40u) * page);
    // Wired plus compressed is 110 pages against 100, so the fraction is held at 1.0 rather than
    // 1.1.
    EXPECT_EQ(state.value()->pressureFraction, 1.0);
}

TEST(MemoryCollectorTest, KernelPressureLevels) {
    struct Case {
        int64_t kernel;
        MemoryPressureLevel level;
    };
    // Only 2 and 4 raise the level; 3, 0 and −1 give normal like 1.
    const Case cases[] = {{1, MemoryPressureLevel::normal},   {2, MemoryPressureLevel::warning},
                          {4, MemoryPressureLevel::critical}, {3, MemoryPressureLevel::normal},
                          {0, MemoryPressureLevel::normal},   {-1, MemoryPressureLevel::normal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kernel);
        Scripted s;
        s.controls->integers["kern.memorystatus_vm_pressure_level"] = c.kernel;
        EXPECT_EQ(s.collector.collect(first()).value()->memoryPressure, c.level);
    }
}

TEST(MemoryCollectorTest, LiveTotalIsMemTotal) {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    uint64_t kib = 0;
    while (meminfo >> name >> kib && name != "MemTotal:") meminfo.ignore(1 << 10, '\n');
    ASSERT_EQ(name, "MemTotal:");

    // Default-constructed, so it reads this machine's live figures.
    MemoryCollector collector;
    collector.start();
    const auto state = collector.collect(first());
    collector.stop();
    ASSERT_TRUE(state.isAvailable()) << state.failure()->text();
    // MemTotal is in KiB, hence kib × 1024.
    EXPECT_EQ(state.value()->totalBytes, kib * 1024);
    EXPECT_GT(state.value()->freeBytes, 0u);
}

}  // namespace
}  // namespace corvane
