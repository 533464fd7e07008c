#pragma once

#include <cstdint>
#include <functional>

#include <QAbstractNativeEventFilter>

namespace corvane {

// Calls back when the desktop's work area, its current desktop or its list of
// windows changes: a property change of _NET_WORKAREA, _NET_CURRENT_DESKTOP or
// _NET_CLIENT_LIST on the root window, seen among the X events Qt receives.
class StatusStripWorkAreaWatch : public QAbstractNativeEventFilter {
public:
    explicit StatusStripWorkAreaWatch(std::function<void()> onChange);
    ~StatusStripWorkAreaWatch() override;
    StatusStripWorkAreaWatch(const StatusStripWorkAreaWatch&) = delete;
    StatusStripWorkAreaWatch& operator=(const StatusStripWorkAreaWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Whether the changes reach the callback (an X11 session with an application).
    bool isWatching() const { return installed_; }

private:
    std::function<void()> onChange_;
    uint32_t workArea_ = 0;
    uint32_t currentDesktop_ = 0;
    uint32_t clientList_ = 0;
    bool installed_ = false;
};

}  // namespace corvane
