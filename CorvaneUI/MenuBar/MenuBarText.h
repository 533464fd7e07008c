#pragma once

#include <QGlyphRun>
#include <QList>

namespace corvane {

// One measured and shaped line of text, ready to draw without shaping again.
struct MenuBarText {
    qreal width = 0;      // typographic width rounded up to a whole point
    qreal inkOffset = 0;  // from the pen position to the left edge of the ink
    qreal ascent = 0;     // from the top of the runs' frame to the baseline
    QList<QGlyphRun> runs;  // positioned from the frame's top left; empty for a measuring fake
};

}  // namespace corvane
