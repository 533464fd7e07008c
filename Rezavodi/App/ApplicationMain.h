#pragma once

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

// Runs the monitor on the user's desktop until it is quit; the process's exit
// status. Checks for a display before anything of Qt exists.
int run(int argc, char** argv);

}  // namespace corvane::ApplicationMain
