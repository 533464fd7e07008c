/*
 * Turns a chart's span and end date into the labels under its time axis: relative offsets such as
 * "-3:20" for spans under two hours, and locale clock times from two hours on. labels() places one
 * label at each fraction in marks; each fraction becomes an offset in seconds before the end.
 * Offsets are written by relative(), and clock times by clockAt(). clockAt() uses the locale's
 * short time format after withoutSeconds() has cut the seconds out of it. withoutSeconds() relies
 * on piecesOf() to split a format into fields, quoted literals and separators, then deletes the
 * seconds pieces and joins the rest.
 */
#include "CorvaneUI/Charts/HistoryAxis.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QDateTime>

#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartNumberText.h"

namespace corvane::HistoryAxis {

namespace {

// Beyond this many milliseconds from 1970 (about ±285,000 years) a moment is not
// worth a clock label, and the conversion to whole milliseconds stays exact.
constexpr double kMillisecondLimit = 9e15;

std::string clockAt(double milliseconds, const QLocale& locale) {
    // The negated test also catches NaN, which fails every comparison. NaN, infinities and
    // anything at or past the limit read as the unavailable text.
    if (!(std::fabs(milliseconds) < kMillisecondLimit)) return std::string(MetricFormatter::unavailable);
    // floor keeps a fractional moment in the millisecond it falls in, including before 1970, where
    // a plain cast would round toward zero.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(milliseconds)));
    return locale.toString(moment.time(), clockFormat(locale)).toStdString();
}

// One piece of a time format: a run of one pattern letter, a quoted literal, or a
// run of other characters.
struct FormatPiece {
    QString text;
    QChar letter;  // the pattern letter of a field; null for literal text
    bool quoted = false;
};

// The pieces' texts, joined in order, give back the format exactly. For example, "h:mm:ss AP"
// splits into "h", ":", "mm", ":", "ss", " ", "A", "P", since a run holds only one repeated
// letter.
std::vector<FormatPiece> piecesOf(const QString& format) {
    std::vector<FormatPiece> pieces;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i];
        qsizetype end = i + 1;
        // An unterminated quote runs to the end of the format and still makes a single quoted
        // piece.
        if (c == u'\'') {
            // Up to the closing quote; two quotes inside stand for one.
            while (end < n) {
                if (format[end] == u'\'') {
                    if (end + 1 < n && format[end + 1] == u'\'') {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            // Quoted pieces keep their quote marks and have a null letter, so they count neither
            // as a field nor as a separator.
            pieces.push_back({format.mid(i, end - i), QChar(), true});
        } else if (c.isLetter()) {
            while (end < n && format[end] == c) ++end;
            pieces.push_back({format.mid(i, end - i), c, false});
        } else {
            while (end < n && format[end] != u'\'' && !format[end].isLetter()) ++end;
            pieces.push_back({format.mid(i, end - i), QChar(), false});
        }
        i = end;
    }
    return pieces;
}

// 'z' is Qt's fraction-of-second field, so it is removed along with the seconds.
bool isSecondsField(const FormatPiece& piece) { return piece.letter == u's' || piece.letter == u'z'; }
bool isSeparator(const FormatPiece& piece) { return piece.letter.isNull() && !piece.quoted; }

// duration_cast truncates any sub-millisecond part toward zero.
double millisecondsSinceEpoch(Date date) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

}  // namespace

// Takes an offset in seconds, negative for the past. For example, -200 gives t=200, which is 3
// minutes and 20 seconds, so "-3:20". -300 gives "-5m". -5400 is 90 minutes, not a whole hour, so
// it gives "-90m". -7200 gives "-2h". Positive offsets round to t<1 and read "now".
std::string relative(double offset) {
    if (!std::isfinite(offset)) return std::string(MetricFormatter::unavailable);
    const double t = std::round(-offset) + 0.0;
    if (t < 1) return "now";
    if (t < 60) return "-" + ChartNumberText::fixed(t, 0) + "s";
    const double minutes = std::floor(t / 60);
    const double seconds = t - minutes * 60;
    if (seconds != 0) {
        std::string text = "-" + ChartNumberText::fixed(minutes, 0) + ":";
        // Pads the seconds to two digits: 3 minutes 5 seconds gives "-3:05".
        if (seconds < 10) text += "0";
        return text + ChartNumberText::fixed(seconds, 0);
    }
    if (std::fmod(minutes, 60) != 0) return "-" + ChartNumberText::fixed(minutes, 0) + "m";
    // Here the seconds are 0 and the minutes a multiple of 60, so t/3600 is a whole number of
    // hours.
    return "-" + ChartNumberText::fixed(t / 3600, 0) + "h";
}

// For a span of 600 seconds the offsets are -600, -400 and -200, giving "-10m", "-6:40", "-3:20"
// and "now". The last mark is 1.0, so it always reads "now".
std::vector<std::string> labels(double span, Date end, const QLocale& locale) {
    std::vector<std::string> result;
    result.reserve(marks.size());
    for (const double f : marks) {
        if (f >= 1) {
            result.emplace_back("now");
            continue;
        }
        // For a span of 9000 seconds, mark 1/3 gives an offset of -6000.
        const double offset = -(1 - f) * span;
        // A non-finite span goes through relative(). There its non-finite offsets read as the
        // unavailable text.
        if (span < 7200 || !std::isfinite(span))
            result.push_back(relative(offset));
        else
            result.push_back(clockAt(millisecondsSinceEpoch(end) + offset * 1000, locale));
    }
    return result;
}

std::string clock(Date date, const QLocale& locale) { return clockAt(millisecondsSinceEpoch(date), locale); }

// For "HH:mm:ss", the pieces are HH : mm : ss. At "ss", the ":" before it follows the field "mm",
// so both go, leaving "HH:mm". For "ss:mm", no field comes before "ss", so "ss" and the following
// ":" go, leaving "mm".
QString withoutSeconds(const QString& timeFormat) {
    std::vector<FormatPiece> pieces = piecesOf(timeFormat);
    const auto at = [&pieces](std::size_t index) { return pieces.begin() + static_cast<std::ptrdiff_t>(index); };
    const auto erase = [&](std::size_t from, std::size_t to) { pieces.erase(at(from), at(to)); };
    for (std::size_t i = 0; i < pieces.size();) {
        if (!isSecondsField(pieces[i])) {
            ++i;
            continue;
        }
        // The separator that leads up to the seconds goes with them; seconds that
        // open the format take the separator after them instead.
        const bool fieldBefore =
            std::any_of(pieces.begin(), at(i), [](const FormatPiece& piece) { return !piece.letter.isNull(); });
        // Requiring a field two places back keeps a separator that follows quoted text, or opens
        // the format, from being taken.
        if (i >= 2 && isSeparator(pieces[i - 1]) && !pieces[i - 2].letter.isNull()) {
            erase(i - 1, i + 1);
            // Two pieces were removed ending at i. Stepping back one makes the loop look next at
            // the piece that followed the seconds.
            --i;
        } else if (!fieldBefore && i + 1 < pieces.size() && isSeparator(pieces[i + 1])) {
            erase(i, i + 2);
        } else {
            // The two branches above and this one do not advance i, because the next piece has
            // moved into position i.
            erase(i, i + 1);
        }
    }
    QString format;
    for (const FormatPiece& piece : pieces) format += piece.text;
    return format;
}

QString clockFormat(const QLocale& locale) { return withoutSeconds(locale.timeFormat(QLocale::ShortFormat)); }

}  // namespace corvane::HistoryAxis
