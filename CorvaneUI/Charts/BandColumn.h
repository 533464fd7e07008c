#pragma once

#include <optional>
#include <string>

namespace corvane {

// One column of a band plot: the lowest, mean and highest value of the samples or
// minutes it covers, and, for the 24-hour history, the name noted at its peak.
struct BandColumn {
    double low = 0;
    double mean = 0;
    double high = 0;
    std::optional<std::string> note;

    bool operator==(const BandColumn&) const = default;
};

}  // namespace corvane
