#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Model/SystemSnapshot.h"

namespace corvane {

namespace OffscreenRenderer {

// The fixed sample situations a surface is drawn in. Every scenario but `pending`
// shows the synthetic histories; `pending` (nothing measured yet) shows empty ones.
enum class Scenario { nominal, underLoad, charging, degraded, pending };

// The scenario's snapshot from the fixtures.
SystemSnapshot snapshot(Scenario scenario);
// The short history: 150 synthetic samples 2 s apart, or an empty history of 300
// samples for `pending`.
MetricHistory history(Scenario scenario);
// The 24-hour history of 1440 minutes, of which only the newest `collectedMinutes`
// hold data when given; an empty one for `pending`, whatever the minutes.
MinuteHistory dayHistory(Scenario scenario, std::optional<int64_t> collectedMinutes = std::nullopt);

// The empty histories of `pending` and of requests drawn without history.
MetricHistory emptyHistory();
MinuteHistory emptyDayHistory();

}  // namespace OffscreenRenderer

template <>
struct EnumTraits<OffscreenRenderer::Scenario> {
    using S = OffscreenRenderer::Scenario;
    static constexpr std::array rows{
        EnumRow<S>{S::nominal, "nominal", "nominal"},
        EnumRow<S>{S::underLoad, "underLoad", "underLoad"},
        EnumRow<S>{S::charging, "charging", "charging"},
        EnumRow<S>{S::degraded, "degraded", "degraded"},
        EnumRow<S>{S::pending, "pending", "pending"},
    };
};

}  // namespace corvane
