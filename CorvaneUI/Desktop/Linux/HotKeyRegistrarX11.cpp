#include "CorvaneUI/Desktop/Linux/HotKeyRegistrarX11.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QtGlobal>

#include "CorvaneUI/Desktop/VirtualKeyCodes.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace corvane {

namespace {

// The first error a checked request of `checkedDisplay` raised. Xlib reports
// errors through one process-wide handler, so ours is installed only around
// the check, and it minds only our connection's errors.
Display* checkedDisplay = nullptr;
int checkedError = Success;

int recordError(Display* display, XErrorEvent* event) {
    if (display == checkedDisplay && checkedError == Success) checkedError = event->error_code;
    return 0;
}

// Runs `requests`, waits for the server's answers and gives the first error.
template <typename Requests>
int checked(Display* display, Requests&& requests) {
    const auto previous = XSetErrorHandler(recordError);
    checkedDisplay = display;
    XSync(display, False);  // what came before is not this check's
    checkedError = Success;
    requests();
    XSync(display, False);
    const int error = checkedError;
    checkedDisplay = nullptr;
    XSetErrorHandler(previous);
    return error;
}

}  // namespace

HotKeyRegistrarX11::HotKeyRegistrarX11() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    notifier_ = new QSocketNotifier(ConnectionNumber(display_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readEvents(); });
}

HotKeyRegistrarX11::~HotKeyRegistrarX11() {
    delete notifier_;
    notifier_ = nullptr;
    if (display_) XCloseDisplay(display_);  // the server drops our grabs with the connection
}

unsigned int HotKeyRegistrarX11::xModifiers(uint32_t carbonModifiers) {
    unsigned int modifiers = 0;
    if (carbonModifiers & HotKeyModifier::shift) modifiers |= ShiftMask;
    if (carbonModifiers & HotKeyModifier::control) modifiers |= ControlMask;
    if (carbonModifiers & HotKeyModifier::option) modifiers |= Mod1Mask;
    if (carbonModifiers & HotKeyModifier::command) modifiers |= Mod4Mask;
    return modifiers;
}

std::vector<unsigned int> HotKeyRegistrarX11::lockVariants(unsigned int modifiers, unsigned int numLockMask) {
    std::vector<unsigned int> variants{modifiers, modifiers | LockMask};
    if (numLockMask != 0 && numLockMask != LockMask) {
        variants.push_back(modifiers | numLockMask);
        variants.push_back(modifiers | numLockMask | LockMask);
    }
    return variants;
}

unsigned int HotKeyRegistrarX11::significantModifiers(unsigned int state) {
    return state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
}

unsigned int HotKeyRegistrarX11::numLockMask() const {
    if (!display_) return 0;
    const KeyCode numLock = XKeysymToKeycode(display_, XK_Num_Lock);
    if (numLock == 0) return 0;
    XModifierKeymap* map = XGetModifierMapping(display_);
    if (!map) return 0;
    unsigned int mask = 0;
    for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
                mask = 1u << modifier;
                break;
            }
        }
    }
    XFreeModifiermap(map);
    return mask;
}

std::optional<HotKeyRegistrar::HandlerToken> HotKeyRegistrarX11::installHandler(Handler handler) {
    return handlers_.install(std::move(handler));
}

void HotKeyRegistrarX11::removeHandler(HandlerToken token) { handlers_.remove(token); }

HotKeyRegistrar::Registration HotKeyRegistrarX11::registerHotKey(uint32_t keyCode, uint32_t modifiers, HotKeyID id) {
    if (!display_) {
        // Nothing to grab: kept as a registration that never fires.
        const Reference reference = nextReference_++;
        grabs_.emplace(reference, Grab{0, 0, id});
        return Registration{HotKeyStatus::noError, reference};
    }
    const std::optional<unsigned int> xKey = keyCode <= 0xFFFF
                                                 ? VirtualKeyCodes::toXKeyCode(static_cast<uint16_t>(keyCode))
                                                 : std::nullopt;
    if (!xKey) return Registration{HotKeyStatus::badKey, std::nullopt};
    const Grab grab{*xKey, xModifiers(modifiers), id};
    // The server lets a client grab what it holds already, so the request
    // raises no error; but both registrations would share the one grab, only
    // one could fire, and letting either go would drop both.
    for (const auto& [reference, held] : grabs_)
        if (held.keyCode == grab.keyCode && held.modifiers == grab.modifiers)
            return Registration{HotKeyStatus::hotKeyExists, std::nullopt};
    const Window root = DefaultRootWindow(display_);
    const int error = checked(display_, [&] {
        for (const unsigned int variant : lockVariants(grab.modifiers, numLockMask()))
            XGrabKey(display_, static_cast<int>(grab.keyCode), variant, root, False, GrabModeAsync, GrabModeAsync);
    });
    if (error != Success) {
        // Some variants may have been ours before the refusal: none stays.
        ungrab(grab);
        return Registration{error == BadAccess ? HotKeyStatus::hotKeyExists : HotKeyStatus::badKey, std::nullopt};
    }
    const Reference reference = nextReference_++;
    grabs_.emplace(reference, grab);
    readQueuedLater();
    return Registration{HotKeyStatus::noError, reference};
}

void HotKeyRegistrarX11::unregisterHotKey(Reference reference) {
    const auto found = grabs_.find(reference);
    if (found == grabs_.end()) return;
    const Grab grab = found->second;
    grabs_.erase(found);
    ungrab(grab);
}

void HotKeyRegistrarX11::ungrab(const Grab& grab) {
    if (!display_ || grab.keyCode == 0) return;
    const Window root = DefaultRootWindow(display_);
    // Ungrabbing what another client holds is no error, and nothing happens to it.
    checked(display_, [&] {
        for (const unsigned int variant : lockVariants(grab.modifiers, numLockMask()))
            XUngrabKey(display_, static_cast<int>(grab.keyCode), variant, root);
    });
    readQueuedLater();
}

void HotKeyRegistrarX11::readQueuedLater() {
    // A sync may have read events into Xlib's queue, where the socket no longer
    // announces them.
    QMetaObject::invokeMethod(this, [this] { readEvents(); }, Qt::QueuedConnection);
}

void HotKeyRegistrarX11::readEvents() {
    if (!display_) return;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress) continue;
        const unsigned int keyCode = event.xkey.keycode;
        const unsigned int modifiers = significantModifiers(event.xkey.state);
        std::optional<HotKeyID> pressed;
        for (const auto& [reference, grab] : grabs_) {
            if (grab.keyCode == keyCode && grab.modifiers == modifiers) {
                pressed = grab.id;
                break;
            }
        }
        if (pressed) handlers_.deliver(*pressed);
    }
}

}  // namespace corvane
