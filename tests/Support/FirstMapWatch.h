#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>

#include <QRect>
#include <QtGui/qwindowdefs.h>

#include <xcb/xcb.h>

namespace corvane::testing {

// Watches, on an X connection of its own, the root window's children being
// created, configured, reparented and mapped, so a test can tell where a window
// of ours stood at the moment it first appeared on the screen, not only where it
// stands later. Make it before the window is shown.
class FirstMapWatch {
public:
    FirstMapWatch() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        if (!screen) return;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_change_window_attributes_checked(connection_, screen->root, XCB_CW_EVENT_MASK, &mask));
        if (error) {
            std::free(error);
            return;
        }
        root_ = screen->root;
    }
    ~FirstMapWatch() { xcb_disconnect(connection_); }
    FirstMapWatch(const FirstMapWatch&) = delete;
    FirstMapWatch& operator=(const FirstMapWatch&) = delete;

    bool watching() const { return root_ != 0; }

    // Where `window` stood when it first became visible: the geometry of the
    // frame the window manager reparented it into, at the frame's first map, or
    // its own when it was mapped straight on the root window. None while it has
    // not appeared.
    std::optional<QRect> firstShown(WId window) {
        drain();
        auto top = static_cast<uint32_t>(window);
        if (const auto frame = frameOf_.find(top); frame != frameOf_.end()) top = frame->second;
        const auto found = firstMap_.find(top);
        if (found == firstMap_.end()) return std::nullopt;
        return found->second;
    }

private:
    void drain() {
        if (!watching()) return;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handle(event);
            std::free(event);
        }
    }

    void handle(const xcb_generic_event_t* event) {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (e->parent == root_) geometry_[e->window] = QRect(e->x, e->y, e->width, e->height);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (e->event == root_) geometry_[e->window] = QRect(e->x, e->y, e->width, e->height);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (e->parent != root_) frameOf_[e->window] = e->parent;
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (e->event != root_ || firstMap_.contains(e->window)) break;
            if (const auto known = geometry_.find(e->window); known != geometry_.end())
                firstMap_[e->window] = known->second;
            break;
        }
        default:
            break;
        }
    }

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    std::map<uint32_t, QRect> geometry_;  // the root's children, as last configured
    std::map<uint32_t, uint32_t> frameOf_;  // a reparented window → its frame
    std::map<uint32_t, QRect> firstMap_;  // a root child → its geometry at its first map
};

}  // namespace corvane::testing
