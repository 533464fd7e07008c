#include <gtest/gtest.h>

#include "CorvaneKit/Platform/Linux/LinuxLowPowerMode.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

TEST(LinuxLowPowerModeTest, OnlyTheLowPowerProfileCounts) {
    struct Case {
        const char* profile;  // nullptr: no profile file
        bool enabled;
    };
    const Case cases[] = {
        {"low-power\n", true}, {"low-power", true},  {"balanced\n", false},
        {"performance\n", false}, {"quiet\n", false}, {nullptr, false},
    };
    for (const auto& c : cases) {
        testing::ScratchTree tree;
        if (c.profile) tree.write("/sys/firmware/acpi/platform_profile", c.profile);
        EXPECT_EQ(LinuxLowPowerMode(FileTree(tree.root())).isEnabled(), c.enabled) << (c.profile ? c.profile : "none");
    }
}

}  // namespace
}  // namespace corvane
