#pragma once

#include "CorvaneKit/Model/SamplingActivity.h"

namespace corvane {

// What a source is told each time it is asked for a reading.
struct SampleContext {
    double elapsed = 0.0;             // seconds since the slot's previous sample; 0 when none
    bool isFirstSample = true;        // the slot has no previous sample time
    SamplingActivity activity = SamplingActivity::menuBar;
    bool didWakeFromSleep = false;    // first pass after a wake or a resume

    bool operator==(const SampleContext&) const = default;
};

}  // namespace corvane
