#include "CorvaneUI/Desktop/Linux/PanelWindowHints.h"

#include <vector>

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvane::PanelWindowHints {

namespace {

Display* display() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

}  // namespace

void apply(WId window) {
    Display* d = display();
    if (!d || !window) return;
    const auto w = static_cast<Window>(window);
    const long allDesktops = static_cast<long>(0xFFFFFFFFu);
    XChangeProperty(d, w, atom(d, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    const std::vector<Atom> states{atom(d, "_NET_WM_STATE_SKIP_TASKBAR"), atom(d, "_NET_WM_STATE_SKIP_PAGER"),
                                   atom(d, "_NET_WM_STATE_ABOVE")};
    XChangeProperty(d, w, atom(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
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
    event.xclient.data.l[0] = static_cast<long>(0xFFFFFFFFu);
    event.xclient.data.l[1] = 2;  // source: a pager or tool acting for the user's choice
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(d);
}

bool hasCompositor() {
    Display* d = display();
    if (!d) return false;
    return XGetSelectionOwner(d, atom(d, "_NET_WM_CM_S0")) != None;
}

}  // namespace corvane::PanelWindowHints
