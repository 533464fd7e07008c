#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "CorvaneKit/Model/MetricSource.h"

namespace corvane::testing {

// What a scripted source saw, shared with the test after the slot took ownership.
template <typename Output>
struct SourceLog {
    int starts = 0;
    int stops = 0;
    std::vector<SampleContext> contexts;
    std::deque<MetricState<Output>> script;  // readings to return, in order
    // Returned when the script is exhausted.
    MetricState<Output> fallback = MetricState<Output>::pending();
    // When set, answers every reading in place of the script and the fallback.
    std::function<MetricState<Output>(const SampleContext&)> answer;
};

// A source whose readings are scripted by the test.
template <typename Output>
class ScriptedSource final : public MetricSource<Output> {
public:
    ScriptedSource(CollectorID id, double preferredInterval, std::shared_ptr<SourceLog<Output>> log)
        : id_(id), interval_(preferredInterval), log_(std::move(log)) {}

    CollectorID identifier() const override { return id_; }
    double preferredInterval() const override { return interval_; }
    void start() override { ++log_->starts; }
    void stop() override { ++log_->stops; }
    MetricState<Output> collect(const SampleContext& context) override {
        log_->contexts.push_back(context);
        if (log_->answer) return log_->answer(context);
        if (log_->script.empty()) return log_->fallback;
        auto next = std::move(log_->script.front());
        log_->script.pop_front();
        return next;
    }

private:
    CollectorID id_;
    double interval_;
    std::shared_ptr<SourceLog<Output>> log_;
};

}  // namespace corvane::testing
