/*
 * Tests ProbeText's text helpers. fitted cuts or pads to a count of characters, with a combining
 * accent joined to its letter. leftAligned and rightAligned count bytes, as printf field widths
 * do. fixedPoint follows C printf rounding, except that it drops the minus sign of a negative
 * zero. shortestDecimal always shows a fraction or an exponent. utcDateText prints a UTC time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CorvaneKit/Probe/ProbeText.h"

namespace corvane {
namespace {

TEST(ProbeTextTest, FittedCutsOrPadsToCharactersNotBytes) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* expected;
    };
    // "Données" is seven characters in eight bytes, so width 8 adds one space and width 7 keeps
    // the whole word.
    const Case cases[] = {
        {"en0", 10, "en0       "},
        {"bridge100xyz", 10, "bridge100x"},
        {"", 3, "   "},
        {"exactly10!", 10, "exactly10!"},
        // Two-byte and three-byte characters count once each.
        {"Données", 8, "Données "},
        {"Données externes", 7, "Données"},
        {"…—°C", 3, "…—°"},
        // A decomposed accent stays with its letter and takes no column of its own.
        {"Donne\u0301es", 8, "Donne\u0301es "},
        {"abcde\u0301f", 5, "abcde\u0301"},
    };
    // Each case is traced by its input text so that a failure names it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProbeText::fitted(c.text, c.width), c.expected);
    }
}

TEST(ProbeTextTest, FixedPointFollowsCPrintf) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // Halves that are exact in binary round to even, as printf does: 0.125 gives 0.12, 2.5 gives
    // 2, and 99.5 gives 100.
    const Case cases[] = {
        {45.04, 1, "45.0"},   {0.1234, 2, "0.12"}, {-923, 0, "-923"},   {99.5, 0, "100"},
        {0.125, 2, "0.12"},   {2.5, 0, "2"},       {1e20, 0, "100000000000000000000"},
        {nan, 1, "nan"},      {inf, 0, "inf"},     {-inf, 2, "-inf"},   {0, 3, "0.000"},
        {-0.0, 1, "0.0"},     {-0.0, 0, "0"},  // a negative zero is no negative figure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ProbeText::fixedPoint(c.value, c.decimals), c.expected);
    }
}

// A field that is already wider than the width is returned whole, never cut.
TEST(ProbeTextTest, PrintfFieldWidthsCountBytes) {
    EXPECT_EQ(ProbeText::leftAligned("4.3 GB", 9), "4.3 GB   ");
    // The dash is three bytes, so only six spaces are added to reach nine bytes.
    EXPECT_EQ(ProbeText::leftAligned("—", 9), "—      ");  // the dash is three bytes
    EXPECT_EQ(ProbeText::leftAligned("1234567890", 9), "1234567890");
    EXPECT_EQ(ProbeText::rightAligned("5", 3), "  5");
    EXPECT_EQ(ProbeText::rightAligned("100", 3), "100");
    EXPECT_EQ(ProbeText::rightAligned("12345", 4), "12345");
}

TEST(ProbeTextTest, ShortestDecimalAlwaysShowsAFraction) {
    struct Case {
        double value;
        const char* expected;
    };
    // Whole numbers gain ".0", while 1e300 keeps its exponent form with no fraction added.
    const Case cases[] = {
        {1, "1.0"}, {0.05, "0.05"}, {2, "2.0"}, {0.25, "0.25"}, {0.2, "0.2"}, {3600, "3600.0"}, {1e300, "1e+300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ProbeText::shortestDecimal(c.value), c.expected);
    }
}

TEST(ProbeTextTest, UTCDateText) {
    EXPECT_EQ(ProbeText::utcDateText(dateFromUnixSeconds(1'767'225'600)), "2026-01-01 00:00:00 +0000");
    // The .75 of a second is dropped, not rounded, so the seconds field shows 05.
    EXPECT_EQ(ProbeText::utcDateText(dateFromUnixSeconds(1'767'323'045.75)), "2026-01-02 03:04:05 +0000");
    // A negative count gives the last second before the epoch.
    EXPECT_EQ(ProbeText::utcDateText(dateFromUnixSeconds(-1)), "1969-12-31 23:59:59 +0000");
}

}  // namespace
}  // namespace corvane
