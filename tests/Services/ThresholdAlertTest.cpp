/*
 * Tests the text of threshold alerts: a title and body for each metric, plus the two formatters
 * behind the bodies, whole-number text with a unit and the named thermal level. Numbers round half
 * away from zero. Non-finite values print as ∞, -∞ or —, and values too large or outside the named
 * levels fall back to plain number text.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "CorvaneUI/Services/ThresholdAlert.h"
#include "tests/Support/FloatValues.h"

namespace corvane {
namespace {

using testing::kInf;
using testing::kNaN;

// Both the value and the threshold are rounded in the body, so 9.6 against 10 reads "10 GB … below
// your 10 GB" and 19.5% battery reads as 20%. The battery-full body leaves out the threshold, and
// thermal pressure names levels for both numbers.
TEST(ThresholdAlertTest, TitlesAndBodiesByMetric) {
    struct Case {
        ThresholdMetric metric;
        double value;
        double threshold;
        const char* title;
        const char* body;
    };
    const Case cases[] = {
        {ThresholdMetric::cpuUsage, 93.4, 90, "CPU usage is high", "CPU is at 93%, above your 90% threshold."},
        {ThresholdMetric::memoryPressure, 85.5, 80, "Memory pressure is high",
         "Memory pressure is at 86%, above your 80% threshold."},
        {ThresholdMetric::diskFree, 8.2, 10, "Startup disk is running out of space",
         "8 GB free on the startup disk, below your 10 GB threshold."},
        {ThresholdMetric::diskFree, 9.6, 10, "Startup disk is running out of space",
         "10 GB free on the startup disk, below your 10 GB threshold."},
        {ThresholdMetric::batteryLow, 19.5, 20, "Battery is low", "Battery is at 20%, below your 20% threshold."},
        {ThresholdMetric::batteryFull, 100, 100, "Battery is charged", "Battery is at 100%. You can unplug."},
        {ThresholdMetric::cpuTemperature, 96.2, 95, "CPU is running hot", "CPU is at 96°, above your 95° threshold."},
        {ThresholdMetric::thermalPressure, 3, 2, "This computer is under thermal pressure",
         "Thermal pressure is critical, at or past your serious threshold."},
        // A threshold from a hand-edited file: the body is still built, and reads.
        {ThresholdMetric::diskFree, 8.2, 1e300, "Startup disk is running out of space",
         "8 GB free on the startup disk, below your 1e+300 GB threshold."},
        {ThresholdMetric::diskFree, 8.2, kInf, "Startup disk is running out of space",
         "8 GB free on the startup disk, below your ∞ GB threshold."},
        {ThresholdMetric::cpuUsage, kNaN, -kInf, "CPU usage is high",
         "CPU is at —%, above your -∞% threshold."},
        {ThresholdMetric::thermalPressure, 0, -1e30, "This computer is under thermal pressure",
         "Thermal pressure is nominal, at or past your -1e+30 threshold."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Each alert gets a random id, since only the metric, value and threshold shape the text.
        const ThresholdAlert alert{UUID::random(), c.metric, c.value, c.threshold};
        EXPECT_EQ(alert.title(), c.title);
        EXPECT_EQ(alert.body(), c.body);
    }
}

// Rounding is half away from zero (0.5 → 1, -0.5 → -1, -2.5 → -3). A value that rounds to zero,
// such as -0.4, prints without a minus sign. Values up to 2^63 print as whole digits, while 1e20
// switches to exponent form.
TEST(ThresholdAlertTest, WholeNumberText) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.5, "1"},
        {93.5, "94"},
        {93.49, "93"},
        {-0.4, "0"},  // rounds to zero: no minus sign
        {-0.5, "-1"},
        {-2.5, "-3"},
        {0, "0"},
        {-9223372036854775808.0, "-9223372036854775808"},  // the smallest 64-bit integer still fits
        {9223372036854775808.0, "9223372036854775808"},  // 2^63 does not fit, but reads back
        {1e20, "1e+20"},
        {kInf, "∞"},
        {-kInf, "-∞"},
        {kNaN, "—"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The unit is appended to every form, the ∞ and — symbols included.
        EXPECT_EQ(ThresholdAlert::wholeNumberText(c.value, " GB"), std::string(c.expected) + " GB");
    }
}

// A value's fraction is dropped toward zero to pick the name, so 2.9 is serious, 3.99 critical and
// -0.5 nominal. Whole parts outside 0 to 3, such as 4 and -1, print as numbers.
TEST(ThresholdAlertTest, LevelText) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "nominal"}, {1, "fair"},   {2, "serious"},   {3, "critical"}, {2.9, "serious"}, {-0.5, "nominal"},
        {3.99, "critical"}, {4, "4"}, {-1, "-1"},       {kNaN, "—"},      {1e30, "1e+30"},  {kInf, "∞"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ThresholdAlert::levelText(c.value), c.expected);
    }
}

}  // namespace
}  // namespace corvane
