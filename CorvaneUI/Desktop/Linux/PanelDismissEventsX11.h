#pragma once

#include <memory>

#include <QObject>

#include "CorvaneUI/Desktop/PanelDismissEvents.h"

class QSocketNotifier;

namespace corvane {

// The panel's dismiss monitors on an X11 desktop. Escape in our windows is caught
// by an application event filter. Presses and keys anywhere come as XInput2 raw
// events on the root window, and desktop changes as property changes of
// _NET_CURRENT_DESKTOP, both read on an X connection of our own, opened with the
// first installation, so Qt's is left alone. A press counts as elsewhere when the
// pointer is not over a window of ours at that moment. Without an X display, or
// without XInput2, only what can be watched is installed. Main thread only.
class PanelDismissEventsX11 : public QObject, public PanelDismissEvents {
    Q_OBJECT
public:
    PanelDismissEventsX11();
    ~PanelDismissEventsX11() override;

    Installed install(Handlers handlers) override;
    void remove() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Connection;
    Connection& x();
    void readEvents();
    void post(const std::function<void()>& handler);

    std::unique_ptr<Connection> x_;
    QSocketNotifier* notifier_ = nullptr;
    Handlers handlers_;
    Installed installed_;
    bool filtering_ = false;
};

}  // namespace corvane
