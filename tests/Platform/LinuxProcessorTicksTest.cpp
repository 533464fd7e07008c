/*
 * Tests LinuxProcessorTicks::read, which turns the cpuN lines of /proc/stat into four 32-bit
 * counters per processor (user, system, idle, nice), and parseCPUList, which parses sysfs CPU
 * lists. When /sys/devices/system/cpu/present can be parsed, it decides the rows, and a processor
 * missing from /proc/stat keeps the counters it last had. Otherwise the cpuN lines themselves are
 * the rows. A reading carries a result, processorCount, and a counters array of counterCount
 * entries, which is null when there are no rows.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "CorvaneKit/Platform/KernelResult.h"
#include "CorvaneKit/Platform/Linux/CPUList.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessorTicks.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

using testing::ScratchTree;

std::vector<uint32_t> countersOf(const ProcessorTicks::Reading& reading) {
    // A null array, as on failure or with no processors, becomes an empty vector so it compares
    // cleanly.
    if (reading.counters == nullptr) return {};
    return std::vector<uint32_t>(reading.counters, reading.counters + reading.counterCount);
}

// How one cpuN line of /proc/stat becomes user, system, idle and nice ticks.
TEST(LinuxProcessorTicksTest, FoldsTheStatColumnsIntoFourStates) {
    struct Case {
        const char* name;
        const char* line;
        std::vector<uint32_t> expected;
    };
    // System takes system+irq+softirq+steal (20+3+4+5=32), and idle takes idle+iowait (530); guest
    // columns are added nowhere. In the last case user 4294967303 wraps to 7, and system
    // 4294967295+1 wraps to 0.
    const Case cases[] = {
        // user nice system idle iowait irq softirq steal guest guest_nice
        {"every column", "cpu0 100 7 20 500 30 3 4 5 60 2", {100, 20 + 3 + 4 + 5, 500 + 30, 7}},
        {"older kernel with four columns", "cpu0 100 7 20 500", {100, 20, 500, 7}},
        {"sums truncated to 32 bits", "cpu0 4294967303 4294967296 4294967295 10 20 1 0 0 0 0",
         {7, 0, 30, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchTree tree;
        // The aggregate "cpu " line and the intr line surround the case; the aggregate's values
        // must not appear in any row.
        tree.write("/proc/stat", std::string("cpu  1 2 3 4 5 6 7 8 9 10\n") + c.line + "\nintr 1 2 3\n");
        // A present list of "0" gives exactly one row.
        tree.write("/sys/devices/system/cpu/present", "0\n");
        LinuxProcessorTicks ticks(FileTree(tree.root()));
        const auto reading = ticks.read();
        EXPECT_EQ(reading.result, KernelResult::success);
        EXPECT_EQ(reading.processorCount, 1u);
        EXPECT_EQ(countersOf(reading), c.expected);
    }
}

// Rows are the present processors; an offline one is absent from /proc/stat.
TEST(LinuxProcessorTicksTest, OfflineProcessorsHoldTheirLastCounters) {
    ScratchTree tree;
    // Four rows even though cpu1 is missing from /proc/stat.
    tree.write("/sys/devices/system/cpu/present", "0-3\n");
    tree.write("/proc/stat",
               "cpu  0 0 0 0\n"
               "cpu0 10 0 1 100\n"
               "cpu2 30 0 3 300\n"
               "cpu3 40 0 4 400\n");
    LinuxProcessorTicks ticks(FileTree(tree.root()));
    auto reading = ticks.read();
    ASSERT_EQ(reading.processorCount, 4u);
    // cpu1 was never seen online: a zero row.
    EXPECT_EQ(countersOf(reading), (std::vector<uint32_t>{10, 1, 100, 0, 0, 0, 0, 0, 30, 3, 300, 0, 40, 4, 400, 0}));

    // cpu1 comes online, cpu2 goes offline: cpu2 keeps its counters instead of
    // dropping to zero, which would read as a wrapped, enormous delta.
    tree.write("/proc/stat",
               "cpu  0 0 0 0\n"
               "cpu0 11 0 1 101\n"
               "cpu1 20 0 2 200\n"
               "cpu3 41 0 4 401\n");
    // The same object reads again, so it still holds cpu2's counters from the first read.
    reading = ticks.read();
    ASSERT_EQ(reading.processorCount, 4u);
    EXPECT_EQ(countersOf(reading), (std::vector<uint32_t>{11, 1, 101, 0, 20, 2, 200, 0, 30, 3, 300, 0, 41, 4, 401, 0}));
}

TEST(LinuxProcessorTicksTest, WithoutAPresentListTheStatLinesAreTheRows) {
    ScratchTree tree;
    // Rows follow processor numbers, not line order: cpu0 comes first although it is written
    // second, and the aggregate 9s appear nowhere.
    tree.write("/proc/stat", "cpu  9 9 9 9\ncpu1 20 0 2 200\ncpu0 10 0 1 100\n");
    LinuxProcessorTicks ticks(FileTree(tree.root()));
    const auto reading = ticks.read();
    ASSERT_EQ(reading.processorCount, 2u);
    EXPECT_EQ(countersOf(reading), (std::vector<uint32_t>{10, 1, 100, 0, 20, 2, 200, 0}));
}

TEST(LinuxProcessorTicksTest, UnreadableStatFailsWithoutCounters) {
    ScratchTree tree;
    tree.write("/sys/devices/system/cpu/present", "0-1\n");
    LinuxProcessorTicks ticks(FileTree(tree.root()));
    const auto reading = ticks.read();
    // Without /proc/stat the read fails even though the present list exists.
    EXPECT_EQ(reading.result, KernelResult::failure);
    EXPECT_EQ(reading.counters, nullptr);
    EXPECT_EQ(reading.processorCount, 0u);
}

TEST(LinuxProcessorTicksTest, NoProcessorsGivesNoArray) {
    ScratchTree tree;
    // Only the aggregate line and no present file: success with zero rows and a null array.
    tree.write("/proc/stat", "cpu  1 2 3 4\nintr 5\n");
    LinuxProcessorTicks ticks(FileTree(tree.root()));
    const auto reading = ticks.read();
    EXPECT_EQ(reading.result, KernelResult::success);
    EXPECT_EQ(reading.processorCount, 0u);
    EXPECT_EQ(reading.counters, nullptr);
}

TEST(CPUListTest, ParsesSysfsLists) {
    struct Case {
        const char* text;
        std::optional<std::vector<int>> expected;
    };
    // Ranges are inclusive, and out-of-order groups come back sorted. A reversed or open range,
    // letters, an empty item and an oversized range are rejected, while empty text gives an empty
    // list.
    const Case cases[] = {
        {"0-3\n", std::vector<int>{0, 1, 2, 3}},
        {"0,2-3,8", std::vector<int>{0, 2, 3, 8}},
        {"4-5,0-1", std::vector<int>{0, 1, 4, 5}},
        {"", std::vector<int>{}},
        {"3-1", std::nullopt},
        {"0-", std::nullopt},
        {"a", std::nullopt},
        {"0,,1", std::nullopt},
        {"0-99999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseCPUList(c.text), c.expected);
    }
}

// The real machine: one row per present processor, and time moves on.
TEST(LinuxProcessorTicksTest, ReadsThisMachine) {
    LinuxProcessorTicks ticks;
    const auto reading = ticks.read();
    ASSERT_EQ(reading.result, KernelResult::success);
    ASSERT_NE(reading.counters, nullptr);
    // Checked only when the real present list can be read and is non-empty.
    const auto present = parseCPUList(FileTree().readLine("/sys/devices/system/cpu/present").value_or(""));
    if (present && !present->empty()) {
        EXPECT_EQ(reading.processorCount, present->size());
    }
    // Present processors include every online one, so the count can't be smaller.
    EXPECT_GE(reading.processorCount, static_cast<uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
    // Four counters per row.
    EXPECT_EQ(reading.counterCount, reading.processorCount * 4u);
    uint64_t sum = 0;
    for (size_t i = 0; i < reading.counterCount; ++i) sum += reading.counters[i];
    // Any machine that has run has a nonzero total.
    EXPECT_GT(sum, 0u);
}

}  // namespace
}  // namespace corvane
