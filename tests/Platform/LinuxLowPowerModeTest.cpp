#include <gtest/gtest.h>

#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Platform/Linux/LinuxLowPowerMode.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

constexpr const char* profilePath = "/sys/firmware/acpi/platform_profile";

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
        if (c.profile) tree.write(profilePath, c.profile);
        EXPECT_EQ(LinuxLowPowerMode(FileTree(tree.root())).isEnabled(), c.enabled) << (c.profile ? c.profile : "none");
    }
}

// On a virtual clock: the file is changed behind the backend's back, and what
// it answers shows whether it looked.
struct LowPowerClock : ::testing::Test {
    Instant now = Monotonic::now();
    testing::ScratchTree tree;

    void SetUp() override { Monotonic::setTestOverride([this] { return now; }); }
    void TearDown() override { Monotonic::clearTestOverride(); }
    void advance(double seconds) { now += durationFromSeconds(seconds); }
};

// A machine without a profile is asked every few seconds; the file is looked
// for again only once a minute has passed since it was found missing.
TEST_F(LowPowerClock, AnAbsentProfileIsLookedForOnceAMinute) {
    LinuxLowPowerMode mode{FileTree(tree.root())};
    EXPECT_FALSE(mode.isEnabled());  // looked: missing

    tree.write(profilePath, "low-power\n");
    for (int pass = 0; pass < 11; ++pass) {
        advance(5);
        EXPECT_FALSE(mode.isEnabled()) << "not looked for " << (pass + 1) * 5 << " s after it was missing";
    }
    advance(4.999);
    EXPECT_FALSE(mode.isEnabled());
    advance(0.001);
    EXPECT_TRUE(mode.isEnabled()) << "a minute on, the profile that appeared is read";

    // There now, so read at every call: a change shows at once.
    tree.write(profilePath, "balanced\n");
    EXPECT_FALSE(mode.isEnabled());
    tree.write(profilePath, "low-power\n");
    EXPECT_TRUE(mode.isEnabled());

    // Gone again: missing from now on, looked for a minute later.
    tree.remove(profilePath);
    advance(1);
    EXPECT_FALSE(mode.isEnabled());
    tree.write(profilePath, "low-power\n");
    advance(LinuxLowPowerMode::absentRecheckSeconds - 1);
    EXPECT_FALSE(mode.isEnabled());
    advance(1);
    EXPECT_TRUE(mode.isEnabled());
}

}  // namespace
}  // namespace corvane
