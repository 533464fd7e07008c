#pragma once

#include <optional>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneUI/Scenarios/RenderScenario.h"

namespace corvane {

class MetricsEngine;

// What the panes' live previews draw: the engine's readings when there is an
// engine, otherwise fixed sample data. Without an engine the environment variable
// CORVANE_PREVIEW_SCENARIO names the sample situation (a scenario's exact raw
// value); an absent or unknown name gives the nominal one. The variable is read on
// every call, so a preview drawn later follows a change of it. Main thread only.
namespace SettingsPreview {

inline constexpr const char* scenarioVariable = "CORVANE_PREVIEW_SCENARIO";

// The scenario the environment names; none when absent or not an exact raw value.
std::optional<OffscreenRenderer::Scenario> scenarioFromEnvironment();

// The engine's current snapshot, else the scenario's sample snapshot.
SystemSnapshot snapshot(const MetricsEngine* engine);

// The engine's short history, else 150 synthetic samples 2 s apart (an empty
// history of 300 samples for the pending scenario).
MetricHistory history(const MetricsEngine* engine);

}  // namespace SettingsPreview

}  // namespace corvane
