/*
 * Checks that LinuxSystemLoad reads load averages from the leading fields of /proc/loadavg under a
 * scratch root, returns how many it filled or -1, and that it reads the live machine too.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CorvaneKit/Platform/Linux/LinuxSystemLoad.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

using testing::ScratchTree;

TEST(LinuxSystemLoadTest, ReadsTheFirstThreeFields) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no /proc/loadavg
        int count;
        int expected;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"three averages", "0.52 1.58 12.00 3/193 10229\n", 3, 3, {0.52, 1.58, 12.0}},
        {"fewer asked for", "0.52 1.58 12.00 3/193 10229\n", 2, 2, {0.52, 1.58}},
        {"cut short", "0.52 1.58\n", 3, 2, {0.52, 1.58}},
        {"not numbers", "load high\n", 3, -1, {}},
        {"empty", "", 3, -1, {}},
        {"missing", nullptr, 3, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchTree tree;
        if (c.content) tree.write("/proc/loadavg", c.content);
        LinuxSystemLoad load{FileTree(tree.root())};
        // Slots start at -1 and only the first values.size() are compared, so in the "cut short"
        // case the unread third slot goes unchecked.
        std::array<double, 3> averages{-1, -1, -1};
        // ASSERT returns from the whole test body, so a wrong count stops the remaining cases too.
        ASSERT_EQ(load.loadAverage(averages.data(), c.count), c.expected);
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(averages[i], c.values[i]);
    }
}

TEST(LinuxSystemLoadTest, ReadsThisMachine) {
    LinuxSystemLoad load;
    std::array<double, 3> averages{-1, -1, -1};
    // Reads the real /proc/loadavg: all three fields must come back and none may be negative.
    ASSERT_EQ(load.loadAverage(averages.data(), 3), 3);
    for (double average : averages) EXPECT_GE(average, 0.0);
}

}  // namespace
}  // namespace corvane
