// The wording beside the settings controls, as tables: each function's rounding
// or truncation at the edges where the wording changes.
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "CorvaneUI/SettingsWindow/SettingsLabels.h"

namespace corvane {
namespace {

// One table row: the value passed to a wording function and the exact string it must return.
struct Case {
    double input;
    std::string expected;
};

// Runs every row, even after one fails, since EXPECT_EQ does not stop the loop, and tags each
// mismatch with the function's name and input so the failing row can be found.
void expectAll(const char* name, std::string (*wording)(double), std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(wording(c.input), c.expected) << name << "(" << c.input << ")";
}

// Zero and below read "Immediately", but 0.5 truncates to "0 seconds". Each unit truncates, so
// 59.9 gives "59 seconds" and 119.9 gives "1 minute". The unit changes exactly at 60 and 3600, and
// hours never roll into days: 86400 gives "24 hours".
TEST(SettingsLabels, DurationTruncatesWithinEachUnitAndSwitchesUnitAtTheBoundary) {
    expectAll("duration", SettingsLabels::duration,
              {
                  {-5, "Immediately"},
                  {0, "Immediately"},
                  {0.5, "0 seconds"},
                  {1, "1 second"},
                  {1.9, "1 second"},
                  {10, "10 seconds"},
                  {59.9, "59 seconds"},
                  {60, "1 minute"},
                  {119.9, "1 minute"},
                  {120, "2 minutes"},
                  {900, "15 minutes"},
                  {3599, "59 minutes"},
                  {3599.9, "59 minutes"},
                  {3600, "1 hour"},
                  {7199, "1 hour"},
                  {7200, "2 hours"},
                  {86400, "24 hours"},
              });
}

// Halves round away from zero in both directions: 219.5 gives 220, and -0.5 gives -1.
TEST(SettingsLabels, PixelsRoundHalfAwayFromZero) {
    expectAll("pixels", SettingsLabels::pixels,
              {
                  {219.5, "220 px"},
                  {220.49, "220 px"},
                  {160, "160 px"},
                  {0.4, "0 px"},
                  {-0.5, "-1 px"},
              });
}

// The singular follows the rounded number: 1.2 rounds to 1, so "1 pixel", while 0 stays plural.
TEST(SettingsLabels, SpokenPixelsSayTheUnitInWords) {
    expectAll("spokenPixels", SettingsLabels::spokenPixels,
              {
                  {219.5, "220 pixels"},
                  {480, "480 pixels"},
                  {1.2, "1 pixel"},
                  {0.4, "0 pixels"},
              });
}

// The input is a fraction, scaled by 100 and then rounded: 0.005 becomes 0.5 and rounds up to 1%.
TEST(SettingsLabels, PercentIsAWholePercentageWithoutSpace) {
    expectAll("percent", SettingsLabels::percent,
              {
                  {0.05, "5%"},
                  {0.55, "55%"},
                  {0.005, "1%"},  // half a percent rounds up
                  {0.004, "0%"},
                  {0.9, "90%"},
                  {1, "100%"},
              });
}

// 0.874 and 0.875 pin the rounding edge: 87.4 gives 87 and 87.5 gives 88.
TEST(SettingsLabels, SpokenPercentSaysTheSameWholePercentageInWords) {
    expectAll("spokenPercent", SettingsLabels::spokenPercent,
              {
                  {0.15, "15 percent"},
                  {0.55, "55 percent"},
                  {0.874, "87 percent"},
                  {0.875, "88 percent"},
                  {0.9, "90 percent"},
                  {1, "100 percent"},
                  {0.01, "1 percent"},
              });
}

// Below one second the milliseconds truncate, so 0.9999 gives "999 ms" rather than "1000 ms".
TEST(SettingsLabels, IntervalIsMillisecondsBelowASecondAndWholeSecondsFromOne) {
    expectAll("interval", SettingsLabels::interval,
              {
                  {0.5, "500 ms"},
                  {0.25, "250 ms"},
                  {0.9999, "999 ms"},
                  {1, "1 second"},
                  {2, "2 seconds"},
                  {30, "30 seconds"},
              });
}

// Intervals never switch to minutes (1500 stays in seconds), and durations never switch to days
// (360000 gives 100 hours).
TEST(SettingsLabels, LargeValuesKeepEveryDigitWithoutGrouping) {
    // No thousands separator, whatever the locale.
    EXPECT_EQ(SettingsLabels::pixels(12345), "12345 px");
    EXPECT_EQ(SettingsLabels::interval(1500), "1500 seconds");
    EXPECT_EQ(SettingsLabels::duration(360000), "100 hours");
}

}  // namespace
}  // namespace corvane
