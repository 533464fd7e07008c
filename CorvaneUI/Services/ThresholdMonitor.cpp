#include "CorvaneUI/Services/ThresholdMonitor.h"

#include <utility>

#include "CorvaneUI/Services/MetricAvailability.h"
#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

ThresholdMonitor::ThresholdMonitor(MetricsEngine& engine, SettingsStore& settings, NotificationAuthority& authority,
                                   MainQueue& mainQueue)
    : engine_(engine), settings_(settings), authority_(authority), mainQueue_(mainQueue) {}

ThresholdMonitor::~ThresholdMonitor() {
    lifetime_.reset();
    loop_.reset();
}

std::string ThresholdMonitor::identifier(const UUID& ruleID) { return "threshold." + ruleID.uuidString(); }

void ThresholdMonitor::start() {
    if (loop_) return;
    const uint64_t generation = nextGeneration_++;
    loop_ = Loop{generation};
    // The loop starts like a task: on a turn of its own, never inside start().
    mainQueue_.post([weak = std::weak_ptr<ThresholdMonitor*>(lifetime_), generation] {
        if (auto self = weak.lock()) (*self)->beginPass(generation);
    });
}

void ThresholdMonitor::stop() {
    loop_.reset();
    evaluator_.clear();
    authority_.reset();
}

// One pass: a new change stream for what the current switch makes worth watching
// (the settings always, the engine's snapshot only while notifications are on),
// one evaluation at once, then the wait.
void ThresholdMonitor::beginPass(uint64_t generation) {
    if (!loop_ || loop_->generation != generation) return;
    loop_->notedEnabled = settings_.settings().notifications.isEnabled;
    loop_->changes.emplace(mainQueue_, [this](ChangeTracker& tracker) {
        tracker.read(settings_.observableRevision());
        const Settings& current = tracker.read(settings_.observableSettings());
        if (current.notifications.isEnabled) tracker.read(engine_.observableSnapshot());
    });
    evaluate();
    wait(generation);
}

void ThresholdMonitor::wait(uint64_t generation) {
    if (!loop_ || loop_->generation != generation || !loop_->changes) return;
    // The stream outlives no monitor: the parked wake holds the monitor weakly.
    loop_->changes->next([weak = std::weak_ptr<ThresholdMonitor*>(lifetime_), generation] {
        if (auto self = weak.lock()) (*self)->wake(generation);
    });
}

void ThresholdMonitor::wake(uint64_t generation) {
    // stop() (and a later start()) cancels this loop.
    if (!loop_ || loop_->generation != generation) return;
    evaluate();
    if (!loop_ || loop_->generation != generation) return;
    if (settings_.settings().notifications.isEnabled != loop_->notedEnabled) {
        // The stream was made for the old switch: a new one, and one evaluation more.
        mainQueue_.post([weak = std::weak_ptr<ThresholdMonitor*>(lifetime_), generation] {
            if (auto self = weak.lock()) (*self)->beginPass(generation);
        });
    } else {
        wait(generation);
    }
}

void ThresholdMonitor::evaluate() {
    ++evaluationCount_;
    // A copy: posting hands control to the notification centre.
    const NotificationSettings notifications = settings_.settings().notifications;
    if (!notifications.isEnabled) {
        evaluator_.clear();
        return;
    }
    if (!authority_.request(permissionReason)) return;

    const SystemSnapshot& snapshot = engine_.snapshot();
    const MetricAvailability availability{snapshot};
    std::vector<ThresholdRule> kept;
    for (const auto& rule : notifications.enabledRules()) {
        // Only a source that cannot report here drops its rules; a failed, denied
        // or pending one keeps them (they find no reading and are not in breach).
        if (!availability.note(rule.metric)) kept.push_back(rule);
    }
    const auto alerts = evaluator_.alerts(kept, ThresholdEvaluator::readings(snapshot), WallClock::now());
    for (const auto& alert : alerts) deliver(alert);
}

void ThresholdMonitor::deliver(const ThresholdAlert& alert) {
    authority_.post(identifier(alert.ruleID), std::string(alert.title()), alert.body());
    WindowLog::log([&] {
        return "notification posted metric=" + std::string(rawValue(alert.metric)) +
               " value=" + WindowLog::number(alert.value) + " threshold=" + WindowLog::number(alert.threshold);
    });
}

}  // namespace corvane
