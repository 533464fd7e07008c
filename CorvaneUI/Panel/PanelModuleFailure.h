#pragma once

#include <optional>

#include "CorvaneKit/Model/MetricFailure.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Settings/PanelSettings.h"

namespace corvane {

// The failure of the state a panel module reads (the battery module reads power),
// or none when the module has a reading.
std::optional<MetricFailure> panelModuleFailure(PanelModule module, const SystemSnapshot& snapshot);

}  // namespace corvane
