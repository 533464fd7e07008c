#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QRectF>
#include <QSizeF>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// Where the parts of a history chart stand, top to bottom 2 apart: the plot, the
// time axis, and the footer (2 lower still) with the range picker on the left and
// the statistics tier that fits on the right.
struct HistoryChartLayout {
    QRectF plot;
    QRectF axis;
    QRectF picker;
    QRectF statistics;  // the chosen tier's text, flush right
    std::optional<std::size_t> tier;  // the index of the chosen statistics tier
    qreal height = 0;  // the whole chart

    static constexpr qreal spacing = 2;
    static constexpr qreal footerTopPadding = 2;
    static constexpr qreal footerSpacing = 8;
    static constexpr qreal minimumSpacer = 4;

    // `measure` is the micro face of the statistics text.
    static HistoryChartLayout make(qreal width, qreal plotHeight, QSizeF pickerSize,
                                   const std::vector<std::string>& tiers, const TextMeasure& measure);

    bool operator==(const HistoryChartLayout&) const = default;
};

}  // namespace corvane
