// The scripted input monitors that the widget's tests drive.
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Fake/GlobalInputMonitorFake.h"

namespace corvane {
namespace {

using Flags = std::vector<uint64_t>;
// Alt and Super together, in the flags the monitors report.
constexpr uint64_t altSuper = ModifierFlag::option | ModifierFlag::command;

TEST(GlobalInputMonitorFake, FiresTheMonitorsThatWouldSeeTheEvent) {
    GlobalInputMonitorFake fake;
    int moves = 0;
    Flags global;
    Flags local;
    const auto pointer = fake.addGlobalPointerMonitor([&] { ++moves; });
    const auto globalToken = fake.addGlobalModifierMonitor([&](uint64_t f) { global.push_back(f); });
    const auto localToken = fake.addLocalModifierMonitor([&](uint64_t f) { local.push_back(f); });
    ASSERT_TRUE(pointer && globalToken && localToken);
    EXPECT_NE(*pointer, *globalToken);
    EXPECT_NE(*globalToken, *localToken);
    EXPECT_EQ(fake.monitorCount(), 3);

    // Each call returns how many monitors it fired; pointerMoved fires the pointer monitors too,
    // so the one handler has run twice.
    EXPECT_EQ(fake.movePointer(QPointF(300, 600)), 1);
    EXPECT_EQ(fake.pointerLocation(), QPointF(300, 600));
    EXPECT_EQ(fake.pointerMoved(), 1);
    EXPECT_EQ(moves, 2);

    // In our windows both kinds hear it; in another application only the global one.
    EXPECT_EQ(fake.modifiersChanged(altSuper), 2);
    EXPECT_EQ(fake.modifiersChangedElsewhere(ModifierFlag::option), 1);
    // Each list keeps the flags in the order the changes arrived.
    EXPECT_EQ(global, (Flags{altSuper, ModifierFlag::option}));
    EXPECT_EQ(local, (Flags{altSuper}));
}

TEST(GlobalInputMonitorFake, RemovedMonitorsAreNotCalled) {
    GlobalInputMonitorFake fake;
    int calls = 0;
    const auto a = fake.addGlobalModifierMonitor([&](uint64_t) { ++calls; });
    const auto b = fake.addLocalModifierMonitor([&](uint64_t) { ++calls; });
    ASSERT_TRUE(a && b);
    // Removing is idempotent and an unknown token is ignored; removeCount counts only the one real
    // removal.
    fake.remove(*a);
    fake.remove(*a);  // twice is once
    fake.remove(999);  // a token never given
    EXPECT_EQ(fake.removeCount(), 1);
    EXPECT_EQ(fake.globalModifierMonitorCount(), 0);
    EXPECT_EQ(fake.localModifierMonitorCount(), 1);
    EXPECT_EQ(fake.modifiersChanged(altSuper), 1);
    fake.remove(*b);
    // With no monitors left a change fires nothing and returns 0.
    EXPECT_EQ(fake.modifiersChanged(0), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fake.monitorCount(), 0);
}

TEST(GlobalInputMonitorFake, AHandlerThatRemovesAnotherMonitorStopsItsCall) {
    GlobalInputMonitorFake fake;
    std::optional<GlobalInputMonitor::Token> local;
    int localCalls = 0;
    // The handler reads local by reference when called, after it has been set. The global monitor
    // runs first here, so its removal keeps the local one from being called in the same dispatch.
    const auto global = fake.addGlobalModifierMonitor([&](uint64_t) { fake.remove(*local); });
    local = fake.addLocalModifierMonitor([&](uint64_t) { ++localCalls; });
    ASSERT_TRUE(global && local);
    EXPECT_EQ(fake.modifiersChanged(altSuper), 1);
    EXPECT_EQ(localCalls, 0);
}

TEST(GlobalInputMonitorFake, RefusingGivesNoTokenAndTrustIsWhatTheTestSets) {
    GlobalInputMonitorFake fake;
    // refusesMonitors and trusted are public fields the test sets directly; a refused add gives no
    // token and is not counted by addCount.
    fake.refusesMonitors = true;
    EXPECT_EQ(fake.addGlobalPointerMonitor([] {}), std::nullopt);
    EXPECT_EQ(fake.addGlobalModifierMonitor([](uint64_t) {}), std::nullopt);
    EXPECT_EQ(fake.addLocalModifierMonitor([](uint64_t) {}), std::nullopt);
    EXPECT_EQ(fake.monitorCount(), 0);
    EXPECT_EQ(fake.addCount(), 0);
    EXPECT_EQ(fake.pointerMoved(), 0);

    // Once it accepts again, the next add works.
    fake.refusesMonitors = false;
    EXPECT_TRUE(fake.addGlobalPointerMonitor([] {}).has_value());
    EXPECT_EQ(fake.addCount(), 1);

    // isTrusted is true until the test clears trusted.
    EXPECT_TRUE(fake.isTrusted());
    fake.trusted = false;
    EXPECT_FALSE(fake.isTrusted());
}

}  // namespace
}  // namespace corvane
