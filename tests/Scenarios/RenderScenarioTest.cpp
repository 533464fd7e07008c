/*
 * Checks that each offscreen render scenario has a raw name in a fixed order and hands the
 * renderer the expected data. The four measured scenarios reuse the SnapshotFixtures snapshot and
 * histories, and pending gives empty histories and no cpu value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Scenarios/RenderScenario.h"

namespace corvane {
namespace {

// The fixtures are fixed apart from the monotonic instant of their capture.
SystemSnapshot withoutTakenAt(SystemSnapshot snapshot) {
    // capturedInstant is taken when the snapshot is built, so two builds differ there alone;
    // clearing it lets all other fields be compared.
    snapshot.capturedInstant = {};
    return snapshot;
}

using OffscreenRenderer::Scenario;

TEST(RenderScenarioTest, CasesInOrderWithTheirRawValues) {
    const char* names[] = {"nominal", "underLoad", "charging", "degraded", "pending"};
    // The names table must follow the order allCases returns. Checking rawValue and fromRawValue
    // together covers both directions of the mapping.
    const auto all = allCases<Scenario>();
    ASSERT_EQ(all.size(), std::size(names));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rawValue(all[i]), names[i]);
        EXPECT_EQ(fromRawValue<Scenario>(names[i]), all[i]);
    }
}

TEST(RenderScenarioTest, MeasuredScenariosShowTheFixturesAndTheirHistories) {
    struct Case {
        Scenario scenario;
        SystemSnapshot (*fixture)();
    };
    const Case cases[] = {
        {Scenario::nominal, SnapshotFixtures::nominal},
        {Scenario::underLoad, SnapshotFixtures::underLoad},
        {Scenario::charging, SnapshotFixtures::charging},
        {Scenario::degraded, SnapshotFixtures::degraded},
    };
    // One history with capacity 150 serves as the expectation for every measured scenario.
    const MetricHistory shortHistory = SnapshotFixtures::history(150, 2.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.scenario)));
        EXPECT_EQ(withoutTakenAt(OffscreenRenderer::snapshot(c.scenario)), withoutTakenAt(c.fixture()));
        const MetricHistory history = OffscreenRenderer::history(c.scenario);
        EXPECT_EQ(history, shortHistory);
        EXPECT_EQ(history.capacity(), 150);
        EXPECT_FALSE(history.series().empty());
        // Without a minutes argument the scenario's day history equals the fixture's at capacity
        // 1440.
        EXPECT_EQ(OffscreenRenderer::dayHistory(c.scenario), SnapshotFixtures::dayHistory(1440));
        EXPECT_EQ(OffscreenRenderer::dayHistory(c.scenario, 30), SnapshotFixtures::dayHistory(1440, 30));
    }
    // The number of collected minutes reaches the day history.
    EXPECT_NE(OffscreenRenderer::dayHistory(Scenario::nominal, 30), OffscreenRenderer::dayHistory(Scenario::nominal));
}

TEST(RenderScenarioTest, PendingHasEmptyHistoriesWhateverTheMinutes) {
    const MetricHistory history = OffscreenRenderer::history(Scenario::pending);
    // Pending's history is empty with capacity 300, not the 150 of the measured scenarios.
    EXPECT_EQ(history, MetricHistory(300, 2.0));
    EXPECT_EQ(history.capacity(), 300);
    // Absent, zero and 600 minutes all leave pending's day history empty at capacity 1440.
    for (const std::optional<int64_t> minutes : {std::optional<int64_t>(), std::optional<int64_t>(0),
                                                 std::optional<int64_t>(600)}) {
        const MinuteHistory day = OffscreenRenderer::dayHistory(Scenario::pending, minutes);
        EXPECT_TRUE(day.isEmpty());
        EXPECT_EQ(day.capacity(), 1440);
    }
    // The pending snapshot carries no cpu value.
    EXPECT_FALSE(OffscreenRenderer::snapshot(Scenario::pending).cpu.value());
}

}  // namespace
}  // namespace corvane
