/*
 * A native event filter on Qt's X event stream that calls one callback for property changes to
 * three root-window atoms, which are looked up once at construction. It never swallows an event.
 */
#include "CorvaneUI/Desktop/Linux/StatusStripWorkAreaWatch.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include "CorvaneUI/Desktop/Linux/StatusStripX11.h"

namespace corvane {

StatusStripWorkAreaWatch::StatusStripWorkAreaWatch(std::function<void()> onChange) : onChange_(std::move(onChange)) {
    // Without X11 or an application, installed_ stays false; StatusStrip then reads the work area
    // again at every use.
    if (!StatusStripX11::available() || !QCoreApplication::instance()) return;
    workArea_ = StatusStripX11::workAreaAtom();
    currentDesktop_ = StatusStripX11::currentDesktopAtom();
    clientList_ = StatusStripX11::clientListAtom();
    StatusStripX11::watchRootProperties();
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
}

StatusStripWorkAreaWatch::~StatusStripWorkAreaWatch() {
    if (installed_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool StatusStripWorkAreaWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // A workArea_ of 0 means the atoms were never looked up, so nothing is matched.
    if (eventType != "xcb_generic_event_t" || !message || workArea_ == 0) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask clears the high bit that marks events sent by other clients, so those also count as
    // property notifications.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    const bool watched = change->atom == workArea_ || change->atom == currentDesktop_ || change->atom == clientList_;
    // Every matching change calls back at once; StatusStrip turns a burst of them into one
    // relayout.
    if (watched && onChange_) onChange_();
    return false;  // Qt follows the work area too
}

}  // namespace corvane
