#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "CorvaneUI/Charts/HistoryRange.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// The two segments of the range picker, recent then "24h": their texts, which one
// is selected and where they stand. The selected segment draws its text in the
// semibold micro face over a capsule; the capsule is each segment's hit area.
struct HistoryRangePickerModel {
    std::string recentLabel;  // the configured short-history duration, "5m"
    HistoryRange selected = HistoryRange::recent;

    static constexpr qreal spacing = 2;
    static constexpr qreal horizontalPadding = 6;
    static constexpr qreal verticalPadding = 1;
    static constexpr const char* dayLabel = "24h";
    static constexpr const char* accessibilityLabel = "Range";

    struct Segment {
        HistoryRange range = HistoryRange::recent;
        std::string label;
        QRectF rect;  // the capsule
        bool isSelected = false;
        bool operator==(const Segment&) const = default;
    };

    // `regular` and `emphasised` measure the micro face in its two weights.
    std::vector<Segment> segments(const TextMeasure& regular, const TextMeasure& emphasised) const;
    static QSizeF size(const std::vector<Segment>& segments);
    // The segment whose capsule holds the point.
    static std::optional<HistoryRange> rangeAt(const std::vector<Segment>& segments, QPointF point);
};

}  // namespace corvane
