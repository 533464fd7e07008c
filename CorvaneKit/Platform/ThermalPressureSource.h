#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

// The operating system's thermal state as a raw integer: 0 nominal, 1 fair,
// 2 serious, 3 critical. Readers treat any other value as nominal. None when
// nothing on this machine measures it: a pressure nobody measured is unknown,
// not nominal.
class ThermalPressureSource {
public:
    virtual ~ThermalPressureSource() = default;
    virtual std::optional<int64_t> thermalState() const = 0;
};

}  // namespace corvane
