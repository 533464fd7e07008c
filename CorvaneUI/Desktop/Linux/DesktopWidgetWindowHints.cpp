#include "CorvaneUI/Desktop/Linux/DesktopWidgetWindowHints.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QWidget>
#include <QWindow>

#include "CorvaneUI/Desktop/Linux/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace corvane::DesktopWidgetWindowHints {

namespace {

using X11Properties::atom;

// _NET_WM_STATE's action and the sources of a request, as EWMH numbers them.
constexpr long stateAdd = 1;
constexpr long sourceApplication = 1;
constexpr long sourceUser = 2;  // a choice the user made (our settings)

// Where the window stands with the window manager, which decides how a hint
// must be given.
enum class Phase {
    withdrawn,  // unknown to the manager: the property is read at the next map
    mapping,    // a map was asked for, the manager may or may not have read the properties
    managed,    // mapped or iconified: only a client message counts
};

// The native window of a top-level widget; 0 when it has none yet. Asked of the
// QWindow: Qt makes a new X window at show() when a layer flag changed while
// the window was hidden, and the widget's own id is not updated then.
Window windowOf(const QWidget* widget) {
    if (!widget || !widget->isWindow() || !widget->windowHandle()) return 0;
    return static_cast<Window>(widget->windowHandle()->winId());
}

// A property's 32-bit items of the given type (Xlib hands them over as longs);
// empty when it is missing or of another type.
std::vector<unsigned long> items(Display* d, Window window, const char* property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, atom(d, property), 0, 1024, False, type, &actualType, &format, &count, &after,
                           &data) != Success)
        return {};
    std::vector<unsigned long> result;
    if (data && format == 32 && actualType == type) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        result.assign(values, values + count);
    }
    if (data) XFree(data);
    return result;
}

Phase phaseOf(Display* d, Window window, const QWidget* widget) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, window, &attributes) && attributes.map_state != IsUnmapped) return Phase::managed;
    // An iconified window is unmapped too, but the manager still keeps it: its
    // WM_STATE says so (0 is WithdrawnState).
    const auto state = items(d, window, "WM_STATE", atom(d, "WM_STATE"));
    if (!state.empty() && state.front() != 0) return Phase::managed;
    return widget->isVisible() ? Phase::mapping : Phase::withdrawn;
}

void sendToRoot(Display* d, Window window, const char* messageType, const std::vector<long>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(d, messageType);
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size() && i < 5; ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

void setSkipTaskbarAndPager(QWidget* widget) {
    Display* d = X11Properties::display();
    const Window window = windowOf(widget);
    if (!d || !window) return;
    const Atom skipTaskbar = atom(d, "_NET_WM_STATE_SKIP_TASKBAR");
    const Atom skipPager = atom(d, "_NET_WM_STATE_SKIP_PAGER");
    const Phase phase = phaseOf(d, window, widget);
    if (phase != Phase::managed) {
        // Qt keeps states of its own in the same property (above, below …): add to them.
        const auto present = items(d, window, "_NET_WM_STATE", XA_ATOM);
        std::vector<X11Properties::AtomID> states(present.begin(), present.end());
        for (const Atom wanted : {skipTaskbar, skipPager}) {
            if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
        }
        X11Properties::setAtoms(d, window, "_NET_WM_STATE", states);
    }
    if (phase != Phase::withdrawn) {
        sendToRoot(d, window, "_NET_WM_STATE",
                   {stateAdd, static_cast<long>(skipTaskbar), static_cast<long>(skipPager), sourceApplication});
    }
    XFlush(d);
}

void setOnAllDesktops(QWidget* widget, bool all) {
    Display* d = X11Properties::display();
    const Window window = windowOf(widget);
    if (!d || !window) return;
    long desktop = X11Properties::allDesktops;
    if (!all) {
        const auto current = items(d, DefaultRootWindow(d), "_NET_CURRENT_DESKTOP", XA_CARDINAL);
        desktop = current.empty() ? 0 : static_cast<long>(current.front());
    }
    const Phase phase = phaseOf(d, window, widget);
    if (phase != Phase::managed) X11Properties::setCardinals(d, window, "_NET_WM_DESKTOP", {desktop});
    if (phase != Phase::withdrawn) sendToRoot(d, window, "_NET_WM_DESKTOP", {desktop, sourceUser});
    XFlush(d);
}

void setInputTransparent(QWidget* widget, bool transparent) {
    Display* d = X11Properties::display();
    const Window window = windowOf(widget);
    if (!d || !window) return;
    int eventBase = 0, errorBase = 0;
    if (!XShapeQueryExtension(d, &eventBase, &errorBase)) return;
    if (transparent) {
        XShapeCombineRectangles(d, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    } else {
        XShapeCombineMask(d, window, ShapeInput, 0, 0, None, ShapeSet);
    }
    XFlush(d);
}

std::optional<uint32_t> desktopOf(QWidget* widget) {
    Display* d = X11Properties::display();
    const Window window = windowOf(widget);
    if (!d || !window) return std::nullopt;
    const auto desktop = items(d, window, "_NET_WM_DESKTOP", XA_CARDINAL);
    if (desktop.empty()) return std::nullopt;
    return static_cast<uint32_t>(desktop.front() & 0xFFFFFFFFu);
}

bool compositorRunning() {
    Display* d = X11Properties::display();
    if (!d) return false;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(d));
    return XGetSelectionOwner(d, atom(d, selection.c_str())) != None;
}

}  // namespace corvane::DesktopWidgetWindowHints
