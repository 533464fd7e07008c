#include "CorvaneUI/Desktop/Linux/XInputConnection.h"

#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace corvane {

XInputConnection::XInputConnection(int minorVersion) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    int event = 0;
    int error = 0;
    int opcode = 0;
    if (!XQueryExtension(display_, "XInputExtension", &opcode, &event, &error)) return;
    int major = 2;
    int minor = minorVersion;
    // The server answers with the version both speak; any 2.x has raw events.
    if (XIQueryVersion(display_, &major, &minor) == Success && major >= 2) opcode_ = opcode;
}

XInputConnection::~XInputConnection() {
    if (display_) XCloseDisplay(display_);
}

int XInputConnection::fileDescriptor() const { return display_ ? ConnectionNumber(display_) : -1; }

void XInputConnection::selectRawEvents(const std::vector<int>& types) {
    if (!display_ || opcode_ < 0) return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (const int type : types) XISetMask(bits, type);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
}

std::optional<XInputConnection::RawEvent> XInputConnection::rawEvent(XEvent& event) const {
    if (!display_ || opcode_ < 0) return std::nullopt;
    if (event.type != GenericEvent || event.xcookie.extension != opcode_) return std::nullopt;
    if (!XGetEventData(display_, &event.xcookie)) return std::nullopt;
    std::optional<RawEvent> raw;
    const int type = event.xcookie.evtype;
    if (type >= XI_RawKeyPress && type <= XI_RawMotion)
        raw = RawEvent{type, static_cast<const XIRawEvent*>(event.xcookie.data)->detail};
    XFreeEventData(display_, &event.xcookie);
    return raw;
}

}  // namespace corvane
