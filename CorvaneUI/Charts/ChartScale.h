#pragma once

#include <optional>
#include <vector>

#include "CorvaneUI/Charts/ClosedRange.h"

namespace corvane {

struct ChartSeries;

// The vertical value range of a chart.
struct ChartScale {
    // The smallest positive normal double: the least room between the two bounds.
    static constexpr double minimumSpan = 2.2250738585072014e-308;

    double lowerBound = 0;
    double upperBound = 1;  // never below lowerBound + minimumSpan
    bool isDerived = false;  // computed from the data's peak
    bool isExplicit = false;  // a series' fixed domain
    double peak = 0;  // largest sample over all series

    ChartScale() = default;
    ChartScale(double lowerBound, double upperBound, bool isDerived, bool isExplicit, double peak);

    double span() const { return upperBound - lowerBound; }

    // Where a value stands between the bounds, 0 at the lower and 1 at the upper:
    // (v - lower) / span clamped to 0...1. Anything the division cannot place (a
    // span of 0 at the lower bound itself, bounds that are not finite) gives 0, so
    // the result is always a finite number.
    double position(double value) const;

    // The scale of a list of series: the first series' domain, else the largest
    // natural upper bound, else derived from the largest maximum.
    static ChartScale resolve(const std::vector<ChartSeries>& series, bool adaptive);
    static ChartScale resolve(double peak, std::optional<ClosedRange> domain, std::optional<double> naturalUpperBound,
                              bool adaptive);
    // The smallest of 1, 2, 2.5, 5 and 10 times a power of ten at or above the value;
    // 1 for a value that is not positive or not finite.
    static double niceCeiling(double value);

    bool operator==(const ChartScale&) const = default;
};

}  // namespace corvane
