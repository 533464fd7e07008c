#pragma once

namespace corvane {

// A closed range of values, both ends included, as a chart's fixed domain.
struct ClosedRange {
    double lowerBound = 0;
    double upperBound = 0;

    bool operator==(const ClosedRange&) const = default;
};

}  // namespace corvane
