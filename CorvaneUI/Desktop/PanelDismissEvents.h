#pragma once

#include <functional>

namespace corvane {

// The events that dismiss the drop-down panel, watched only while it shows:
// Escape in our own windows (consumed, so no view sees it), Escape pressed while
// another application has the keyboard, a mouse press outside our windows (in
// another application or on the desktop; presses on our own windows are ours),
// and a change of the current desktop. Every handler runs on the main thread on a
// later turn of the event loop, except `desktopChanged`, which runs directly.
class PanelDismissEvents {
public:
    struct Handlers {
        std::function<void()> escapeInOurWindows;
        std::function<void()> escapeElsewhere;
        std::function<void()> pressElsewhere;
        std::function<void()> desktopChanged;
    };

    // What the desktop let us watch: a monitor that could not be made is absent.
    struct Installed {
        bool localKey = false;
        bool globalKey = false;  // only where the pointer and keys of other applications can be watched
        bool pointer = false;
        bool desktop = false;

        int monitorCount() const { return int(localKey) + int(globalKey) + int(pointer); }
        int observerCount() const { return int(desktop); }
        bool operator==(const Installed&) const = default;
    };

    virtual ~PanelDismissEvents() = default;

    // Replaces whatever was installed.
    virtual Installed install(Handlers handlers) = 0;
    // Removes every monitor; nothing runs afterwards.
    virtual void remove() = 0;
};

}  // namespace corvane
