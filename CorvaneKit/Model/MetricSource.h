#pragma once

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Model/SampleContext.h"

namespace corvane {

// A source of one snapshot family. Long-lived and owned by its slot; in the
// application every call arrives on the sampling queue. `collect` never throws:
// every failure comes back as a MetricFailure with a text for the user.
template <typename OutputT>
class MetricSource {
public:
    using Output = OutputT;

    virtual ~MetricSource() = default;
    virtual CollectorID identifier() const = 0;
    // The shortest interval, in seconds, at which the source is worth reading.
    virtual double preferredInterval() const = 0;
    virtual void start() {}
    virtual void stop() {}
    virtual MetricState<Output> collect(const SampleContext& context) = 0;
};

}  // namespace corvane
