#pragma once

#include <optional>
#include <string>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Settings/MenuBarMetric.h"
#include "CorvaneKit/Settings/NotificationSettings.h"

namespace corvane {

// Whether a metric or a collector can report on this machine, told from one
// snapshot, and when it cannot, the sentence that says why. A transient failure
// (a failed read, denied access, a sample not yet taken) is no unavailability:
// only a collector that reported itself unsupported, or a snapshot that shows the
// hardware is missing, gives a note.
struct MetricAvailability {
    SystemSnapshot snapshot;

    // The collector's own message when its family failed as unsupported.
    std::optional<std::string> note(CollectorID collector) const;
    std::optional<std::string> note(MenuBarMetric metric) const;
    // A threshold rule's note: the collector note of the metric's source, and for
    // thermal pressure, when nothing on this machine measures it, why.
    std::optional<std::string> note(ThresholdMetric metric) const;
};

}  // namespace corvane
