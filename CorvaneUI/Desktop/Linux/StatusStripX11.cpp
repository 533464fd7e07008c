/*
 * Reads and writes the window-manager hint properties a top status strip needs, through the X
 * display that X11Properties::display() supplies; when there is none, every function returns early
 * with nothing, none or 0. The setters mark a window as a dock on every desktop and reserve a band
 * at the top of the screen. The readers get the current desktop's work area and the deepest top
 * band other listed windows reserve, using the local `items` helper for 32-bit properties. The
 * atom getters and watchRootProperties let a caller pick out root-window property changes.
 */
#include "CorvaneUI/Desktop/Linux/StatusStripX11.h"

#include <algorithm>
#include <vector>

#include "CorvaneUI/Desktop/Linux/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvane::StatusStripX11 {

using X11Properties::atom;
using X11Properties::display;
using X11Properties::setCardinals;

namespace {

// The 32-bit items of a window's property of the given type, or none when the
// window lacks it; Xlib hands them as longs.
std::optional<std::vector<long>> items(Display* d, Window window, const char* property, Atom wanted, long maxItems) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<std::vector<long>> values;
    // maxItems is a length in 32-bit units, so a longer property is cut off silently. A missing
    // property, a different type or a format other than 32 all give none.
    if (XGetWindowProperty(d, window, atom(d, property), 0, maxItems, False, wanted, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == wanted && format == 32) {
            const auto* first = reinterpret_cast<const long*>(data);
            values.emplace(first, first + count);
        }
        // Freed whenever Xlib returned data, including when the type did not match.
        XFree(data);
    }
    return values;
}

std::vector<long> rootCardinals(Display* d, const char* property, long maxItems) {
    // A missing or wrongly typed property reads as an empty list.
    return items(d, DefaultRootWindow(d), property, XA_CARDINAL, maxItems).value_or(std::vector<long>{});
}

// A listed window may go away between the list and the question about it; its
// BadWindow must not end the process.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool available() { return display() != nullptr; }

void setDock(WId window) {
    Display* d = display();
    if (!d || !window) return;
    const auto w = static_cast<Window>(window);
    X11Properties::setAtoms(d, w, "_NET_WM_WINDOW_TYPE", {atom(d, "_NET_WM_WINDOW_TYPE_DOCK")});
    // Before mapping a property write is how a window asks for every desktop.
    setCardinals(d, w, "_NET_WM_DESKTOP", {X11Properties::allDesktops});
    XFlush(d);
}

void setStrut(WId window, const QRect& strip) {
    Display* d = display();
    if (!d || !window) return;
    // Example: a strip at y 0 with height 30, x 100 and width 800 gives top 30, startX 100 and
    // endX 899; the end column is inclusive, hence the minus one.
    const long top = strip.y() + strip.height();
    const long startX = strip.x();
    const long endX = strip.x() + strip.width() - 1;
    const auto w = static_cast<Window>(window);
    // The order is left, right, top, bottom, then start and end pairs for each side in that order.
    // Only top and its top_start_x and top_end_x (slots 8 and 9) are non-zero.
    setCardinals(d, w, "_NET_WM_STRUT_PARTIAL", {0, 0, top, 0, 0, 0, 0, 0, startX, endX, 0, 0});
    // The older four-value form, for window managers that read only it.
    setCardinals(d, w, "_NET_WM_STRUT", {0, 0, top, 0});
    XFlush(d);
}

std::optional<QRect> workArea() {
    Display* d = display();
    if (!d) return std::nullopt;
    long desktop = 0;
    // A missing current desktop falls back to desktop 0.
    if (const auto current = rootCardinals(d, "_NET_CURRENT_DESKTOP", 1); !current.empty()) desktop = current[0];
    // Four values (x, y, width, height) per desktop, read for up to 64 desktops.
    const auto areas = rootCardinals(d, "_NET_WORKAREA", 4 * 64);
    if (areas.size() < 4) return std::nullopt;
    std::size_t index = static_cast<std::size_t>(desktop) * 4;
    // Example: desktop 2 gives index 8, which needs 12 values. With only two desktops listed (8
    // values), or with a negative desktop, the first entry is used instead.
    if (desktop < 0 || index + 4 > areas.size()) index = 0;
    const QRect area(static_cast<int>(areas[index]), static_cast<int>(areas[index + 1]),
                     static_cast<int>(areas[index + 2]), static_cast<int>(areas[index + 3]));
    // A zero-sized work area counts as none.
    if (area.isEmpty()) return std::nullopt;
    return area;
}

std::optional<int> othersTopReservation(WId self) {
    Display* d = display();
    if (!d) return std::nullopt;
    const auto clients = items(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW, 4096);
    if (!clients) return std::nullopt;
    // Flushes errors from earlier requests to the handler already in place, so that ignoreErrors
    // swallows only errors from these reads.
    XSync(d, False);
    // The Xlib error handler is process-wide, so it is swapped only for this loop and restored
    // afterwards.
    const auto previous = XSetErrorHandler(ignoreErrors);
    long lowest = 0;
    for (const long client : *clients) {
        const auto window = static_cast<Window>(client);
        if (window == static_cast<Window>(self)) continue;
        auto strut = items(d, window, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL, 12);
        // Falls back to the plain strut when the partial one is missing or shorter than four
        // values.
        if (!strut || strut->size() < 4) strut = items(d, window, "_NET_WM_STRUT", XA_CARDINAL, 4);
        // Slot 2 is the top reservation in both forms. Example: clients reserving 24 and 32 give
        // 32.
        if (strut && strut->size() >= 4) lowest = std::max(lowest, (*strut)[2]);
    }
    // Collects every error from the loop before the previous handler returns.
    XSync(d, False);
    XSetErrorHandler(previous);
    return static_cast<int>(lowest);
}

// Returns 0 when there is no X display, and likewise for the two getters below.
uint32_t clientListAtom() {
    Display* d = display();
    return d ? static_cast<uint32_t>(atom(d, "_NET_CLIENT_LIST")) : 0;
}

uint32_t currentDesktopAtom() {
    Display* d = display();
    return d ? static_cast<uint32_t>(atom(d, "_NET_CURRENT_DESKTOP")) : 0;
}

uint32_t workAreaAtom() {
    Display* d = display();
    return d ? static_cast<uint32_t>(atom(d, "_NET_WORKAREA")) : 0;
}

void watchRootProperties() {
    Display* d = display();
    if (!d) return;
    // The event mask is per client: add to the one Qt chose, never replace it.
    XWindowAttributes attributes{};
    // A failed attribute read leaves the root window's event mask untouched.
    if (!XGetWindowAttributes(d, DefaultRootWindow(d), &attributes)) return;
    // Already selected, so nothing is sent.
    if (attributes.your_event_mask & PropertyChangeMask) return;
    XSelectInput(d, DefaultRootWindow(d), attributes.your_event_mask | PropertyChangeMask);
    XFlush(d);
}

}  // namespace corvane::StatusStripX11
