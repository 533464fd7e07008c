/*
 * Stores the handlers on install and grants only the monitors the test made available; each test
 * event fires its handler only when its monitor was granted. remove() clears both.
 */
#include "CorvaneUI/Desktop/Fake/PanelDismissEventsFake.h"

namespace corvane {

PanelDismissEvents::Installed PanelDismissEventsFake::install(Handlers handlers) {
    handlers_ = std::move(handlers);
    // Copied at install time, so later changes to available take effect only on the next install.
    current_ = available;
    installed_ = true;
    ++installCount_;
    return current_;
}

void PanelDismissEventsFake::remove() {
    handlers_ = {};
    current_ = {};
    installed_ = false;
    ++removeCount_;
}

namespace {
bool fire(bool enabled, const std::function<void()>& handler) {
    if (!enabled || !handler) return false;
    // Copying keeps the function alive if the handler calls remove(), which resets handlers_.
    const auto copy = handler;  // the handler may remove the monitors
    copy();
    return true;
}
}  // namespace

bool PanelDismissEventsFake::pressEscapeInOurWindows() { return fire(current_.localKey, handlers_.escapeInOurWindows); }
bool PanelDismissEventsFake::pressEscapeElsewhere() { return fire(current_.globalKey, handlers_.escapeElsewhere); }
bool PanelDismissEventsFake::pressElsewhere() { return fire(current_.pointer, handlers_.pressElsewhere); }
bool PanelDismissEventsFake::changeDesktop() { return fire(current_.desktop, handlers_.desktopChanged); }

}  // namespace corvane
