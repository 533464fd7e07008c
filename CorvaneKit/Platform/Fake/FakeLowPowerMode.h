/*
 * Answers isEnabled with whatever a test stores in enabled, false by default.
 */
#pragma once

#include "CorvaneKit/Platform/LowPowerMode.h"

namespace corvane {

class FakeLowPowerMode final : public LowPowerMode {
public:
    bool enabled = false;
    bool isEnabled() const override { return enabled; }
};

}  // namespace corvane
