#pragma once

#include <vector>

#include "CorvaneKit/Platform/SystemLoad.h"

namespace corvane {

// Scripted load averages: as many values as `averages` holds are written
// (limited to the caller's count); an empty list fails with -1.
class FakeSystemLoad final : public SystemLoad {
public:
    std::vector<double> averages{0.5, 0.25, 0.125};

    int loadAverage(double* out, int count) override {
        if (averages.empty()) return -1;
        int filled = 0;
        for (; filled < count && filled < static_cast<int>(averages.size()); ++filled) out[filled] = averages[static_cast<size_t>(filled)];
        return filled;
    }
};

}  // namespace corvane
