#pragma once

#include <optional>
#include <string_view>

namespace corvane::ApplicationMain {

// What the program says, on one line, when there is no display to show on.
inline constexpr std::string_view noDisplayMessage =
    "Rezavodi: no display to show the monitor on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
    "'Rezavodi --probe' and 'Rezavodi --render' work without one.";

// What it says on a Wayland session that offers no X11 display (no XWayland):
// the status strip, the panel's placement and the global monitors are X11's.
inline constexpr std::string_view noXWaylandMessage =
    "Rezavodi: the monitor needs X11, which this Wayland session does not offer "
    "(WAYLAND_DISPLAY is set, DISPLAY is not: XWayland is not running); "
    "'Rezavodi --probe' and 'Rezavodi --render' work without it.";

// Where the monitor can show, decided from the environment alone, before Qt is
// asked for a platform (which aborts when it finds none it can use).
struct DisplayChoice {
    // Qt's platform to start on; none when the monitor cannot start.
    std::optional<std::string_view> platform;
    // Otherwise the one line that says why, and what works instead.
    std::string_view refusal;

    bool operator==(const DisplayChoice&) const = default;
};

// The status strip, the panel's placement and the global monitors are X11's, so
// the monitor runs on X11 wherever DISPLAY names a display, also on a Wayland
// session (through XWayland) and whatever QT_QPA_PLATFORM names. An unset and
// an empty variable are the same: none.
DisplayChoice chooseDisplay(const char* display, const char* waylandDisplay);

// Runs the monitor on the user's desktop until it is quit; the process's exit
// status. Checks for a display before anything of Qt exists.
int run(int argc, char** argv);

}  // namespace corvane::ApplicationMain
