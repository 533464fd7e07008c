/*
 * Maps each render scenario to its fixture data: a snapshot, a short sampled history and a 24-hour
 * minute history. Every scenario except pending takes its histories from the fixtures; pending,
 * and requests drawn without history, get empty histories of fixed sizes.
 */
#include "CorvaneUI/Scenarios/RenderScenario.h"

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"

namespace corvane::OffscreenRenderer {

namespace {
constexpr int64_t shortHistoryCapacity = 150;
// Twice the synthetic sample count, so an empty history spans 600 s at 2 s per sample against the
// synthetic 300 s.
constexpr int64_t emptyShortHistoryCapacity = 300;
constexpr double sampleInterval = 2.0;
constexpr int64_t dayCapacity = 1440;
}  // namespace

SystemSnapshot snapshot(Scenario scenario) {
    switch (scenario) {
    case Scenario::nominal: return SnapshotFixtures::nominal();
    case Scenario::underLoad: return SnapshotFixtures::underLoad();
    case Scenario::charging: return SnapshotFixtures::charging();
    case Scenario::degraded: return SnapshotFixtures::degraded();
    case Scenario::pending: return SnapshotFixtures::pending();
    }
    // Reached only for a value outside the enumerators, which falls back to pending's snapshot.
    return SnapshotFixtures::pending();
}

MetricHistory emptyHistory() { return MetricHistory(emptyShortHistoryCapacity, sampleInterval); }

MinuteHistory emptyDayHistory() { return MinuteHistory(dayCapacity); }

MetricHistory history(Scenario scenario) {
    if (scenario == Scenario::pending) return emptyHistory();
    return SnapshotFixtures::history(shortHistoryCapacity, sampleInterval);
}

MinuteHistory dayHistory(Scenario scenario, std::optional<int64_t> collectedMinutes) {
    if (scenario == Scenario::pending) return emptyDayHistory();
    return SnapshotFixtures::dayHistory(dayCapacity, collectedMinutes);
}

}  // namespace corvane::OffscreenRenderer
