#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "CorvaneKit/Model/MetricSource.h"
#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Model/SampleContext.h"

namespace corvane {

// Seconds to wait after the n-th failed or denied reading in a row: 2^n while n
// is below 6, then 60.
double backOffDelay(int64_t consecutiveFailures);

// Drives one source: starts it on first use, spaces readings by its interval
// stretched for activity and thermal pressure, backs off after failures, retires
// it when it says it is unsupported, and keeps its last reading. Confined to the
// sampling queue.
template <typename Output>
class SourceSlot {
public:
    using Source = MetricSource<Output>;

    // The least time between two readings of a source, forced or not. A reading
    // taken closer to the previous one measures next to nothing (no processor
    // ticks accrued, no usable interval for a rate) and would replace a good
    // reading with a failure, so a forced reading due sooner is owed until then.
    static constexpr double minimumSpacing = 0.25;

    explicit SourceSlot(std::unique_ptr<Source> source) : source_(std::move(source)) {}
    SourceSlot(const SourceSlot&) = delete;
    SourceSlot& operator=(const SourceSlot&) = delete;

    // Returns true when `state` changed.
    bool tick(Instant now, SamplingActivity activity, bool isEnabled, double baseInterval,
              bool didWakeFromSleep, bool force, double thermalCadenceMultiplier) {
        if (!isEnabled) {
            if (isStarted_) suspend();
            return false;
        }
        if (isRetired_) return false;
        if (activity == SamplingActivity::suspended) return false;
        if (!isStarted_) {
            source_->start();
            isStarted_ = true;
        }
        // A forced reading that had to wait is still forced when it is taken.
        const bool forced = force || owesReading_;
        if (!forced && retryNotBefore_ && now < *retryNotBefore_) return false;

        double elapsed = 0.0;
        if (lastSampled_) {
            elapsed = Monotonic::seconds(*lastSampled_);
            if (forced) {
                if (elapsed < minimumSpacing) {
                    owesReading_ = true;
                    return false;
                }
            } else {
                const double interval = std::max(baseInterval, source_->preferredInterval());
                const double threshold =
                    cadenceMultiplier(activity) * interval * thermalCadenceMultiplier * 0.9;
                if (!(elapsed >= threshold)) return false;
            }
        }

        const SampleContext context{elapsed, !lastSampled_.has_value(), activity, didWakeFromSleep};
        MetricState<Output> reading = source_->collect(context);
        lastSampled_ = now;
        owesReading_ = false;

        if (reading.isAvailable()) {
            consecutiveFailures_ = 0;
            retryNotBefore_.reset();
        } else {
            switch (reading.failure()->kind()) {
            case MetricFailure::Kind::failed:
            case MetricFailure::Kind::denied:
                ++consecutiveFailures_;
                retryNotBefore_ = now + durationFromSeconds(backOffDelay(consecutiveFailures_));
                break;
            case MetricFailure::Kind::pending:
                retryNotBefore_.reset();
                break;
            case MetricFailure::Kind::unsupported:
                isRetired_ = true;
                source_->stop();
                isStarted_ = false;
                break;
            }
        }

        const bool changed = !(reading == state_);
        state_ = std::move(reading);
        return changed;
    }

    // Stops a started source and forgets its timing; the last reading stays.
    void suspend() {
        if (!isStarted_) return;
        source_->stop();
        isStarted_ = false;
        lastSampled_.reset();
        retryNotBefore_.reset();
        consecutiveFailures_ = 0;
        owesReading_ = false;
    }

    void shutdown() {
        suspend();
        state_ = MetricState<Output>::pending();
    }

    // Forgets timing without stopping the source, so the next due check reads it
    // at once as a first sample (on wake and on resume).
    void resetTiming() {
        lastSampled_.reset();
        retryNotBefore_.reset();
        consecutiveFailures_ = 0;
        owesReading_ = false;
    }

    // Makes the slot due at once (the peak witness); nothing else changes.
    void clearLastSampled() { lastSampled_.reset(); }

    bool sampled(Instant at) const { return lastSampled_ && *lastSampled_ == at; }

    // When the forced reading this slot put off can be taken; none when it owes none.
    std::optional<Instant> owedReadingDue() const {
        if (!owesReading_ || !lastSampled_) return std::nullopt;
        return *lastSampled_ + durationFromSeconds(minimumSpacing);
    }

    const MetricState<Output>& state() const { return state_; }
    Source& source() { return *source_; }
    const Source& source() const { return *source_; }
    std::optional<Instant> lastSampled() const { return lastSampled_; }
    bool isStarted() const { return isStarted_; }
    bool isRetired() const { return isRetired_; }
    int64_t consecutiveFailures() const { return consecutiveFailures_; }
    std::optional<Instant> retryNotBefore() const { return retryNotBefore_; }

private:
    std::unique_ptr<Source> source_;
    MetricState<Output> state_ = MetricState<Output>::pending();
    std::optional<Instant> lastSampled_;
    bool isStarted_ = false;
    bool isRetired_ = false;
    int64_t consecutiveFailures_ = 0;
    std::optional<Instant> retryNotBefore_;
    bool owesReading_ = false;  // a forced reading came too soon after the last one
};

}  // namespace corvane
