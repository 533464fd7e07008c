#pragma once

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace corvane::testing {

// Serves Qt's event loop until `condition` holds or `seconds` of real time pass;
// true when it held. `serve`, when given, runs before every look at the
// condition (a rig's virtual queue, say), so what it runs is seen at once.
inline bool pollUntil(double seconds, const std::function<bool()>& condition,
                      const std::function<void()>& serve = {}) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        if (serve) serve();
        if (condition()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (serve) serve();
    return condition();
}

}  // namespace corvane::testing
