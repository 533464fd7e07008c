#include "CorvaneUI/Desktop/Linux/WindowPlacementKeeper.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace corvane {

WindowPlacementKeeper::WindowPlacementKeeper(QWidget& window) : QObject(&window), window_(&window) {
    window.installEventFilter(this);
}

WindowPlacementKeeper::~WindowPlacementKeeper() = default;

void WindowPlacementKeeper::setTarget(const QRect& geometry) {
    if (target_ == geometry) return;
    target_ = geometry;
    corrections_ = 0;
}

bool WindowPlacementKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            scheduleCheck();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacementKeeper::scheduleCheck() {
    if (checkPending_) return;
    checkPending_ = true;
    // Later, not inside the geometry change: the owner may be setting a new
    // target in the same turn.
    QTimer::singleShot(0, this, [this] {
        checkPending_ = false;
        check();
    });
}

void WindowPlacementKeeper::check() {
    if (!window_ || !target_ || !window_->isVisible()) return;
    if (window_->geometry() == *target_) return;
    if (corrections_ >= maxCorrections) return;
    ++corrections_;
    window_->setGeometry(*target_);
}

}  // namespace corvane
