#pragma once

#include <cstdint>
#include <optional>

#include <QRect>
#include <QtGui/qwindowdefs.h>

namespace corvane {

// The few X11 properties the status strip reads and writes, through Xlib on Qt's
// own display connection. Every call does nothing (or answers none) when the
// application does not run on X11. Rectangles are in device pixels.
namespace StatusStripX11 {

bool available();

// Marks a created, not yet mapped window as a dock on every desktop.
void setDock(WId window);
// Reserves the band from the root window's top edge down to the bottom of
// `strip`, over the strip's columns (_NET_WM_STRUT_PARTIAL and _NET_WM_STRUT).
void setStrut(WId window, const QRect& strip);

// The current desktop's entry of _NET_WORKAREA on the root window.
std::optional<QRect> workArea();
// The lowest edge that the windows the window manager lists (_NET_CLIENT_LIST),
// other than `self`, reserve from the top of the root window with their struts;
// 0 when none does, none when the window manager keeps no such list.
std::optional<int> othersTopReservation(WId self);

// The atoms of _NET_WORKAREA, _NET_CURRENT_DESKTOP and _NET_CLIENT_LIST, and
// whether the root window's property changes reach this connection (they are
// asked for when they do not yet).
uint32_t workAreaAtom();
uint32_t currentDesktopAtom();
uint32_t clientListAtom();
void watchRootProperties();

}  // namespace StatusStripX11

}  // namespace corvane
