/*
 * Checks when LinuxSystemControls answers hw.nperflevels and the logical CPU count of each level.
 * The scratch tree holds either hybrid core and atom CPU lists or per-CPU capacities. Each case
 * writes its files into a fresh ScratchTree and reads through a new controls object, so cases
 * cannot leak into one another. Only two cases expect an answer, and perflevel2 is expected to be
 * absent in every case.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

using testing::ScratchTree;

// The performance-level names are answered only where the two kinds of
// processor map exactly onto a listing of the slower processors first and the
// faster ones last; anywhere else they are absent.
TEST(LinuxPerformanceLevelsTest, AnswersOnlyForAnExactMapping) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::optional<int64_t> levels, level0, level1;
    };
    // Writes the present list plus one cpu_capacity file per value, numbering CPUs from 0 in list
    // order.
    const auto capacities = [](const char* present, std::initializer_list<int> values) {
        std::map<std::string, std::string> files{{"/sys/devices/system/cpu/present", present}};
        int cpu = 0;
        for (int value : values)
            files["/sys/devices/system/cpu/cpu" + std::to_string(cpu++) + "/cpu_capacity"] = std::to_string(value) + "\n";
        return files;
    };
    // In the answering cases, perflevel0 counts the core or larger-capacity group and perflevel1
    // the other group: 8 cores and 4 atoms give 8 and 4, and four 446s followed by two 1024s give
    // 2 and 4. In "a capacity missing", present lists five CPUs but only four capacity files
    // exist.
    const Case cases[] = {
        {"hybrid, efficiency processors first",
         {{"/sys/devices/system/cpu/present", "0-11\n"},
          {"/sys/devices/cpu_core/cpus", "4-11\n"},
          {"/sys/devices/cpu_atom/cpus", "0-3\n"}},
         2, 8, 4},
        {"hybrid, performance processors first",
         {{"/sys/devices/system/cpu/present", "0-11\n"},
          {"/sys/devices/cpu_core/cpus", "0-7\n"},
          {"/sys/devices/cpu_atom/cpus", "8-11\n"}},
         std::nullopt, std::nullopt, std::nullopt},
        {"hybrid, types interleaved",
         {{"/sys/devices/system/cpu/present", "0-3\n"},
          {"/sys/devices/cpu_core/cpus", "0,2\n"},
          {"/sys/devices/cpu_atom/cpus", "1,3\n"}},
         std::nullopt, std::nullopt, std::nullopt},
        {"hybrid, a present processor of neither type",
         {{"/sys/devices/system/cpu/present", "0-4\n"},
          {"/sys/devices/cpu_core/cpus", "2-3\n"},
          {"/sys/devices/cpu_atom/cpus", "0-1\n"}},
         std::nullopt, std::nullopt, std::nullopt},
        {"hybrid, one type empty",
         {{"/sys/devices/system/cpu/present", "0-3\n"},
          {"/sys/devices/cpu_core/cpus", "0-3\n"},
          {"/sys/devices/cpu_atom/cpus", "\n"}},
         std::nullopt, std::nullopt, std::nullopt},
        {"two capacities, smaller first", capacities("0-5\n", {446, 446, 446, 446, 1024, 1024}), 2, 2, 4},
        {"two capacities, larger first", capacities("0-3\n", {1024, 1024, 446, 446}), std::nullopt, std::nullopt,
         std::nullopt},
        {"one capacity", capacities("0-3\n", {1024, 1024, 1024, 1024}), std::nullopt, std::nullopt, std::nullopt},
        {"three capacities", capacities("0-5\n", {300, 300, 700, 700, 1024, 1024}), std::nullopt, std::nullopt,
         std::nullopt},
        {"a capacity missing", capacities("0-4\n", {446, 446, 1024, 1024}), std::nullopt, std::nullopt,
         std::nullopt},
        {"no topology at all", {{"/sys/devices/system/cpu/present", "0-3\n"}}, std::nullopt, std::nullopt,
         std::nullopt},
        {"no present list", {{"/sys/devices/cpu_core/cpus", "4-11\n"}, {"/sys/devices/cpu_atom/cpus", "0-3\n"}},
         std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchTree tree;
        for (const auto& [path, content] : c.files) tree.write(path, content);
        // Reads go through the tree's root, so only the files written for this case are seen.
        const LinuxSystemControls controls{FileTree(tree.root())};
        EXPECT_EQ(controls.integer("hw.nperflevels"), c.levels);
        EXPECT_EQ(controls.integer("hw.perflevel0.logicalcpu"), c.level0);
        EXPECT_EQ(controls.integer("hw.perflevel1.logicalcpu"), c.level1);
        EXPECT_EQ(controls.integer("hw.perflevel2.logicalcpu"), std::nullopt);
    }
}

}  // namespace
}  // namespace corvane
