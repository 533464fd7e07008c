#pragma once

#include <cstdint>
#include <optional>

class QWidget;

namespace corvane {

// The window-manager hints of the desktop widget's window on X11, on Qt's own
// display connection. Each takes a top-level widget whose native window exists
// (winId() was called). A window the manager does not know yet (never mapped,
// or withdrawn again) gets the property written, which the manager reads when it
// maps the window; a managed one gets the client message to the root window that
// the manager acts on; in between (a map asked for but not yet done) both are
// sent. Without an X11 display (the offscreen platform) each does nothing.
namespace DesktopWidgetWindowHints {

// Left out of the taskbar and the pager.
void setSkipTaskbarAndPager(QWidget* widget);
// On every desktop, or only on the one current now.
void setOnAllDesktops(QWidget* widget, bool all);
// Clicks pass through the window (its input region is empty), or it takes
// them everywhere (no input region of its own). Set on the X window itself:
// Qt remembers what it last set and sets nothing again, even on a new X window.
void setInputTransparent(QWidget* widget, bool transparent);
// The desktop the window is on (0xFFFFFFFF: all), as _NET_WM_DESKTOP says;
// none without the property or a display.
std::optional<uint32_t> desktopOf(QWidget* widget);
// Whether a compositor manages the screen (someone owns _NET_WM_CM_S<screen>),
// so translucent windows blend.
bool compositorRunning();

}  // namespace DesktopWidgetWindowHints

}  // namespace corvane
