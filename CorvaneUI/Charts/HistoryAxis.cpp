#include "CorvaneUI/Charts/HistoryAxis.h"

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
    if (!(std::fabs(milliseconds) < kMillisecondLimit)) return std::string(MetricFormatter::unavailable);
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(milliseconds)));
    return locale.toString(moment.time(), QLocale::ShortFormat).toStdString();
}

double millisecondsSinceEpoch(Date date) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

}  // namespace

std::string relative(double offset) {
    if (!std::isfinite(offset)) return std::string(MetricFormatter::unavailable);
    const double t = std::round(-offset) + 0.0;
    if (t < 1) return "now";
    if (t < 60) return "-" + ChartNumberText::fixed(t, 0) + "s";
    const double minutes = std::floor(t / 60);
    const double seconds = t - minutes * 60;
    if (seconds != 0) {
        std::string text = "-" + ChartNumberText::fixed(minutes, 0) + ":";
        if (seconds < 10) text += "0";
        return text + ChartNumberText::fixed(seconds, 0);
    }
    if (std::fmod(minutes, 60) != 0) return "-" + ChartNumberText::fixed(minutes, 0) + "m";
    return "-" + ChartNumberText::fixed(t / 3600, 0) + "h";
}

std::vector<std::string> labels(double span, Date end, const QLocale& locale) {
    std::vector<std::string> result;
    result.reserve(marks.size());
    for (const double f : marks) {
        if (f >= 1) {
            result.emplace_back("now");
            continue;
        }
        const double offset = -(1 - f) * span;
        if (span < 7200 || !std::isfinite(span))
            result.push_back(relative(offset));
        else
            result.push_back(clockAt(millisecondsSinceEpoch(end) + offset * 1000, locale));
    }
    return result;
}

std::string clock(Date date, const QLocale& locale) { return clockAt(millisecondsSinceEpoch(date), locale); }

}  // namespace corvane::HistoryAxis
