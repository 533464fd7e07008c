// Where the monitor may show, from DISPLAY and WAYLAND_DISPLAY alone: X11's
// platform wherever an X11 display is named, else the line that says why not.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Rezavodi/App/ApplicationMain.h"

namespace corvane {
namespace {

TEST(DisplayChoice, X11WhereverDisplayIsNamedElseTheLineForWhatIsMissing) {
    using ApplicationMain::DisplayChoice;
    const DisplayChoice x11{.platform = "xcb", .refusal = {}};
    const DisplayChoice noX11{.platform = std::nullopt, .refusal = ApplicationMain::noXWaylandMessage};
    const DisplayChoice none{.platform = std::nullopt, .refusal = ApplicationMain::noDisplayMessage};
    struct Case {
        const char* display;  // null: unset
        const char* waylandDisplay;
        DisplayChoice expected;
    };
    const Case cases[] = {
        {":0", nullptr, x11},
        {":0", "", x11},
        // A Wayland session with XWayland: through XWayland.
        {":1", "wayland-0", x11},
        {"localhost:10.0", "wayland-1", x11},
        {nullptr, "wayland-0", noX11},
        {"", "wayland-0", noX11},
        {nullptr, nullptr, none},
        {"", "", none},
        {nullptr, "", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("DISPLAY=") + (c.display ? c.display : "(unset)") +
                     " WAYLAND_DISPLAY=" + (c.waylandDisplay ? c.waylandDisplay : "(unset)"));
        EXPECT_EQ(ApplicationMain::chooseDisplay(c.display, c.waylandDisplay), c.expected);
    }
}

}  // namespace
}  // namespace corvane
