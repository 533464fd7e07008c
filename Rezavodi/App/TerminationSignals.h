#pragma once

#include <functional>

#include <QObject>

class QSocketNotifier;

namespace corvane {

// SIGTERM, SIGINT and SIGHUP end the application through its event loop, so the
// shut-down that writes the settings and the history runs as for a quit from
// the menu. The handler only writes a byte into a pipe; the event loop reads it
// and calls `onSignal`. One instance per process.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal);
    ~TerminationSignals() override;

    bool isInstalled() const { return notifier_ != nullptr; }

private:
    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace corvane
