/*
 * Checks how LinuxMemoryPressure derives a pressure level from PSI stall text or, failing that,
 * from meminfo availability. It also checks how LinuxSystemControls answers the pressure and
 * memory-size names from files under a scratch root. The parsers are tested directly on strings.
 * The tree fixture writes proc files into a temporary directory for each test and reads them
 * through one long-lived LinuxSystemControls, so each assertion reflects the files as they stand
 * at that call.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CorvaneKit/Platform/Linux/LinuxMemoryPressure.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"

namespace corvane {
namespace {

// Builds a proc/pressure/memory text in which only the avg10 figures of the some and full lines
// vary.
std::string psi(const char* some, const char* full) {
    return std::string("some avg10=") + some + " avg60=0.00 avg300=0.00 total=1\nfull avg10=" + full +
           " avg60=0.00 avg300=0.00 total=1\n";
}

TEST(LinuxMemoryPressureTest, StallShareGivesTheLevel) {
    struct Case {
        std::string text;
        std::optional<int64_t> level;
    };
    // Expected thresholds: a some avg10 below 10.00 gives 1 and one at or above gives 2. A full
    // avg10 at or above 10.00 gives 4 whatever the some line says. A full line alone, a some line
    // without avg10, or a non-numeric figure gives no level.
    const Case cases[] = {
        {psi("0.00", "0.00"), 1},
        {psi("9.99", "0.00"), 1},
        {psi("10.00", "0.00"), 2},
        {psi("60.00", "9.99"), 2},
        {psi("15.00", "10.00"), 4},
        {"some avg10=25.00 avg60=0.00 avg300=0.00 total=1\n", 2},  // no "full" line
        {"full avg10=50.00 avg60=0.00 avg300=0.00 total=1\n", std::nullopt},
        {"some avg60=1.00\n", std::nullopt},
        {"some avg10=x\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinuxMemoryPressure::levelFromStall(c.text), c.level);
    }
}

TEST(LinuxMemoryPressureTest, AvailableShareGivesTheLevelWithoutStallInformation) {
    struct Case {
        const char* meminfo;
        int64_t level;
    };
    // Available over total: 150 of 1000 kB (15%) still gives 1, 149 gives 2, 50 (5%) gives 2 and
    // 49 gives 4. A zero total also gives 1.
    const Case cases[] = {
        {"MemTotal: 1000 kB\nMemFree: 10 kB\nMemAvailable: 500 kB\n", 1},
        {"MemTotal: 1000 kB\nMemFree: 10 kB\nMemAvailable: 150 kB\n", 1},
        {"MemTotal: 1000 kB\nMemFree: 10 kB\nMemAvailable: 149 kB\n", 2},
        {"MemTotal: 1000 kB\nMemFree: 10 kB\nMemAvailable: 50 kB\n", 2},
        {"MemTotal: 1000 kB\nMemFree: 10 kB\nMemAvailable: 49 kB\n", 4},
        // Without a figure to judge by, the pressure is taken as normal rather than unknown.
        {"MemTotal: 1000 kB\nMemFree: 10 kB\n", 1},
        {"MemTotal: 0 kB\nMemAvailable: 0 kB\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meminfo);
        EXPECT_EQ(LinuxMemoryPressure::levelFromAvailability(c.meminfo), c.level);
    }
}

class LinuxMemoryPressureTreeTest : public ::testing::Test {
protected:
    // The directory is named by process ID and test name, so concurrent runs and separate tests do
    // not share files.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("pressure-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(root / "proc/pressure"); }
    void TearDown() override { std::filesystem::remove_all(root); }
    void write(const char* path, const std::string& text) { std::ofstream(root / path) << text; }
    // One reader for the whole test, as a collector keeps it: every level is read afresh.
    LinuxSystemControls controls{FileTree(root.string())};
    std::optional<int64_t> level() const { return controls.integer("kern.memorystatus_vm_pressure_level"); }
};

TEST_F(LinuxMemoryPressureTreeTest, StallInformationWinsOverAvailability) {
    write("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 10 kB\n");  // critical by availability
    write("proc/pressure/memory", psi("12.00", "0.00"));
    // PSI gives 2 here, and that overrides the 4 that 10 of 1000 kB available would give.
    EXPECT_EQ(level(), 2);
}

TEST_F(LinuxMemoryPressureTreeTest, AvailabilityServesWhenStallInformationIsMissingOrUnusable) {
    write("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 10 kB\n");
    EXPECT_EQ(level(), 4);
    // An empty stall file counts as unusable, so availability answers.
    write("proc/pressure/memory", "");
    EXPECT_EQ(level(), 4);
    write("proc/pressure/memory", psi("0.00", "11.00"));
    EXPECT_EQ(level(), 4);
    // A usable stall file that gives 1 now wins over availability's 4.
    write("proc/pressure/memory", psi("0.00", "0.00"));
    EXPECT_EQ(level(), 1);
}

TEST_F(LinuxMemoryPressureTreeTest, NothingToReadGivesNoLevel) { EXPECT_EQ(level(), std::nullopt); }

TEST_F(LinuxMemoryPressureTreeTest, MemorySizeIsMemTotalInBytes) {
    EXPECT_EQ(controls.integer("hw.memsize"), std::nullopt);
    write("proc/meminfo", "MemTotal:       24682156 kB\nMemFree: 1 kB\n");
    // MemTotal is in kB, so 24682156 kB becomes 24682156 × 1024 bytes.
    EXPECT_EQ(controls.integer("hw.memsize"), int64_t{24682156} * 1024);
    write("proc/meminfo", "MemFree: 1 kB\n");
    // Without a MemTotal line there is no size, even though the file exists.
    EXPECT_EQ(controls.integer("hw.memsize"), std::nullopt);
}

}  // namespace
}  // namespace corvane
