#pragma once

#include <cstdint>

namespace corvane {

// The operating system's thermal state as a raw integer: 0 nominal, 1 fair,
// 2 serious, 3 critical. Readers treat any other value as nominal.
class ThermalPressureSource {
public:
    virtual ~ThermalPressureSource() = default;
    virtual int64_t thermalState() const = 0;
};

}  // namespace corvane
