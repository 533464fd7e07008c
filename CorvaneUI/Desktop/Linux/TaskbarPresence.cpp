#include "CorvaneUI/Desktop/Linux/TaskbarPresence.h"

#include <algorithm>
#include <vector>

#include <QWidget>
#include <QWindow>

#include "CorvaneUI/Desktop/Linux/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvane::TaskbarPresence {

namespace {

using X11Properties::atom;

// _NET_WM_STATE's actions and the source of a request, as EWMH numbers them.
constexpr long stateRemove = 0;
constexpr long stateAdd = 1;
constexpr long sourceApplication = 1;

Window windowOf(const QWidget* widget) {
    if (!widget || !widget->isWindow() || !widget->windowHandle()) return 0;
    return static_cast<Window>(widget->windowHandle()->winId());
}

std::vector<Atom> states(Display* d, Window window) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> result;
    if (XGetWindowProperty(d, window, atom(d, "_NET_WM_STATE"), 0, 1024, False, XA_ATOM, &actualType, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && actualType == XA_ATOM) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        result.assign(values, values + count);
    }
    if (data) XFree(data);
    return result;
}

// Mapped, or kept by the manager while iconified (WM_STATE not withdrawn).
bool isManaged(Display* d, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, window, &attributes) && attributes.map_state != IsUnmapped) return true;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom wmState = atom(d, "WM_STATE");
    bool managed = false;
    if (XGetWindowProperty(d, window, wmState, 0, 2, False, wmState, &actualType, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count > 0)
        managed = reinterpret_cast<const unsigned long*>(data)[0] != 0;
    if (data) XFree(data);
    return managed;
}

}  // namespace

void setSkipsTaskbar(QWidget* widget, bool skips) {
    Display* d = X11Properties::display();
    const Window window = windowOf(widget);
    if (!d || !window) return;
    const Atom skipTaskbar = atom(d, "_NET_WM_STATE_SKIP_TASKBAR");
    const bool managed = isManaged(d, window);
    const bool mapping = !managed && widget->isVisible();
    if (!managed) {
        // Qt keeps states of its own in the same property: change only ours.
        std::vector<Atom> present = states(d, window);
        const auto found = std::find(present.begin(), present.end(), skipTaskbar);
        if (skips && found == present.end()) present.push_back(skipTaskbar);
        if (!skips && found != present.end()) present.erase(found);
        X11Properties::setAtoms(d, window, "_NET_WM_STATE", std::vector<X11Properties::AtomID>(present.begin(), present.end()));
    }
    if (managed || mapping) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom(d, "_NET_WM_STATE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = skips ? stateAdd : stateRemove;
        event.xclient.data.l[1] = static_cast<long>(skipTaskbar);
        event.xclient.data.l[2] = 0;
        event.xclient.data.l[3] = sourceApplication;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    XFlush(d);
}

std::optional<bool> skipsTaskbar(QWidget* widget) {
    Display* d = X11Properties::display();
    const Window window = windowOf(widget);
    if (!d || !window) return std::nullopt;
    const auto present = states(d, window);
    return std::find(present.begin(), present.end(), atom(d, "_NET_WM_STATE_SKIP_TASKBAR")) != present.end();
}

}  // namespace corvane::TaskbarPresence
