/*
 * Lays out the recent and day segments left to right and hit-tests them by capsule. For example,
 * labels 20 and 18 wide, with the first selected, give one capsule at 0 that is 32 wide and one at
 * 34 that is 30 wide, 64 in all.
 */
#include "CorvaneUI/Charts/HistoryRangePickerModel.h"

#include <algorithm>

#include <QPainterPath>

namespace corvane {

std::vector<HistoryRangePickerModel::Segment> HistoryRangePickerModel::segments(const TextMeasure& regular,
                                                                                const TextMeasure& emphasised) const {
    std::vector<Segment> result;
    // Both segments share the taller line height, so they line up whatever their weight.
    const qreal height = std::max(regular.lineHeight(), emphasised.lineHeight()) + 2 * verticalPadding;
    qreal x = 0;
    for (const HistoryRange range : allHistoryRanges) {
        const bool isSelected = range == selected;
        const std::string text = range == HistoryRange::recent ? recentLabel : std::string(dayLabel);
        const TextMeasure& measure = isSelected ? emphasised : regular;
        const qreal width = measure.width(QString::fromStdString(text)) + 2 * horizontalPadding;
        // Spacing goes only between segments, not before the first.
        if (!result.empty()) x += spacing;
        result.push_back(Segment{range, text, QRectF(x, 0, width, height), isSelected});
        x += width;
    }
    return result;
}

QSizeF HistoryRangePickerModel::size(const std::vector<Segment>& segments) {
    if (segments.empty()) return {};
    // The width is the last segment's right edge; the height is shared, so the first segment's
    // height is used.
    return QSizeF(segments.back().rect.right(), segments.front().rect.height());
}

std::optional<HistoryRange> HistoryRangePickerModel::rangeAt(const std::vector<Segment>& segments, QPointF point) {
    for (const Segment& segment : segments) {
        QPainterPath capsule;
        const qreal radius = segment.rect.height() / 2;
        capsule.addRoundedRect(segment.rect, radius, radius);
        // The rectangle's corners lie outside the capsule and do not hit.
        if (capsule.contains(point)) return segment.range;
    }
    return std::nullopt;
}

}  // namespace corvane
