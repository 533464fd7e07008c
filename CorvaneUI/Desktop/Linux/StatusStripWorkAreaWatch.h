#pragma once

#include <cstdint>
#include <functional>

#include <QAbstractNativeEventFilter>

namespace corvane {

// Calls back when the desktop's work area or its list of windows changes: a
// property change of _NET_WORKAREA or _NET_CLIENT_LIST on the root window, seen
// among the X events Qt receives.
class StatusStripWorkAreaWatch : public QAbstractNativeEventFilter {
public:
    explicit StatusStripWorkAreaWatch(std::function<void()> onChange);
    ~StatusStripWorkAreaWatch() override;
    StatusStripWorkAreaWatch(const StatusStripWorkAreaWatch&) = delete;
    StatusStripWorkAreaWatch& operator=(const StatusStripWorkAreaWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> onChange_;
    uint32_t workArea_ = 0;
    uint32_t clientList_ = 0;
    bool installed_ = false;
};

}  // namespace corvane
