/*
 * Converts Qt screens into y-up panel geometry, measuring every screen against the primary
 * screen's geometry. The primary is listed first and the rest follow in Qt's order.
 */
#include "CorvaneUI/Screens/PanelScreens.h"

#include <QGuiApplication>
#include <QScreen>

#include "CorvaneUI/Desktop/ScreenFrames.h"

namespace corvane::PanelScreens {

namespace {
QRectF primaryGeometry() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return QRectF(s->geometry());
    // With no primary screen the reference is an empty rectangle.
    return QRectF();
}
}  // namespace

PanelScreen of(const QScreen& screen, const VisibleFrame& visibleFrame) {
    const QRectF primary = primaryGeometry();
    const QRectF visible = visibleFrame ? visibleFrame(screen) : QRectF(screen.availableGeometry());
    return PanelScreen{ScreenFrames::toBottomUp(QRectF(screen.geometry()), primary),
                       ScreenFrames::toBottomUp(visible, primary)};
}

std::vector<PanelScreen> all(const VisibleFrame& visibleFrame) {
    std::vector<PanelScreen> result;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) result.push_back(of(*primary, visibleFrame));
    // Skipping the primary here keeps it from being listed twice.
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary) result.push_back(of(*s, visibleFrame));
    return result;
}

}  // namespace corvane::PanelScreens
