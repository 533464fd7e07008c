#pragma once

#include "CorvaneKit/Platform/ThermalPressureSource.h"

namespace corvane {

class FakeThermalPressureSource final : public ThermalPressureSource {
public:
    std::optional<int64_t> state = 0;  // none: no source on this machine
    std::optional<int64_t> thermalState() const override { return state; }
};

}  // namespace corvane
