#pragma once

#include "CorvaneKit/Platform/HardwarePorts.h"

namespace corvane {

// A port list a test sets; counts the scans.
class FakeHardwarePorts final : public HardwarePorts {
public:
    std::optional<std::vector<HardwarePortEntry>> ports = std::vector<HardwarePortEntry>{};
    int scans = 0;

    std::optional<std::vector<HardwarePortEntry>> copyAll() override {
        ++scans;
        return ports;
    }
};

}  // namespace corvane
