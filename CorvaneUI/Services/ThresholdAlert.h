#pragma once

#include <string>
#include <string_view>

#include "CorvaneKit/Settings/NotificationSettings.h"
#include "CorvaneKit/Settings/UUID.h"

namespace corvane {

// One decision to notify: the rule that fired, the reading that fired it and the
// rule's threshold, both in the metric's unit.
struct ThresholdAlert {
    UUID ruleID;
    ThresholdMetric metric = ThresholdMetric::cpuUsage;
    double value = 0;
    double threshold = 0;

    // The notification title, fixed by the metric.
    static std::string_view title(ThresholdMetric metric);
    std::string_view title() const { return title(metric); }
    // The notification body: plain text with both numbers.
    std::string body() const;

    // A value rounded to the nearest whole number (halves away from zero), then
    // `unit`: "93%", "8 GB", "95°". Values beyond the 64-bit integer range are
    // written in the shortest text that reads back ("1e+20", or every digit when that is shorter), the infinities as
    // "∞" and "-∞", and a value that is not a number as "—".
    static std::string wholeNumberText(double value, std::string_view unit);
    // A thermal-pressure level: truncated toward zero; 0...3 give "nominal",
    // "fair", "serious", "critical", other whole numbers their decimal text, and
    // values that are no 64-bit integer are written as wholeNumberText does.
    static std::string levelText(double value);

    bool operator==(const ThresholdAlert&) const = default;
};

}  // namespace corvane
