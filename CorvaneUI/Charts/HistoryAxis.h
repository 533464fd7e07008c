#pragma once

#include <array>
#include <string>
#include <vector>

#include <QLocale>
#include <QString>

#include "CorvaneKit/Model/Monotonic.h"

namespace corvane {

// The time labels under a history chart.
namespace HistoryAxis {

// The width fractions at which the labels stand.
inline constexpr std::array<double, 4> marks{0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};

// An offset into the past as "now", "-45s", "-3:20", "-5m" or "-2h". An offset
// that is not a finite number reads as the unavailable dash.
std::string relative(double offset);

// One label per mark for a span ending at `end`: relative offsets below two hours,
// clock times from two hours on, "now" at the right edge.
std::vector<std::string> labels(double span, Date end, const QLocale& locale = QLocale());

// The time of day of a date in the local time zone, in hours and minutes as the
// locale writes them (14:05 or 2:05 PM).
std::string clock(Date date, const QLocale& locale = QLocale());

// The format of clock(): the locale's short time format without its seconds. Some
// short formats carry seconds (the C locale's is "HH:mm:ss").
QString clockFormat(const QLocale& locale);

// A time format without its seconds (and any fraction of them), together with the
// separator that led up to them: "HH:mm:ss" becomes "HH:mm", "h:mm:ss AP" becomes
// "h:mm AP". Quoted text stays; a format without seconds comes back unchanged.
QString withoutSeconds(const QString& timeFormat);

}  // namespace HistoryAxis

}  // namespace corvane
