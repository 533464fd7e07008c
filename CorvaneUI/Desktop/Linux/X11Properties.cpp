#include "CorvaneUI/Desktop/Linux/X11Properties.h"

#include <type_traits>

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvane::X11Properties {

static_assert(std::is_same_v<WindowID, Window> && std::is_same_v<AtomID, Atom>);

namespace {

void setItems(Display* d, Window window, const char* property, Atom type, const void* items, std::size_t count) {
    XChangeProperty(d, window, atom(d, property), type, 32, PropModeReplace, static_cast<const unsigned char*>(items),
                    static_cast<int>(count));
}

}  // namespace

Display* display() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

AtomID atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

void setCardinals(Display* d, WindowID window, const char* property, const std::vector<long>& values) {
    setItems(d, window, property, XA_CARDINAL, values.data(), values.size());
}

void setAtoms(Display* d, WindowID window, const char* property, const std::vector<AtomID>& values) {
    setItems(d, window, property, XA_ATOM, values.data(), values.size());
}

}  // namespace corvane::X11Properties
