// What the X server holds as a window's shapes: prints "input N bounding M",
// the number of rectangles of its input region and of its bounding region.
// A window nobody shaped has one rectangle in each (the whole window); a window
// that lets every click through has no input rectangle at all.
//
// Usage: window_shape WINDOW_ID   (decimal or 0x… hexadecimal)
#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace {

int lastError = Success;

int recordError(Display*, XErrorEvent* event) {
    lastError = event->error_code;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_shape WINDOW_ID\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(argv[1], &end, 0);
    if (!end || *end != '\0' || id == 0) {
        std::fprintf(stderr, "window_shape: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_shape: no X display\n");
        return 1;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The input region came with version 1.1 of the extension.
    if (!XShapeQueryExtension(display, &eventBase, &errorBase) || !XShapeQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 1)) {
        std::fprintf(stderr, "window_shape: the X server has no input shapes\n");
        return 1;
    }
    XSetErrorHandler(recordError);
    const auto window = static_cast<Window>(id);
    int counts[2] = {0, 0};
    const int kinds[2] = {ShapeInput, ShapeBounding};
    for (int i = 0; i < 2; ++i) {
        int ordering = 0;
        XRectangle* rectangles = XShapeGetRectangles(display, window, kinds[i], &counts[i], &ordering);
        if (rectangles) XFree(rectangles);
    }
    XSync(display, False);
    if (lastError != Success) {
        std::fprintf(stderr, "window_shape: no such window: %s\n", argv[1]);
        return 1;
    }
    std::printf("input %d bounding %d\n", counts[0], counts[1]);
    XCloseDisplay(display);
    return 0;
}
