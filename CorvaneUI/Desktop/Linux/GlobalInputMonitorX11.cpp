#include "CorvaneUI/Desktop/Linux/GlobalInputMonitorX11.h"

#include <vector>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include "CorvaneUI/Desktop/Linux/XInputConnection.h"
#include "CorvaneUI/Desktop/ScreenFrames.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

// Xlib's event-type macros collide with QEvent's names.
#undef KeyPress
#undef KeyRelease

namespace corvane {

namespace {

// Qt's name of the X11 platform: only there is the server's keyboard the one our
// windows get their keys from.
bool onX11() { return qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb"); }

// Calls each handler still present in `monitors` once its turn comes: a handler
// may remove monitors (its own or another's), which are then skipped.
template <typename Map, typename... Args>
void callEach(const Map& monitors, const Args&... args) {
    std::vector<typename Map::key_type> tokens;
    for (const auto& entry : monitors) tokens.push_back(entry.first);
    for (const auto token : tokens) {
        const auto found = monitors.find(token);
        if (found == monitors.end() || !found->second) continue;
        const auto handler = found->second;  // the call may erase the entry
        handler(args...);
    }
}

}  // namespace

struct GlobalInputMonitorX11::Connection {
    // 2.2, so motion keeps coming while a button is held over another window.
    XInputConnection input{2};
    Display* display = input.display();
    std::map<int, unsigned int> modifierOfKey;  // key code → the modifier bit it drives

    void loadModifierMapping() {
        modifierOfKey.clear();
        if (!display) return;
        XModifierKeymap* map = XGetModifierMapping(display);
        if (!map) return;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
                // A key listed under two modifiers keeps the first.
                if (code != 0) modifierOfKey.emplace(code, 1u << modifier);
            }
        }
        XFreeModifiermap(map);
    }

    unsigned int modifierOf(int keycode) const {
        const auto found = modifierOfKey.find(keycode);
        return found == modifierOfKey.end() ? 0 : found->second;
    }

    // The modifier and button state the server has now.
    std::optional<unsigned int> serverState() const {
        if (!display) return std::nullopt;
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int winX = 0;
        int winY = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
            return std::nullopt;
        return mask;
    }
};

GlobalInputMonitorX11::GlobalInputMonitorX11() = default;

GlobalInputMonitorX11::Connection& GlobalInputMonitorX11::x() {
    // Opened with the first monitor that needs the server: a desktop widget that
    // is never shown keeps no connection, with its buffers and keyboard tables,
    // open for nothing.
    if (!x_) {
        x_ = std::make_unique<Connection>();
        if (x_->display) {
            notifier_ = new QSocketNotifier(x_->input.fileDescriptor(), QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { readEvents(); });
        }
    }
    return *x_;
}

GlobalInputMonitorX11::~GlobalInputMonitorX11() {
    if (filtering_ && qApp) qApp->removeEventFilter(this);
    // The notifier goes before the connection closes its socket.
    delete notifier_;
    notifier_ = nullptr;
}

uint64_t GlobalInputMonitorX11::flagsFromState(unsigned int state) {
    uint64_t flags = 0;
    if (state & ShiftMask) flags |= ModifierFlag::shift;
    if (state & LockMask) flags |= ModifierFlag::capsLock;
    if (state & ControlMask) flags |= ModifierFlag::control;
    if (state & Mod1Mask) flags |= ModifierFlag::option;
    if (state & Mod4Mask) flags |= ModifierFlag::command;
    return flags;
}

unsigned int GlobalInputMonitorX11::stateAfterKey(unsigned int serverState, unsigned int keyModifier, bool pressed,
                                                  bool heldByAnotherKey) {
    if (keyModifier == 0 || keyModifier == LockMask) return serverState;
    if (pressed || heldByAnotherKey) return serverState | keyModifier;
    return serverState & ~keyModifier;
}

uint64_t GlobalInputMonitorX11::flagsFromQt(Qt::KeyboardModifiers modifiers, int key, bool pressed) {
    uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= ModifierFlag::shift;
    if (modifiers & Qt::ControlModifier) flags |= ModifierFlag::control;
    if (modifiers & Qt::AltModifier) flags |= ModifierFlag::option;
    if (modifiers & Qt::MetaModifier) flags |= ModifierFlag::command;
    uint64_t own = 0;
    switch (key) {
    case Qt::Key_Shift:
        own = ModifierFlag::shift;
        break;
    case Qt::Key_Control:
        own = ModifierFlag::control;
        break;
    case Qt::Key_Alt:
        own = ModifierFlag::option;
        break;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        own = ModifierFlag::command;
        break;
    default:
        break;
    }
    return pressed ? flags | own : flags & ~own;
}

std::optional<GlobalInputMonitor::Token> GlobalInputMonitorX11::addGlobalPointerMonitor(std::function<void()> handler) {
    if (!x().input.hasXInput2()) return std::nullopt;
    const Token token = nextToken_++;
    pointerMonitors_.emplace(token, std::move(handler));
    updateSelection();
    return token;
}

std::optional<GlobalInputMonitor::Token> GlobalInputMonitorX11::addGlobalModifierMonitor(
    std::function<void(uint64_t flags)> handler) {
    if (!x().input.hasXInput2()) return std::nullopt;
    if (globalModifierMonitors_.empty()) {
        // Keys went unwatched until now: start from what the server holds.
        x().loadModifierMapping();
        keysDown_.clear();
        globalFlags_ = flagsFromState(x().serverState().value_or(0));
    }
    const Token token = nextToken_++;
    globalModifierMonitors_.emplace(token, std::move(handler));
    updateSelection();
    return token;
}

std::optional<GlobalInputMonitor::Token> GlobalInputMonitorX11::addLocalModifierMonitor(
    std::function<void(uint64_t flags)> handler) {
    if (!qApp) return std::nullopt;
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
        localFlags_ = 0;
        if (qGuiApp) localFlags_ = flagsFromQt(QGuiApplication::queryKeyboardModifiers(), Qt::Key_unknown, false);
        if (onX11()) {
            localFlags_ |= flagsFromState(x().serverState().value_or(0)) & ModifierFlag::capsLock;
            readQueuedLater();
        }
    }
    const Token token = nextToken_++;
    localModifierMonitors_.emplace(token, std::move(handler));
    return token;
}

void GlobalInputMonitorX11::remove(Token token) {
    const bool global = pointerMonitors_.erase(token) + globalModifierMonitors_.erase(token) > 0;
    localModifierMonitors_.erase(token);
    if (global) updateSelection();
    if (filtering_ && localModifierMonitors_.empty()) {
        if (qApp) qApp->removeEventFilter(this);
        filtering_ = false;
    }
}

bool GlobalInputMonitorX11::isTrusted() const {
    return const_cast<GlobalInputMonitorX11*>(this)->x().input.hasXInput2();
}

QPointF GlobalInputMonitorX11::pointerLocation() const {
    if (!qGuiApp) return {};
    const QPointF position = QCursor::pos();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return position;
    return ScreenFrames::toBottomUp(QRectF(position, QSizeF(0, 0)), QRectF(primary->geometry())).topLeft();
}

void GlobalInputMonitorX11::updateSelection() {
    Display* d = x().display;
    if (!d) return;
    std::vector<int> types;
    if (!pointerMonitors_.empty()) types.insert(types.end(), {XI_RawMotion, XI_RawButtonPress, XI_RawButtonRelease});
    if (!globalModifierMonitors_.empty())
        types.insert(types.end(), {XI_RawKeyPress, XI_RawKeyRelease});
    else
        keysDown_.clear();  // their releases are no longer seen
    x().input.selectRawEvents(types);
    XFlush(d);
    readQueuedLater();
}

void GlobalInputMonitorX11::readQueuedLater() {
    // A round trip outside readEvents() can leave events in Xlib's queue, which
    // the socket notifier never announces: read them on the next turn.
    if (x().display && XEventsQueued(x().display, QueuedAlready) > 0)
        QTimer::singleShot(0, this, [this] { readEvents(); });
}

void GlobalInputMonitorX11::readEvents() {
    Display* d = x().display;
    if (!d) return;
    bool pointerMoved = false;
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            if (event.xmapping.request == MappingModifier) x().loadModifierMapping();
            continue;
        }
        const auto raw = x().input.rawEvent(event);
        if (!raw) continue;
        switch (raw->type) {
        case XI_RawMotion:
            pointerMoved = true;
            break;
        case XI_RawButtonPress:
        case XI_RawButtonRelease:
            // Wheel steps come as buttons 4 to 7 and move nothing.
            if (raw->detail < 4 || raw->detail > 7) pointerMoved = true;
            break;
        case XI_RawKeyPress:
            keyEvent(raw->detail, true);
            break;
        case XI_RawKeyRelease:
            keyEvent(raw->detail, false);
            break;
        default:
            break;
        }
    }
    // One call for all the motion read at once: handlers look up where the pointer is now.
    if (pointerMoved) callEach(pointerMonitors_);
}

void GlobalInputMonitorX11::keyEvent(int keycode, bool pressed) {
    if (pressed)
        keysDown_.insert(keycode);
    else
        keysDown_.erase(keycode);
    if (globalModifierMonitors_.empty()) return;
    const unsigned int modifier = x().modifierOf(keycode);
    bool heldByAnother = false;
    if (modifier != 0) {
        for (const int down : keysDown_) {
            if (down != keycode && x().modifierOf(down) == modifier) heldByAnother = true;
        }
    }
    const auto state = x().serverState();
    if (!state) return;
    reportGlobal(flagsFromState(stateAfterKey(*state, modifier, pressed, heldByAnother)));
}

void GlobalInputMonitorX11::reportGlobal(uint64_t flags) {
    if (flags == globalFlags_) return;
    globalFlags_ = flags;
    callEach(globalModifierMonitors_, flags);
}

void GlobalInputMonitorX11::reportLocal(uint64_t flags) {
    if (flags == localFlags_) return;
    localFlags_ = flags;
    callEach(localModifierMonitors_, flags);
}

bool GlobalInputMonitorX11::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (filtering_ &&
        (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)) {
        // One key event reaches the window, then the widget, and a press is
        // preceded by its shortcut override: the same flags each time, reported
        // once since only a change is.
        const auto* key = static_cast<const QKeyEvent*>(event);
        uint64_t flags = flagsFromQt(key->modifiers(), key->key(), type != QEvent::KeyRelease);
        // Qt has no Caps Lock modifier: the lock's state is the server's.
        if (onX11()) {
            flags |= flagsFromState(x().serverState().value_or(0)) & ModifierFlag::capsLock;
            readQueuedLater();
        }
        reportLocal(flags);
    }
    return QObject::eventFilter(watched, event);  // never consumed
}

}  // namespace corvane
