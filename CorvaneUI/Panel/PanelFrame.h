#pragma once

#include <optional>
#include <vector>

#include <QRectF>
#include <QSizeF>

#include "CorvaneUI/Screens/PanelScreen.h"

namespace corvane {

// Where the panel goes. Everything here is y-up screen geometry (the anchor is
// the status item's rectangle, so anchor.top() is its lower edge); the window
// converts once, at its edge, to Qt's top-left coordinates.
namespace PanelFrame {

inline constexpr qreal anchorGap = 6;    // between the anchor and the panel's top edge
inline constexpr qreal screenMargin = 8; // kept free inside the visible frame
inline constexpr qreal minimumRoom = 160;

// The screen for an anchor: the given one; else the first whose frame meets the
// anchor; else the main screen (the first of the list); none without screens.
std::optional<PanelScreen> chooseScreen(const std::optional<PanelScreen>& given, const std::optional<QRectF>& anchor,
                                        const std::vector<PanelScreen>& screens);

// The first screen whose frame meets the rectangle, or none.
std::optional<PanelScreen> screenContaining(const QRectF& rect, const std::vector<PanelScreen>& screens);

// The frame for content of `fitting` size under `anchor` on the chosen screen, or
// `current` (the zero rectangle without a window) when there is no screen at all.
QRectF target(QSizeF fitting, const std::optional<QRectF>& anchor, const std::optional<PanelScreen>& given,
              const std::vector<PanelScreen>& screens, const QRectF& current);

// The frame for one visible frame, the steps that follow the choice of screen.
QRectF target(QSizeF fitting, const std::optional<QRectF>& anchor, const QRectF& visibleFrame);

}  // namespace PanelFrame

}  // namespace corvane
