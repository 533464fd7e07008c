#pragma once

#include <vector>

#include "CorvaneUI/Desktop/ScreenColorSampler.h"

namespace corvane {

// A picker the test answers: sample() only records the request; answer() then
// reports a colour (or none, a cancel) as the desktop would, whenever the test
// says — also after whatever asked has closed.
class ScreenColorSamplerFake final : public ScreenColorSampler {
public:
    const Observable<std::optional<std::string>>& unavailableReason() const override { return reason_; }
    void sample(Completion done) override;

    void setUnavailable(std::optional<std::string> reason) { reason_.set(std::move(reason)); }
    // Answers the pick in progress; false when there is none.
    bool answer(std::optional<ThemeColor> color);
    bool isSampling() const { return static_cast<bool>(pending_); }
    int requests() const { return requests_; }

private:
    Observable<std::optional<std::string>> reason_;
    Completion pending_;
    int requests_ = 0;
};

}  // namespace corvane
