#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Dispatch/ObservedChanges.h"
#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Services/NotificationAuthority.h"
#include "CorvaneUI/Services/ThresholdEvaluator.h"

namespace corvane {

// Turns the user's threshold rules into notifications. It watches the settings
// and, while notifications are on, every snapshot the engine publishes; on each
// change it asks the authority for permission, judges the enabled rules whose
// source can report here and posts one notification per alert. No timer of its
// own: it runs as often as the settings change or a snapshot arrives. Main thread
// only.
class ThresholdMonitor {
public:
    static constexpr const char* permissionReason = "threshold alerts";

    // All four must outlive the monitor. Nothing starts.
    ThresholdMonitor(MetricsEngine& engine, SettingsStore& settings, NotificationAuthority& authority,
                     MainQueue& mainQueue);
    ~ThresholdMonitor();
    ThresholdMonitor(const ThresholdMonitor&) = delete;
    ThresholdMonitor& operator=(const ThresholdMonitor&) = delete;

    // Begins watching on a main-queue turn of its own; does nothing while running.
    void start();
    // Ends watching, forgets every rule's memory and resets the shared authority.
    void stop();
    // Watching, or the authority has a request in flight or its click relay installed.
    bool isRunning() const { return loop_.has_value() || authority_.isRunning(); }

    // The rules' memory and the number of passes run so far, for tests and diagnostics.
    const ThresholdEvaluator& evaluator() const { return evaluator_; }
    uint64_t evaluationCount() const { return evaluationCount_; }

    // The notification identifier of a rule: "threshold." + its upper-case UUID text.
    static std::string identifier(const UUID& ruleID);

private:
    struct Loop {
        uint64_t generation = 0;
        bool notedEnabled = false;
        std::optional<ObservedChanges> changes;
    };

    void beginPass(uint64_t generation);
    void wait(uint64_t generation);
    void wake(uint64_t generation);
    void evaluate();
    void deliver(const ThresholdAlert& alert);

    MetricsEngine& engine_;
    SettingsStore& settings_;
    NotificationAuthority& authority_;
    MainQueue& mainQueue_;
    std::optional<Loop> loop_;
    uint64_t nextGeneration_ = 1;
    ThresholdEvaluator evaluator_;
    uint64_t evaluationCount_ = 0;
    std::shared_ptr<ThresholdMonitor*> lifetime_ = std::make_shared<ThresholdMonitor*>(this);
};

}  // namespace corvane
