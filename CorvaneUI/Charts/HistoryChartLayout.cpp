/*
 * Stacks the chart top to bottom: the plot, the axis, and a footer in which the picker and the
 * longest statistics tier that fits are vertically centred.
 */
#include "CorvaneUI/Charts/HistoryChartLayout.h"

#include <algorithm>

#include "CorvaneUI/Charts/HistoryChartModel.h"
#include "CorvaneUI/Charts/HistoryChartText.h"

namespace corvane {

HistoryChartLayout HistoryChartLayout::make(qreal width, qreal plotHeight, QSizeF pickerSize,
                                            const std::vector<std::string>& tiers, const TextMeasure& measure) {
    HistoryChartLayout layout;
    // A negative width clamps to 0, as does a negative plot height.
    width = std::max(width, 0.0);
    layout.plot = QRectF(0, 0, width, std::max(plotHeight, 0.0));
    layout.axis = QRectF(0, layout.plot.bottom() + spacing, width, HistoryChartModel::axisHeight);
    const qreal footerTop = layout.axis.bottom() + spacing + footerTopPadding;
    // The footer is as tall as the taller of the picker and one text line.
    const qreal footerHeight = std::max(pickerSize.height(), measure.lineHeight());
    layout.picker = QRectF(QPointF(0, footerTop + (footerHeight - pickerSize.height()) / 2), pickerSize);
    // Picker, spacing, a spacer of at least 4, spacing, then the text.
    const qreal available = width - pickerSize.width() - 2 * footerSpacing - minimumSpacer;
    layout.tier = HistoryChartText::firstThatFits(tiers, available, measure);
    if (layout.tier) {
        const qreal textWidth = measure.width(QString::fromStdString(tiers[*layout.tier]));
        layout.statistics = QRectF(width - textWidth, footerTop + (footerHeight - measure.lineHeight()) / 2,
                                   textWidth, measure.lineHeight());
    }
    layout.height = footerTop + footerHeight;
    return layout;
}

}  // namespace corvane
