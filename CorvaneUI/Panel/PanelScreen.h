#pragma once

#include <QRectF>

namespace corvane {

// One screen as the panel places itself on it, in y-up screen geometry (origin at
// the bottom left of the primary screen): the whole screen and its visible frame
// (without the status strip, docks and panels of the desktop).
struct PanelScreen {
    QRectF frame;
    QRectF visibleFrame;

    bool operator==(const PanelScreen&) const = default;
};

}  // namespace corvane
