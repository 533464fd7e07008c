#pragma once

#include <QtGui/qwindowdefs.h>

namespace corvane {

// The X11 properties of the drop-down panel's window, written before it is
// mapped: on every desktop, left out of the taskbar and the pager, above other
// windows. Nothing happens without an X display.
namespace PanelWindowHints {

void apply(WId window);
// After mapping, the window manager is asked for every desktop by a client
// message to the root window (the property only counts before mapping).
void requestAllDesktops(WId window);
// Whether a compositor manages the screen, so translucent windows blend.
bool hasCompositor();

}  // namespace PanelWindowHints

}  // namespace corvane
