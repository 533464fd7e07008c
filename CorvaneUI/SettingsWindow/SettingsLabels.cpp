/*
 * Turns settings values into the short texts shown beside the controls and read by screen readers.
 * Every number first becomes a whole int64_t, either truncated or rounded. std::to_string then
 * spells it out, so no fraction or separator ever appears. counted adds a singular or plural unit
 * word.
 */
#include "CorvaneUI/SettingsWindow/SettingsLabels.h"

#include <cmath>
#include <cstdint>

namespace corvane::SettingsLabels {

namespace {

// std::to_string of an integer never consults the locale.
std::string truncated(double value) { return std::to_string(static_cast<int64_t>(std::trunc(value))); }
// std::llround rounds halves away from zero: 2.5 gives "3" and -2.5 gives "-3".
std::string rounded(double value) { return std::to_string(static_cast<int64_t>(std::llround(value))); }

// Only a count of exactly 1 takes the singular word; 0 gives "0 seconds".
std::string counted(int64_t count, const char* one, const char* many) {
    return count == 1 ? std::string("1 ") + one : std::to_string(count) + " " + many;
}

}  // namespace

std::string duration(double seconds) {
    if (seconds <= 0) return "Immediately";
    // Truncated, so 59.9 gives "59 seconds" and 0.5 gives "0 seconds", since only values at or
    // below 0 read "Immediately".
    if (seconds < 60) return counted(static_cast<int64_t>(std::trunc(seconds)), "second", "seconds");
    const auto minutes = static_cast<int64_t>(std::trunc(seconds / 60));
    // 3599 s is 59 minutes, so "59 minutes"; 3600 s reaches 60 and gives "1 hour"; 5400 s
    // truncates to "1 hour" as well.
    if (minutes > 59) return counted(static_cast<int64_t>(std::trunc(seconds / 3600)), "hour", "hours");
    return counted(minutes, "minute", "minutes");
}

std::string pixels(double value) { return rounded(value) + " px"; }

std::string spokenPixels(double value) { return counted(std::llround(value), "pixel", "pixels"); }

std::string percent(double fraction) { return rounded(fraction * percentScale) + "%"; }

std::string spokenPercent(double fraction) { return rounded(fraction * percentScale) + " percent"; }

std::string interval(double seconds) {
    // Milliseconds are truncated: 0.25 gives "250 ms" and 0.0005 gives "0 ms".
    if (seconds < 1) return truncated(seconds * 1000) + " ms";
    // An exact comparison: only a value of exactly 1.0 gets this wording, while 30.7 truncates to
    // "30 seconds".
    if (seconds == 1) return "1 second";
    return truncated(seconds) + " seconds";
}

}  // namespace corvane::SettingsLabels
