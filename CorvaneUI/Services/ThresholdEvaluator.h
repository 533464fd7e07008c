#pragma once

#include <map>
#include <optional>
#include <vector>

#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Settings/NotificationSettings.h"
#include "CorvaneKit/Settings/UUID.h"
#include "CorvaneUI/Services/ThresholdAlert.h"

namespace corvane {

// Judges the user's threshold rules: one reading per threshold metric from a
// snapshot, and on every call the rules that alert now, with the little memory
// each rule needs between calls (when its breach began, when it last alerted,
// whether it alerted in this breach). Pure logic: the caller passes the time.
class ThresholdEvaluator {
public:
    using Readings = std::map<ThresholdMetric, double>;

    struct RuleState {
        std::optional<Date> breachBegan;  // absent while not in breach
        std::optional<Date> notifiedAt;   // the last alert; outlives the breach
        bool alertedThisEpisode = false;

        bool operator==(const RuleState&) const = default;
    };

    // One reading per metric the snapshot can answer, in the metric's unit.
    static Readings readings(const SystemSnapshot& snapshot);

    // Whether a reading is on the breach side of a threshold: at or below it for
    // free disk space and a low battery, at or above it for the others. A reading
    // or threshold that is not a number is never a breach.
    static bool isBreach(ThresholdMetric metric, double reading, double threshold);

    // Judges `rules` in order against `readings` at `now` and returns the alerts
    // due now, in rule order. A rule not passed loses its memory.
    std::vector<ThresholdAlert> alerts(const std::vector<ThresholdRule>& rules, const Readings& readings, Date now);

    // Forgets every rule.
    void clear() { states_.clear(); }
    const std::map<UUID, RuleState>& states() const { return states_; }

private:
    std::map<UUID, RuleState> states_;
};

}  // namespace corvane
