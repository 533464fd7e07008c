#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Sampling/CollectorServices.h"
#include "CorvaneKit/Settings/MetricFormatter.h"

// The engine of the probe command: samples the chosen collectors itself, on the
// calling thread, a given number of times with a pause between passes, times each
// collection and returns one text report. No sampling queue, timer or history.
namespace corvane::MetricProbe {

inline constexpr double minimumInterval = 0.05;
// The longest pause between two passes. An interval such as "inf" or "1e300" would
// otherwise block the probe for ever or overflow the sleep's duration type.
inline constexpr double maximumInterval = 3600.0;

// The rule under the header and above the end of the report: 68 × "─".
std::string_view rule();

struct Options {
    CollectorSet collectors;
    int64_t repeatCount = 1;
    double interval = 1.0;  // seconds between two passes
    bool verbose = false;   // report every pass, not only the last

    // The one place that enforces the limits: at least one pass; an interval of at
    // least minimumInterval (a NaN takes it) and at most maximumInterval. The
    // fields may be set afterwards without any check.
    Options(CollectorSet collectors, int64_t repeatCount, double interval, bool verbose);

    bool operator==(const Options&) const = default;
};

// What a run depends on besides its options.
struct Environment {
    // Builds the nine sources afresh for each run; the probe starts only the chosen
    // ones and stops all nine at the end.
    SamplingSourceFactory makeSources;
    // The separators of the formatter's sizes and rates.
    NumberLocale locale;
    // Blocks the calling thread for the given seconds (never more than maximumInterval).
    std::function<void(double seconds)> sleep;

    // The system collectors, the user's numeric locale and a plain thread sleep.
    static Environment system();
};

// Performs the whole probe and returns the report. Never fails: a collector's
// failure becomes its report line.
std::string run(const Options& options, const Environment& environment);
std::string run(const Options& options);

}  // namespace corvane::MetricProbe
