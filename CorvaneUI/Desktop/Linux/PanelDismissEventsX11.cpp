/*
 * Watches for events that dismiss a panel: Escape in the application's windows through a Qt event
 * filter and, over a separate X connection, raw button and key presses anywhere and changes of the
 * current desktop. install first undoes any earlier set-up, then reports in Installed which
 * watches it could set up; remove undoes the X selections and drops the handlers. X events are
 * read when a socket notifier reports the connection readable. Press and key handlers are posted
 * to the event loop rather than run during reading.
 */
#include "CorvaneUI/Desktop/Linux/PanelDismissEventsX11.h"

#include "CorvaneUI/Desktop/Linux/XInputConnection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

// Xlib's event-type macros collide with QEvent's names.
#undef KeyPress
#undef KeyRelease

namespace corvane {

struct PanelDismissEventsX11::Connection {
    // display is initialised from input, so input must be declared first, since members are
    // initialised in declaration order.
    XInputConnection input{0};
    Display* display = input.display();
    Atom currentDesktop = None;
    KeyCode escape = 0;

    Connection() {
        if (!display) return;
        currentDesktop = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
        // Looked up once per connection and compared with the raw key event's detail in
        // readEvents.
        escape = XKeysymToKeycode(display, XK_Escape);
    }

    void selectRaw(bool on) {
        if (on)
            input.selectRawEvents({XI_RawButtonPress, XI_RawKeyPress});
        else
            input.selectRawEvents({});
    }

    void selectProperties(bool on) {
        if (!display) return;
        // Property changes on the root window include _NET_CURRENT_DESKTOP; NoEventMask clears the
        // selection.
        XSelectInput(display, DefaultRootWindow(display), on ? PropertyChangeMask : NoEventMask);
    }

    // Whether the pointer is over one of our windows now.
    bool pointerOverOurWindow() const {
        if (!display) return false;
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int winX = 0;
        int winY = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
            return false;
        // Qt's global coordinates are device-independent: divide by the ratio.
        const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
        const QPoint point(qRound(rootX / ratio), qRound(rootY / ratio));
        // topLevelAt only finds this application's top-level windows, so any hit is one of ours.
        return QGuiApplication::topLevelAt(point) != nullptr;
    }
};

PanelDismissEventsX11::PanelDismissEventsX11() = default;

PanelDismissEventsX11::Connection& PanelDismissEventsX11::x() {
    // Opened with the panel's first opening: until then the connection, with its
    // buffers and keyboard tables, would be kept for nothing.
    if (!x_) {
        x_ = std::make_unique<Connection>();
        if (x_->display) {
            // The notifier is a child of this object; x_ is created only here and is not reset, so
            // readEvents can dereference it.
            notifier_ = new QSocketNotifier(ConnectionNumber(x_->display), QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { readEvents(); });
        }
    }
    return *x_;
}

PanelDismissEventsX11::~PanelDismissEventsX11() { remove(); }

PanelDismissEvents::Installed PanelDismissEventsX11::install(Handlers handlers) {
    // Any earlier install is undone first, so a second install replaces both the handlers and the
    // selections.
    remove();
    handlers_ = std::move(handlers);
    Installed result;
    // Without an application instance local Escape cannot be watched, and localKey stays false.
    if (qApp) {
        qApp->installEventFilter(this);
        filtering_ = true;
        result.localKey = true;
    }
    if (Connection& x = this->x(); x.display) {
        // Pointer presses and global keys need XInput2 raw events; desktop changes need only the
        // property selection, so they count as installed with any display.
        const bool raw = x.input.hasXInput2();
        x.selectRaw(raw);
        x.selectProperties(true);
        // Flushed so the selections reach the X server now rather than with some later request.
        XFlush(x.display);
        result.globalKey = raw;
        result.pointer = raw;
        result.desktop = true;
    }
    installed_ = result;
    return result;
}

void PanelDismissEventsX11::remove() {
    if (filtering_ && qApp) qApp->removeEventFilter(this);
    filtering_ = false;
    // Selections are undone only if install made them; using x_ here instead of x() avoids opening
    // a connection just to remove.
    if (x_ && x_->display && (installed_.pointer || installed_.desktop)) {
        x_->selectRaw(false);
        x_->selectProperties(false);
        XFlush(x_->display);
    }
    // With installed_ cleared, readEvents and eventFilter ignore events that are already queued.
    installed_ = {};
    handlers_ = {};
}

void PanelDismissEventsX11::post(const std::function<void()>& handler) {
    if (!handler) return;
    // The handler is copied and deferred with this as context, so it runs outside the X read loop
    // and event filter, and not at all if this object is destroyed first.
    QTimer::singleShot(0, this, [handler] { handler(); });
}

bool PanelDismissEventsX11::eventFilter(QObject* watched, QEvent* event) {
    if (installed_.localKey && event->type() == QEvent::KeyPress && watched->isWindowType()) {
        // Only the window-level delivery is looked at, so one key press counts once.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            post(handlers_.escapeInOurWindows);
            // Returning true consumes the Escape, so the window does not handle it as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PanelDismissEventsX11::readEvents() {
    Display* d = x_->display;
    if (!d) return;
    // XPending also counts events Xlib has already buffered, so the loop empties them all before
    // returning to Qt.
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == PropertyNotify) {
            if (installed_.desktop && event.xproperty.atom == x_->currentDesktop && handlers_.desktopChanged) {
                // A copy is called so that a handler which removes or reinstalls does not destroy
                // the function while it is running.
                const auto handler = handlers_.desktopChanged;
                handler();
            }
            continue;
        }
        const auto raw = x_->input.rawEvent(event);
        if (!raw) continue;
        const int type = raw->type;
        const int detail = raw->detail;
        if (type == XI_RawButtonPress && installed_.pointer) {
            // Wheel steps come as buttons 4 to 7 and are no click.
            if (detail >= 4 && detail <= 7) continue;
            if (!x_->pointerOverOurWindow()) post(handlers_.pressElsewhere);
        } else if (type == XI_RawKeyPress && installed_.globalKey) {
            // Escape in our own windows is the event filter's.
            if (detail == x_->escape && QGuiApplication::focusWindow() == nullptr) post(handlers_.escapeElsewhere);
        }
    }
}

}  // namespace corvane
