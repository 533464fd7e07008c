#pragma once

#include <functional>
#include <vector>

#include <QRectF>

#include "CorvaneUI/Screens/PanelScreen.h"

class QScreen;

namespace corvane {

// The application's screens as the panel and the desktop widget place
// themselves on them, in y-up geometry, the primary screen first. The visible frame of a screen comes from
// the given function (the status host knows the desktop's work area and the
// strip); without one, from Qt's available geometry.
namespace PanelScreens {

using VisibleFrame = std::function<QRectF(const QScreen&)>;

PanelScreen of(const QScreen& screen, const VisibleFrame& visibleFrame = {});
std::vector<PanelScreen> all(const VisibleFrame& visibleFrame = {});

}  // namespace PanelScreens

}  // namespace corvane
