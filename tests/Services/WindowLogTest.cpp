/*
 * Checks the window log: which environment values switch it on, how numbers and booleans are
 * turned into text, that a message closure runs only while the log is on, and that in a real
 * process the CORVANE_WINDOW_LOG variable is read once and each message becomes one framed line on
 * standard error. The process tests run each statement in a freshly started child, because a
 * switch already read would hide the environment each test sets.
 */
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "CorvaneUI/Services/WindowLog.h"
#include "tests/Services/LogCapture.h"

namespace corvane {
namespace {

// Only the exact one-character text "1" counts, so surrounding whitespace, a leading zero, a
// trailing newline, words such as "true" and an unset (null) variable all leave the log off.
TEST(WindowLogTest, OnlyExactlyOneSwitchesTheLogOn) {
    struct Case {
        const char* value;
        bool on;
    };
    const Case cases[] = {
        {"1", true},  {nullptr, false}, {"", false},   {"true", false}, {"yes", false},
        {"01", false}, {" 1", false},   {"1 ", false}, {"0", false},    {"1\n", false},
    };
    for (const auto& c : cases) {
        // The streamed text names the failing case, printing "(unset)" for the null pointer, which
        // cannot be streamed as a C string.
        EXPECT_EQ(WindowLog::switchValue(c.value), c.on) << (c.value ? c.value : "(unset)");
    }
}

// number writes ordinary values with at least one decimal (90 gives "90.0", 0.1 stays "0.1"), uses
// exponent form for very large values, and spells NaN and infinity as "nan" and "inf".
TEST(WindowLogTest, ValueTexts) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {90, "90.0"}, {93.4, "93.4"}, {0, "0.0"}, {-2.5, "-2.5"}, {0.1, "0.1"}, {1e300, "1e+300"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"}, {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowLog::number(c.value), c.text);
    EXPECT_EQ(WindowLog::boolean(true), "true");
    EXPECT_EQ(WindowLog::boolean(false), "false");
}

TEST(WindowLogTest, AMessageIsBuiltOnlyWhileTheLogIsOn) {
    int built = 0;
    {
        // While the capture object lives, the closure runs once and its text is captured with the
        // "[corvane.window] " prefix and a trailing newline.
        testing::LogCapture log;
        WindowLog::log([&] {
            ++built;
            return std::string("hot key fired action=togglePanel");
        });
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "[corvane.window] hot key fired action=togglePanel\n");
    }
    EXPECT_EQ(built, 1);
    // The test process runs without the variable set to "1".
    if (!WindowLog::isEnabled()) {
        // With the log off the closure must not run at all, so the count stays at one; the check
        // is skipped if the environment happens to switch the log on.
        WindowLog::log([&] {
            ++built;
            return std::string("never");
        });
        EXPECT_EQ(built, 1);
    }
}

// The real switch and the real standard error, each in a fresh process: the
// switch is read once per process.
class WindowLogProcessTest : public ::testing::Test {
protected:
    // The "threadsafe" style starts the test binary again for each EXPECT_EXIT, so every child
    // begins with the switch unread.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The child sets the variable before its first log call and leaves through std::_Exit, which skips
// exit handlers; the anchored pattern must match the whole of standard error, including the
// non-ASCII text.
TEST_F(WindowLogProcessTest, OnWritesOneFramedLineToStandardError) {
    EXPECT_EXIT(
        {
            ::setenv("CORVANE_WINDOW_LOG", "1", 1);
            WindowLog::log([] { return std::string("notification authorisation failed: délai dépassé"); });
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^\\[corvane\\.window\\] notification authorisation failed: délai dépassé\n$");
}

// "true" is not "1", so the log stays off and the empty anchored pattern requires standard error
// to stay empty.
TEST_F(WindowLogProcessTest, OffWritesNothing) {
    EXPECT_EXIT(
        {
            ::setenv("CORVANE_WINDOW_LOG", "true", 1);
            WindowLog::log([] { return std::string("panel shown frame=x"); });
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// The switch is first read while the variable is unset; setting it afterwards neither makes the
// log write nor changes isEnabled, and the exit code reports the second point.
TEST_F(WindowLogProcessTest, TheSwitchIsReadOnce) {
    EXPECT_EXIT(
        {
            ::unsetenv("CORVANE_WINDOW_LOG");
            const bool first = WindowLog::isEnabled();
            ::setenv("CORVANE_WINDOW_LOG", "1", 1);
            WindowLog::log([] { return std::string("late"); });
            std::_Exit(first == WindowLog::isEnabled() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
    // In the reverse order the switch reads as on, the variable is then removed, and the line is
    // still written, so the first reading holds for the rest of the process.
    EXPECT_EXIT(
        {
            ::setenv("CORVANE_WINDOW_LOG", "1", 1);
            const bool first = WindowLog::isEnabled();
            ::unsetenv("CORVANE_WINDOW_LOG");
            WindowLog::log([] { return std::string("still on"); });
            std::_Exit(first && WindowLog::isEnabled() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^\\[corvane\\.window\\] still on\n$");
}

}  // namespace
}  // namespace corvane
