/*
 * Exercises range labels and the history axis. Range spans become short labels, and relative
 * offsets become "now", seconds, minutes, m:ss, or hours when the count is whole. Clock labels use
 * the locale's short time format with the seconds field and its separator removed. Spans of two
 * hours or more switch all axis labels but the last from relative offsets to clock times. The
 * clock fixture pins TZ to UTC and restores the earlier value afterwards, because clock text reads
 * the local zone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include <QDateTime>
#include <QList>
#include <QRegularExpression>

#include "CorvaneUI/Charts/HistoryAxis.h"
#include "CorvaneUI/Charts/HistoryRange.h"
#include "tests/Support/FloatValues.h"

namespace corvane {
namespace {

using testing::kInf;
using testing::kNaN;

TEST(HistoryRangeTest, CasesAndLabels) {
    // The list holds exactly these two ranges, in this order.
    EXPECT_EQ(allHistoryRanges, (std::array{HistoryRange::recent, HistoryRange::day}));
    struct Case {
        double span;
        const char* expected;
    };
    // Spans under a minute round to whole seconds, so 59.6 gives 60s and 0.4 gives 0s. 3599 is
    // 59.98 minutes and rounds to 60m. 5400 and 4000 seconds give 1.5h and 1.1h. Non-finite spans
    // read as a dash.
    const Case cases[] = {
        {30, "30s"}, {59.6, "60s"}, {0, "0s"},   {0.4, "0s"},   {60, "1m"},    {300, "5m"},
        {3599, "60m"}, {3600, "1h"}, {5400, "1.5h"}, {86400, "24h"}, {4000, "1.1h"},
        {kNaN, "—"}, {kInf, "—"},
    };
    for (const Case& c : cases) EXPECT_EQ(historyRangeLabel(c.span), c.expected) << c.span;
}

TEST(HistoryAxisTest, MarksAreExactThirds) {
    EXPECT_EQ(HistoryAxis::marks, (std::array<double, 4>{0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}));
}

TEST(HistoryAxisTest, RelativeTable) {
    struct Case {
        double offset;
        const char* expected;
    };
    // Offsets above -0.5 round to "now", including positive ones. -59.6 rounds up to a whole
    // minute. Whole minutes and whole hours read as "m" and "h". Anything else under 60 minutes
    // reads as m:ss, so -61 gives -1:01. 5400 and 7260 seconds are not whole hours and read as
    // minutes. Non-finite offsets read as a dash.
    const Case cases[] = {
        {-0.4, "now"},   {0, "now"},        {5, "now"},        {-0.5, "-1s"},     {-45, "-45s"},
        {-59, "-59s"},   {-59.6, "-1m"},    {-60, "-1m"},      {-61, "-1:01"},    {-200, "-3:20"},
        {-300, "-5m"},   {-3600, "-1h"},    {-5400, "-90m"},   {-7260, "-121m"},  {-7200, "-2h"},
        {-86400, "-24h"}, {-3599, "-59:59"}, {kNaN, "—"},      {-kInf, "—"},
    };
    for (const Case& c : cases) EXPECT_EQ(HistoryAxis::relative(c.offset), c.expected) << c.offset;
}

// Clock labels read the local time zone: these tests pin it to UTC.
class HistoryAxisClockTest : public ::testing::Test {
protected:
    // The earlier TZ value is saved before it is overwritten. tzset makes the C library reread the
    // variable.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        // A TZ that was unset before the test is unset again, rather than being left as an empty
        // value.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // 2026-03-05 14:05:30 UTC
    const Date end = Date(std::chrono::seconds(1772719530));
    const QLocale british{QLocale::English, QLocale::UnitedKingdom};
    const QLocale american{QLocale::English, QLocale::UnitedStates};

private:
    std::optional<std::string> saved_;
};

// Hours and minutes only, as the locale writes them, also where the locale's short
// time format carries seconds (as the C locale's does).
TEST_F(HistoryAxisClockTest, ClockIsHoursAndMinutesInTheLocalesWay) {
    struct Case {
        const char* name;
        QLocale locale;
        const char* pattern;  // the whole text, as a regular expression
    };
    const Case cases[] = {
        {"C", QLocale::c(), "14:05"},
        {"British English", british, "14:05"},
        {"German", QLocale(QLocale::German, QLocale::Germany), "14:05"},
        {"Finnish", QLocale(QLocale::Finnish, QLocale::Finland), "14[.:]05"},
        // 12-hour English: the space before PM may be a narrow no-break one.
        {"American English", american, "2:05\\s?PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromStdString(HistoryAxis::clock(end, c.locale));
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromUtf8(c.pattern)),
                                         QRegularExpression::UseUnicodePropertiesOption);
        EXPECT_TRUE(pattern.match(text).hasMatch()) << text.toStdString();
    }
    // A day span's thirds fall 8 hours apart. They start 24 hours before the end, and the last
    // label is always "now".
    EXPECT_EQ(HistoryAxis::labels(86400, end, QLocale::c()),
              (std::vector<std::string>{"14:05", "22:05", "06:05", "now"}));
}

// In every locale Qt knows, the clock text shows the hour and the minute and not
// the second.
TEST_F(HistoryAxisClockTest, NoLocaleShowsSeconds) {
    // The end instant is 30 seconds into its minute. Offsets of -30 and +29 therefore stay within
    // the same minute, while +60 and +3600 change the minute and the hour.
    const auto at = [this](int seconds) { return end + std::chrono::seconds(seconds); };  // end is 14:05:30
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    // This is the same instant as `end`, as a QTime. It lets the locale format it directly for
    // comparison.
    const QTime time = QDateTime::fromSecsSinceEpoch(1772719530).time();
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString() + " " + locale.timeFormat(QLocale::ShortFormat).toStdString());
        const std::string clock = HistoryAxis::clock(end, locale);
        EXPECT_EQ(HistoryAxis::clock(at(-30), locale), clock) << "seconds change the text";
        EXPECT_EQ(HistoryAxis::clock(at(29), locale), clock) << "seconds change the text";
        EXPECT_NE(HistoryAxis::clock(at(60), locale), clock) << "minutes do not show";
        EXPECT_NE(HistoryAxis::clock(at(3600), locale), clock) << "hours do not show";
        // A short format without seconds is the locale's own clock text, untouched.
        if (!locale.timeFormat(QLocale::ShortFormat).contains(u's')) {
            EXPECT_EQ(clock, locale.toString(time, QLocale::ShortFormat).toStdString());
        }
    }
}

// withoutSeconds removes "ss" together with one adjacent separator and any fractional "zzz" that
// follows it. Quoted text, including a quoted "ss" and a doubled quote, is left untouched, and an
// empty format stays empty.
TEST(HistoryAxisFormatTest, SecondsLeaveWithTheirSeparator) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"HH:mm:ss", "HH:mm"},
        {"h:mm:ss AP", "h:mm AP"},
        {"AP h:mm:ss", "AP h:mm"},
        {"HH.mm.ss", "HH.mm"},
        {"HH:mm:ss.zzz", "HH:mm"},
        {"HH:mm:ss 't'", "HH:mm 't'"},
        {"ss:HH:mm", "HH:mm"},
        {"HHmmss", "HHmm"},
        {"HH:mm", "HH:mm"},
        {"h:mm AP", "h:mm AP"},
        // Quoted letters are text, not fields.
        {"HH 'h' mm 'ss'", "HH 'h' mm 'ss'"},
        {"HH 'o''clock' mm:ss", "HH 'o''clock' mm"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryAxis::withoutSeconds(QString::fromUtf8(c.format)).toStdString(), c.expected) << c.format;
}

TEST_F(HistoryAxisClockTest, LabelsSwitchToClockTimesAtTwoHours) {
    // A 300-second span steps 100 seconds per third, giving -5m, -3:20 and -1:40.
    EXPECT_EQ(HistoryAxis::labels(300, end, british), (std::vector<std::string>{"-5m", "-3:20", "-1:40", "now"}));
    // Just below two hours the labels stay relative.
    EXPECT_EQ(HistoryAxis::labels(7199, end, british),
              (std::vector<std::string>{"-119:59", "-79:59", "-40m", "now"}));
    // At exactly 7200 seconds the labels become clock times, 40 minutes apart.
    EXPECT_EQ(HistoryAxis::labels(7200, end, british), (std::vector<std::string>{"12:05", "12:45", "13:25", "now"}));
    EXPECT_EQ(HistoryAxis::labels(86400, end, british), (std::vector<std::string>{"14:05", "22:05", "06:05", "now"}));
    // A zero span puts every mark at the end, so all four read "now".
    EXPECT_EQ(HistoryAxis::labels(0, end, british), (std::vector<std::string>{"now", "now", "now", "now"}));
    // A non-finite span and an overlarge one both give dashes for the first three labels. The last
    // label stays "now".
    EXPECT_EQ(HistoryAxis::labels(kNaN, end, british), (std::vector<std::string>{"—", "—", "—", "now"}));
    EXPECT_EQ(HistoryAxis::labels(1e300, end, british), (std::vector<std::string>{"—", "—", "—", "now"}));
}

}  // namespace
}  // namespace corvane
