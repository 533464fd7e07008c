/*
 * Works out where a detail line's label and value sit at a given width, and moves a row's repaint
 * region into the coordinates of a line drawn lower in it.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetDetailLayout.h"

#include <algorithm>
#include <cmath>

namespace corvane {

qreal DesktopWidgetDetailLayout::lineHeight(const TextMeasure& labelMeasure, const TextMeasure& valueMeasure) {
    return std::max(labelMeasure.lineHeight(), valueMeasure.lineHeight());
}

DesktopWidgetDetailLayout DesktopWidgetDetailLayout::make(const QString& label, const QString& value, qreal width,
                                                          const TextMeasure& labelMeasure,
                                                          const TextMeasure& valueMeasure) {
    DesktopWidgetDetailLayout l;
    // The line is as tall as the taller font's line, so both texts share one baseline box.
    l.height = lineHeight(labelMeasure, valueMeasure);
    // The value keeps its whole text; the label takes what is left.
    const qreal valueWidth = valueMeasure.width(value);
    // The value is pinned to the trailing edge: at width 200 with a value 50 wide, valueRect
    // starts at x 150.
    l.valueRect = QRectF(width - valueWidth, 0, valueWidth, l.height);
    // At width 200, value 50 and a minimumGap of 30, the label gets 120; it drops to 0 rather than
    // going negative when value and gap overfill the row.
    const qreal labelRoom = std::max<qreal>(0, width - valueWidth - minimumGap);
    l.labelText = labelMeasure.elided(label, labelRoom);
    // The rect hugs the elided text, so a short label's rect is narrower than its room.
    l.labelRect = QRectF(0, 0, std::min(labelMeasure.width(l.labelText), labelRoom), l.height);
    return l;
}

// For top 3.5 this joins the region shifted up by 3 and by 4, covering both pixels a half-pixel
// offset touches.
QRegion repaintedInLine(const QRegion& repainted, qreal top) {
    return repainted.translated(0, -static_cast<int>(std::floor(top))) +
           repainted.translated(0, -static_cast<int>(std::ceil(top)));
}

}  // namespace corvane
