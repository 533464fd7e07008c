#pragma once

#include <functional>

#include <QString>

namespace corvane {

// The settings window as its controller drives it: a normal top-level window of
// fixed size that titles itself after the shown pane. Main thread only.
class SettingsWindowHost {
public:
    virtual ~SettingsWindowHost() = default;

    virtual QString title() const = 0;
    // Whether the window stays out of the desktop's taskbar.
    virtual void setSkipsTaskbar(bool skips) = 0;
    // Shows the window (again, also when minimised), in front of the others,
    // with the keyboard.
    virtual void orderFrontAndActivate() = 0;
    // Puts the window in the middle of its screen, also when the user moved it.
    virtual void centreOnScreen() = 0;
    virtual bool isVisible() const = 0;

    // Set by the controller: the window was closed, by the user or the window
    // manager. The window is hidden by then and must not be destroyed from
    // within the call.
    std::function<void()> onClose;
    // Set by the controller: Ctrl+Q was pressed in the window.
    std::function<void()> onRequestQuit;
};

}  // namespace corvane
