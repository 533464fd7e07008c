#pragma once

#include "CorvaneKit/Platform/ThermalPressureSource.h"

namespace corvane {

class FakeThermalPressureSource final : public ThermalPressureSource {
public:
    int64_t state = 0;
    int64_t thermalState() const override { return state; }
};

}  // namespace corvane
