#pragma once

namespace corvane {

// The system load averages over 1, 5 and 15 minutes (what getloadavg answers).
class SystemLoad {
public:
    virtual ~SystemLoad() = default;

    // Writes up to `count` averages (over 1, 5 and 15 minutes, in that order) into
    // `averages` and returns how many it wrote, or -1 when none can be read.
    virtual int loadAverage(double* averages, int count) = 0;
};

}  // namespace corvane
