/*
 * Picks what a settings preview draws, either live data or fixture data. A non-null engine always
 * supplies its own snapshot and history. Without one, the scenario named in the environment
 * selects the fixture. That variable is read again on each call, so the two functions can disagree
 * if it changes between them.
 */
#include "CorvaneUI/SettingsWindow/SettingsPreview.h"

#include <cstdlib>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Fixtures/SnapshotFixtures.h"

namespace corvane::SettingsPreview {

namespace {

using OffscreenRenderer::Scenario;

// The renderer module sits above this one, so only the scenario names are shared
// with it; the sample data comes straight from the fixtures.
constexpr int64_t sampleHistoryCapacity = 150;
// The pending scenario's empty history holds 300 samples, twice the 150 synthetic ones, with the
// same 2 s spacing.
constexpr int64_t emptyHistoryCapacity = 300;
constexpr double sampleInterval = 2;

// An absent or unrecognised value falls back to nominal, so a scenario is always chosen.
Scenario currentScenario() { return scenarioFromEnvironment().value_or(Scenario::nominal); }

}  // namespace

std::optional<Scenario> scenarioFromEnvironment() {
    const char* value = std::getenv(scenarioVariable);
    if (!value) return std::nullopt;
    // Gives none for any text that is not a scenario's exact raw value.
    return fromRawValue<Scenario>(value);
}

SystemSnapshot snapshot(const MetricsEngine* engine) {
    if (engine) return engine->snapshot();
    // The scenario is consulted only when there is no engine.
    switch (currentScenario()) {
    case Scenario::underLoad: return SnapshotFixtures::underLoad();
    case Scenario::charging: return SnapshotFixtures::charging();
    case Scenario::degraded: return SnapshotFixtures::degraded();
    case Scenario::pending: return SnapshotFixtures::pending();
    // Nominal breaks out to the shared return below, which also catches any value outside the
    // listed enumerators.
    case Scenario::nominal: break;
    }
    return SnapshotFixtures::nominal();
}

MetricHistory history(const MetricsEngine* engine) {
    if (engine) return engine->history();
    // Only pending gets an empty history; every other scenario shares the same synthetic samples.
    if (currentScenario() == Scenario::pending) return MetricHistory(emptyHistoryCapacity, sampleInterval);
    return SnapshotFixtures::history(sampleHistoryCapacity, sampleInterval);
}

}  // namespace corvane::SettingsPreview
