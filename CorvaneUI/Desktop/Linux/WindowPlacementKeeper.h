#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace corvane {

// Keeps Qt's idea of where a top-level window of ours stands in step with the
// place we asked for. A reparenting window manager (openbox among them) builds
// the frame at the screen's origin, reparents the window into it and only then
// moves the frame to the place the window asked for; to the manager the window
// never moved, so it sends no synthetic ConfigureNotify, and Qt, which asks the
// server for the position when the reparenting's ConfigureNotify arrives, may
// read it while the frame still stands at the origin and keep believing it.
// Every later mapToGlobal (an item's anchor, a menu's place, the panel's frame)
// would then be wrong although the window is where it belongs. When Qt's
// geometry leaves the target without our asking, the target is asked for once
// more, from the event loop, and the manager answers with the true geometry. A
// manager that keeps the window elsewhere gets two such requests, no more.
class WindowPlacementKeeper : public QObject {
public:
    explicit WindowPlacementKeeper(QWidget& window);
    ~WindowPlacementKeeper() override;

    // The geometry the window was asked for, in Qt's global coordinates; a new
    // target allows new corrections.
    void setTarget(const QRect& geometry);
    std::optional<QRect> target() const { return target_; }

    static constexpr int maxCorrections = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleCheck();
    void check();

    QPointer<QWidget> window_;
    std::optional<QRect> target_;
    int corrections_ = 0;
    bool checkPending_ = false;
};

}  // namespace corvane
