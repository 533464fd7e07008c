// Another client that holds a key combination, as another application holding
// a global shortcut would: grabs a key with modifiers on the root window (also
// with the lock keys lit), prints "held" once the server has granted it (or
// "refused" and exits 1), and keeps it until it is ended.
//
// Usage: hot_key_holder KEYSYM MODIFIER…   (modifiers: control alt shift super)
//        hot_key_holder --num-lock         prints "on" or "off", the Num Lock state
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

int grabError = Success;

int recordError(Display*, XErrorEvent* event) {
    if (grabError == Success) grabError = event->error_code;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: hot_key_holder KEYSYM MODIFIER...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "hot_key_holder: no display\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--num-lock") == 0) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int state = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state);
        std::printf("%s\n", (state & Mod2Mask) ? "on" : "off");
        return 0;
    }
    const KeySym keysym = XStringToKeysym(argv[1]);
    const KeyCode key = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (key == 0) {
        std::fprintf(stderr, "hot_key_holder: no key %s\n", argv[1]);
        return 2;
    }
    unsigned int modifiers = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "control") == 0) modifiers |= ControlMask;
        else if (std::strcmp(argv[i], "alt") == 0) modifiers |= Mod1Mask;
        else if (std::strcmp(argv[i], "shift") == 0) modifiers |= ShiftMask;
        else if (std::strcmp(argv[i], "super") == 0) modifiers |= Mod4Mask;
    }
    XSetErrorHandler(recordError);
    const Window root = DefaultRootWindow(display);
    for (const unsigned int locks : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(display, key, modifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    if (grabError != Success) {
        std::printf("refused\n");
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
