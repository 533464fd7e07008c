#include <gtest/gtest.h>

#include <optional>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "CorvaneKit/Collectors/ProcessCollector.h"
#include "CorvaneKit/Platform/Fake/FakeUserAccounts.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessInfo.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessTable.h"

namespace corvane {
namespace {

constexpr uint64_t KiB = 1024;

SampleContext first() { return SampleContext{.elapsed = 0, .isFirstSample = true, .activity = SamplingActivity::panel}; }
SampleContext after(double elapsed) {
    return SampleContext{.elapsed = elapsed, .isFirstSample = false, .activity = SamplingActivity::panel};
}

Date date(int64_t seconds, int64_t microseconds) {
    return Date(std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds));
}

// A copy of the process fixture tree that a test may change between two collections.
class ProcessCollectorProcfsTest : public ::testing::Test {
protected:
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("processes-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    FakeUserAccounts* accounts = new FakeUserAccounts;
    // 100 clock ticks a second, 4 KiB pages.
    ProcessCollector collector{std::make_unique<LinuxProcessTable>(FileTree(root.string())),
                               std::make_unique<LinuxProcessInfo>(FileTree(root.string()), 100, 4096),
                               std::unique_ptr<UserAccounts>(accounts)};

    void SetUp() override {
        std::filesystem::copy(std::string(CORVANE_TEST_FIXTURES) + "/processes", root,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
        accounts->accounts = {{0, "root"}, {1000, "alice"}, {1001, "bob"}};
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    std::vector<ProcessRow> rows(const SampleContext& context) {
        auto state = collector.collect(context);
        EXPECT_TRUE(state.isAvailable());
        auto snapshot = state.valueOr({});
        EXPECT_EQ(snapshot.totalProcessCount, 5);
        EXPECT_EQ(snapshot.totalThreadCount, 345);  // the scheduling entities of /proc/loadavg
        auto result = snapshot.processes;
        std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
        return result;
    }
};

TEST_F(ProcessCollectorProcfsTest, RowsFromStatStatusIoAndExe) {
    EXPECT_EQ(collector.collect(first()), MetricState<ProcessSnapshot>::pending());
    const std::vector<ProcessRow> expected{
        {.pid = 1, .parentPID = 0, .name = "systemd", .executablePath = "/usr/lib/systemd/systemd",
         .memoryBytes = 2048 * KiB,  // RssAnon + VmSwap
         .threadCount = 1, .userName = "root", .startTime = date(1700000001, 0), .isAppleSignedSystem = true},
        // A kernel thread: no executable, so the command name; no memory of its own.
        {.pid = 42, .parentPID = 2, .name = "kworker/0:1H", .memoryBytes = 0, .threadCount = 1,
         .userName = "root", .startTime = date(1700000002, 500000)},
        // Another user's process: no executable link and no io, so the resident size stands in.
        {.pid = 300, .parentPID = 1, .name = "Web (Content) x", .memoryBytes = 500 * 4096, .threadCount = 12,
         .userName = "alice", .startTime = date(1700000123, 450000)},
        // The executable's file name, cut to 32 bytes; the effective user.
        {.pid = 301, .parentPID = 1, .name = "a-helper-process-with-a-very-lon",
         .executablePath = "/usr/local/bin/a-helper-process-with-a-very-long-file-name",
         .memoryBytes = (512 + 256) * KiB, .threadCount = 3, .userName = "bob",
         .startTime = date(1700000500, 500000)},
        // 999 has no status: it is listed and counted but gets no row.
    };
    EXPECT_EQ(rows(after(1)), expected);
}

TEST_F(ProcessCollectorProcfsTest, SharesAndDiskRatesFromTheCountersOfTwoCollections) {
    collector.collect(first());
    rows(after(1));
    // Two seconds more processor time (150 + 50 ticks) and 4000 bytes read, over 4 s.
    write("proc/301/stat",
          "301 (a-helper-proces) S 1 301 301 0 -1 4194560 100 200 10 20 350 150 0 0 20 0 3 0 50050 170000000 256 "
          "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n");
    write("proc/301/io", "rchar: 1\nwchar: 1\nsyscr: 1\nsyscw: 1\nread_bytes: 8096\nwrite_bytes: 8192\n");
    const auto measured = rows(after(4));
    ASSERT_EQ(measured.size(), 4u);
    const auto& helper = measured[3];
    EXPECT_DOUBLE_EQ(helper.cpuPercent, 50);
    EXPECT_EQ(helper.diskReadBytesPerSecond, 1000.0);
    EXPECT_EQ(helper.diskWriteBytesPerSecond, 0.0);
    // Without io there are no rates.
    EXPECT_EQ(measured[2].diskReadBytesPerSecond, std::nullopt);
    EXPECT_EQ(measured[0].cpuPercent, 0);
}

// The kernel keeps a thread count in 32 bits; a figure beyond that is held at the
// largest count rather than cut into a negative one, and a negative figure is no
// count at all: the process gets no row.
TEST_F(ProcessCollectorProcfsTest, ThreadCountsBeyond32BitsNeverTurnNegative) {
    struct Case {
        const char* threads;
        std::optional<int64_t> expected;  // absent: no row for the process
    };
    const Case cases[] = {
        {"3", 3},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"4294967295", 2147483647},
        {"4294967299", 2147483647},
        {"-4", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threads);
        write("proc/301/stat", std::string("301 (a-helper-proces) S 1 301 301 0 -1 4194560 100 200 10 20 200 100 0 0 "
                                           "20 0 ") +
                                   c.threads + " 0 50050 170000000 256 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 0\n");
        collector.stop();
        collector.start();
        collector.collect(first());
        const auto listed = rows(after(1));
        const auto helper = std::find_if(listed.begin(), listed.end(), [](const auto& row) { return row.pid == 301; });
        if (!c.expected) {
            EXPECT_EQ(helper, listed.end());
            continue;
        }
        ASSERT_NE(helper, listed.end());
        EXPECT_EQ(helper->threadCount, *c.expected);
    }
}

// Burns processor time on this thread for about `seconds` of it.
void burn(double seconds) {
    timespec start{}, now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    volatile uint64_t sink = 0;
    do {
        for (int i = 0; i < 100000; ++i) sink = sink + static_cast<uint64_t>(i);
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    } while (static_cast<double>(now.tv_sec - start.tv_sec) + static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9 <
             seconds);
}

TEST(ProcessCollectorLiveTest, ThisProcessAppearsWithItsOwnName) {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto name = std::filesystem::path(exe).filename().string().substr(0, 32);

    ProcessCollector collector;
    collector.start();
    EXPECT_EQ(collector.collect(first()), MetricState<ProcessSnapshot>::pending());
    // Enough processor time to rank among the busiest, measured over the real interval.
    const auto begin = std::chrono::steady_clock::now();
    burn(0.2);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const auto state = collector.collect(after(elapsed));
    collector.stop();

    ASSERT_TRUE(state.isAvailable()) << state.failure()->message();
    const auto& snapshot = *state.value();
    EXPECT_GT(snapshot.totalProcessCount, 1);
    EXPECT_GE(snapshot.totalThreadCount, 1);
    const auto it = std::find_if(snapshot.processes.begin(), snapshot.processes.end(),
                                 [](const ProcessRow& row) { return row.pid == ::getpid(); });
    ASSERT_NE(it, snapshot.processes.end());
    EXPECT_EQ(it->name, name);
    EXPECT_EQ(it->executablePath, exe);
    EXPECT_EQ(it->parentPID, ::getppid());
    EXPECT_GT(it->cpuPercent, 10);
    EXPECT_GT(it->memoryBytes, 0u);
    EXPECT_GE(it->threadCount, 1);
    if (const passwd* entry = ::getpwuid(::geteuid())) {
        EXPECT_EQ(it->userName, std::string(entry->pw_name));
    }
    ASSERT_TRUE(it->startTime.has_value());
    EXPECT_LE(*it->startTime, std::chrono::system_clock::now());
}

}  // namespace
}  // namespace corvane
