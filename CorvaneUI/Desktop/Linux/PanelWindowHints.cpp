/*
 * Writes extended window manager hints on the panel's X window, using the display from
 * X11Properties: the desktop property and the state atoms before mapping, and a client message
 * asking for all desktops after mapping. hasCompositor checks whether screen 0's compositing
 * manager selection has an owner.
 */
#include "CorvaneUI/Desktop/Linux/PanelWindowHints.h"

#include "CorvaneUI/Desktop/Linux/X11Properties.h"

#include <X11/Xlib.h>

namespace corvane::PanelWindowHints {

using X11Properties::atom;
using X11Properties::display;

void apply(WId window) {
    Display* d = display();
    if (!d || !window) return;
    const auto w = static_cast<Window>(window);
    X11Properties::setCardinals(d, w, "_NET_WM_DESKTOP", {X11Properties::allDesktops});
    X11Properties::setAtoms(d, w, "_NET_WM_STATE",
                            {atom(d, "_NET_WM_STATE_SKIP_TASKBAR"), atom(d, "_NET_WM_STATE_SKIP_PAGER"),
                             atom(d, "_NET_WM_STATE_ABOVE")});
    // Flushed so the properties reach the server before the window is mapped.
    XFlush(d);
}

void requestAllDesktops(WId window) {
    Display* d = display();
    if (!d || !window) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = atom(d, "_NET_WM_DESKTOP");
    event.xclient.format = 32;
    event.xclient.data.l[0] = X11Properties::allDesktops;
    event.xclient.data.l[1] = 2;  // source: a pager or tool acting for the user's choice
    // Sent to the root window with the substructure masks, as EWMH requires for requests to the
    // window manager.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
}

bool hasCompositor() {
    Display* d = display();
    if (!d) return false;
    // Any owner of screen 0's compositing selection counts as a compositor; other screens are not
    // checked.
    return XGetSelectionOwner(d, atom(d, "_NET_WM_CM_S0")) != None;
}

}  // namespace corvane::PanelWindowHints
