#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// The diagnostic trace of window and service events: one line per event on
// standard error, "[corvane.window] " + message + line feed, written only when
// the process was started with CORVANE_WINDOW_LOG=1. No file, no level, no time.
namespace WindowLog {

inline constexpr std::string_view prefix = "[corvane.window] ";

// Read once per process, on first use, from the environment; constant afterwards.
// Safe from any thread.
bool isEnabled();

// Whether an environment value switches the log on: exactly "1", nothing else.
bool switchValue(const char* value);

// Writes prefix + message + line feed to standard error in one write call, so
// lines from different threads never mix. Does not look at the switch: callers
// go through log(), which does.
void write(std::string_view message);

// The one way to log: the message is built only when the log is on.
template <typename Build>
void log(Build&& build) {
    if (!isEnabled()) return;
    write(std::forward<Build>(build)());
}

// Value texts of the key=value pairs.
std::string_view boolean(bool value);
// The shortest text that reads back to the same double; a whole number keeps
// ".0" (90.0), and not-a-number and the infinities read "nan", "inf", "-inf".
std::string number(double value);

// Tests only: while a capture is set, the log counts as on and every line (with
// prefix and line feed) goes to it instead of standard error.
void setTestCapture(std::function<void(std::string_view line)> capture);
void clearTestCapture();

}  // namespace WindowLog

}  // namespace corvane
