#pragma once

#include <QRectF>

namespace corvane {

// One screen as the panel and the desktop widget place themselves on it, in y-up
// screen geometry (origin at the bottom left of the primary screen): the whole
// screen and its visible frame (without the status strip, docks and panels of
// the desktop).
struct PanelScreen {
    QRectF frame;
    QRectF visibleFrame;

    bool operator==(const PanelScreen&) const = default;
};

}  // namespace corvane
