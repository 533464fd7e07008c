/*
 * Chooses the vertical range of a chart. The series overload collects the largest maximum, the
 * first domain and the largest natural bound, then hands them to the numeric overload. That
 * overload prefers a domain, then a natural bound, then a bound derived from the peak. The
 * constructor keeps the upper bound at least minimumSpan above the lower bound, so position never
 * divides by zero.
 */
#include "CorvaneUI/Charts/ChartScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "CorvaneUI/Charts/ChartSeries.h"

namespace corvane {

namespace {

// A bound that rounded beyond the double range stays at its largest finite value,
// so a peak near the top of the range still gets a usable scale.
double finiteCeiling(double value) {
    return std::isfinite(value) ? value : std::numeric_limits<double>::max();
}

}  // namespace

ChartScale::ChartScale(double lowerBound_, double upperBound_, bool isDerived_, bool isExplicit_, double peak_)
    : lowerBound(lowerBound_),
      upperBound(std::max(upperBound_, lowerBound_ + minimumSpan)),
      isDerived(isDerived_),
      isExplicit(isExplicit_),
      peak(peak_) {}

double ChartScale::position(double value) const {
    const double t = (value - lowerBound) / (upperBound - lowerBound);
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(t > 0)) return 0;  // also not a number
    if (t > 1) return 1;
    return t;
}

ChartScale ChartScale::resolve(double peak, std::optional<ClosedRange> domain, std::optional<double> naturalUpperBound,
                               bool adaptive) {
    if (domain) {
        const double lower = domain->lowerBound;
        return ChartScale(lower, std::max(domain->upperBound, lower + minimumSpan), false, true, peak);
    }
    if (naturalUpperBound) return ChartScale(0, std::max(*naturalUpperBound, minimumSpan), false, false, peak);
    // With no positive peak there is nothing to scale to, so the scale falls back to 0...1 and
    // records a peak of 0.
    if (peak <= 0) return ChartScale(0, 1, true, false, 0);
    double upper = 1;
    if (!std::isfinite(peak)) {
        upper = 1;
    } else if (adaptive) {
        upper = niceCeiling(peak);
    } else {
        // Without adaptive scaling the bound rounds up to a power of ten: a peak of 340 gives
        // ceil(log10 340) = 3, so the bound is 1000.
        upper = finiteCeiling(std::pow(10.0, std::ceil(std::log10(peak))));
    }
    return ChartScale(0, std::max(upper, minimumSpan), true, false, peak);
}

ChartScale ChartScale::resolve(const std::vector<ChartSeries>& series, bool adaptive) {
    double peak = 0;
    std::optional<ClosedRange> domain;
    std::optional<double> natural;
    for (const ChartSeries& s : series) {
        // The peak starts at 0, so negative maxima never lower it.
        if (s.stats.maximum > peak) peak = s.stats.maximum;
        if (!domain && s.domain) domain = s.domain;
        if (const auto bound = s.naturalUpperBound()) natural = natural ? std::max(*natural, *bound) : *bound;
    }
    return resolve(peak, domain, natural, adaptive);
}

double ChartScale::niceCeiling(double value) {
    if (!(value > 0) || !std::isfinite(value)) return 1;
    // For 340 the decade is 100 and m is 3.4, so the first step at or above it is 5 and the result
    // is 500.
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    const double m = value / decade;
    for (const double step : std::array{1.0, 2.0, 2.5, 5.0, 10.0})
        if (m <= step) return finiteCeiling(decade * step);
    return finiteCeiling(decade * 10);
}

}  // namespace corvane
