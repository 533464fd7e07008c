#pragma once

#include <vector>

// Xlib's display, declared as Xlib does without bringing Xlib's macros, which
// collide with Qt's names.
typedef struct _XDisplay Display;

namespace corvane {

// Xlib on Qt's own display connection, for the window-manager properties our
// windows write.
namespace X11Properties {

// Xlib's Window and Atom.
using WindowID = unsigned long;
using AtomID = unsigned long;

// The value of _NET_WM_DESKTOP that stands for every desktop.
constexpr long allDesktops = static_cast<long>(0xFFFFFFFFu);

// Qt's X display, or null when the application does not run on X11.
Display* display();
AtomID atom(Display* d, const char* name);

// Replaces a window's property with 32-bit items (Xlib takes them as longs).
void setCardinals(Display* d, WindowID window, const char* property, const std::vector<long>& values);
void setAtoms(Display* d, WindowID window, const char* property, const std::vector<AtomID>& values);

}  // namespace X11Properties

}  // namespace corvane
