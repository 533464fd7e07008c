#pragma once

#include <optional>

class QWidget;

namespace corvane {

// Whether a window of ours shows in the desktop's taskbar: the window-manager
// state _NET_WM_STATE_SKIP_TASKBAR on Qt's own display connection, added or
// removed. A window the manager does not know yet (never mapped, or withdrawn
// again) gets the property written, which the manager reads when it maps it; a
// managed one gets the client message the manager acts on; in between (a map
// asked for but not yet done) both. The window is asked of its QWindow, since
// Qt may make a new X window at show(): call it again after showing. Without an
// X11 display (the offscreen platform) each does nothing.
namespace TaskbarPresence {

void setSkipsTaskbar(QWidget* window, bool skips);
// What the window's state says now; none without a native window or a display.
std::optional<bool> skipsTaskbar(QWidget* window);

}  // namespace TaskbarPresence

}  // namespace corvane
