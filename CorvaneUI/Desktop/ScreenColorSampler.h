#pragma once

#include <functional>
#include <optional>
#include <string>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Settings/ThemeSettings.h"

namespace corvane {

// The desktop's screen colour picker: the user picks any pixel on screen and the
// colour comes back, some time later. A desktop without one is a normal case: the
// sampler then says why it is unavailable, and the control that would use it is
// disabled with that reason. Main thread only.
class ScreenColorSampler {
public:
    // Called once, on the main thread: the picked colour as sRGB, or none when the
    // user cancelled or the picker failed. Never called once the sampler is gone.
    using Completion = std::function<void(std::optional<ThemeColor> color)>;

    virtual ~ScreenColorSampler() = default;

    // Why picking is not offered now, as a sentence for a tooltip; none while it
    // is. Changes (the desktop answered, or stopped answering) are observable.
    virtual const Observable<std::optional<std::string>>& unavailableReason() const = 0;

    // Shows the picker. A pick still in progress is answered as cancelled first.
    virtual void sample(Completion done) = 0;
};

}  // namespace corvane
