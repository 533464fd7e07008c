#pragma once

namespace corvane {

// Whether the user put the machine into its low-power mode. Machines without
// such a mode answer false.
class LowPowerMode {
public:
    virtual ~LowPowerMode() = default;
    virtual bool isEnabled() const = 0;
};

}  // namespace corvane
