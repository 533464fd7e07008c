/*
 * Places a label and a value on one line, with the value right-aligned at its full width and the
 * label elided into whatever space remains.
 */
#include "CorvaneUI/Design/ReadoutRowLayout.h"

#include <algorithm>

namespace corvane {

ReadoutRowLayout ReadoutRowLayout::make(const QString& label, const QString& value, qreal width,
                                        const TextMeasure& labelMeasure, const TextMeasure& valueMeasure) {
    ReadoutRowLayout layout;
    layout.height = std::max(labelMeasure.lineHeight(), valueMeasure.lineHeight());
    // The value never shrinks; the label takes what is left.
    const qreal valueWidth = valueMeasure.width(value);
    layout.valueRect = QRectF(std::max<qreal>(0, width - valueWidth), 0, valueWidth, layout.height);
    // With width 200 and a value 60 wide, the value starts at 140 and the label gets 200 − 60 − 32
    // = 108. When the row is narrower than the value, the label gets 0.
    const qreal labelSpace = std::max<qreal>(0, width - valueWidth - minimumGap);
    layout.labelText = labelMeasure.elided(label, labelSpace);
    layout.labelRect = QRectF(0, 0, std::min(labelMeasure.width(layout.labelText), labelSpace), layout.height);
    return layout;
}

qreal ReadoutRowLayout::idealWidth(const QString& label, const QString& value, const TextMeasure& labelMeasure,
                                   const TextMeasure& valueMeasure) {
    return labelMeasure.width(label) + minimumGap + valueMeasure.width(value);
}

}  // namespace corvane
