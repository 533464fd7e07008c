#pragma once

#include <optional>

#include <QString>

#include "CorvaneKit/Model/MetricFailure.h"

namespace corvane {

// The help a widget module's header offers about a missing reading, as its
// tooltip: "Collecting…" while the first reading is collected, else the failure's
// reason. A module with a reading offers none (an empty text).
namespace FailureHelp {

QString toolTip(const std::optional<MetricFailure>& failure);

}  // namespace FailureHelp

}  // namespace corvane
