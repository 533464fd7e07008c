// The X selections as another application meets them.
//
// Usage: selection_text CLIPBOARD|PRIMARY
//   What a paste would take: the owner's text as UTF8_STRING, written to
//   standard output byte for byte (no line feed added). Exits 1 when nobody
//   owns the selection or the owner gives no text within ten seconds.
// Usage: selection_text --own CLIPBOARD|PRIMARY
//   Takes the selection (with no text to give: a request is refused), prints
//   "owned" once the server has it so, and exits 0 as soon as another client
//   takes it, so whoever waits for it to end knows that a copy happened.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool isSelectionName(const char* name) { return std::strcmp(name, "CLIPBOARD") == 0 || std::strcmp(name, "PRIMARY") == 0; }

int own(Display* display, Atom selection, Window window) {
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        std::fprintf(stderr, "selection_text: could not take the selection\n");
        return 1;
    }
    std::printf("owned\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionClear && event.xselectionclear.selection == selection) return 0;
        if (event.type == SelectionRequest) {
            XSelectionEvent refusal{};
            refusal.type = SelectionNotify;
            refusal.display = display;
            refusal.requestor = event.xselectionrequest.requestor;
            refusal.selection = event.xselectionrequest.selection;
            refusal.target = event.xselectionrequest.target;
            refusal.property = None;
            refusal.time = event.xselectionrequest.time;
            XSendEvent(display, refusal.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&refusal));
            XFlush(display);
        }
    }
}

int read(Display* display, Atom selection, Window window, const char* name) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "SELECTION_TEXT", False);
    if (XGetSelectionOwner(display, selection) == None) {
        std::fprintf(stderr, "selection_text: nobody owns %s\n", name);
        return 1;
    }
    XConvertSelection(display, selection, utf8, property, window, CurrentTime);
    XFlush(display);
    // The owner answers with a SelectionNotify event: a bounded wait for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionNotify || event.xselection.selection != selection) continue;
            if (event.xselection.property == None) {
                std::fprintf(stderr, "selection_text: the owner of %s gives no text\n", name);
                return 1;
            }
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                   &count, &after, &data) != Success ||
                type != utf8 || format != 8) {
                std::fprintf(stderr, "selection_text: the owner of %s answered with no UTF-8 text\n", name);
                return 1;
            }
            std::fwrite(data, 1, count, stdout);
            XFree(data);
            return 0;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            std::fprintf(stderr, "selection_text: no answer from the owner of %s\n", name);
            return 1;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, static_cast<int>(left.count()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool owning = argc == 3 && std::strcmp(argv[1], "--own") == 0;
    const char* name = owning ? argv[2] : (argc == 2 ? argv[1] : "");
    if (!isSelectionName(name) || (!owning && argc != 2)) {
        std::fprintf(stderr, "usage: selection_text CLIPBOARD|PRIMARY\n       selection_text --own CLIPBOARD|PRIMARY\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "selection_text: no X display\n");
        return 2;
    }
    const Atom selection = XInternAtom(display, name, False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    return owning ? own(display, selection, window) : read(display, selection, window, name);
}
