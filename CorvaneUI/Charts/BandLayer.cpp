/*
 * Turns a band plot into the ordered shapes of one history series: a dashed level line for a
 * sparse plot, or otherwise the band, filled area or bars that the chart style selects, each
 * paired with an emphasis mark.
 */
#include "CorvaneUI/Charts/BandLayer.h"

namespace corvane {

std::vector<PlotShape> BandLayer::shapes() const {
    if (plot.isEmpty()) return {};
    // With levelsWhenSparse on, one or two sampled columns draw only a faded dashed line at the
    // newest mean.
    if (levelsWhenSparse && plot.sampledCount() <= 2) {
        return {PlotShape{plot.levelPath(), Qt::NoBrush,
                          PlotShape::dashedPen(withOpacity(lineTint, levelOpacity), lineWidth, 2, 3, Qt::FlatCap,
                                               Qt::MiterJoin)}};
    }
    // The scrubbed column, when set, takes the emphasis mark; otherwise the newest sampled column
    // does.
    const std::optional<int64_t> marked = scrubbed ? scrubbed : plot.newestSampled();
    const QPen marksPen = PlotShape::pen(QBrush(lineTint), lineWidth, Qt::RoundCap, Qt::RoundJoin);
    switch (style) {
        case ChartStyle::line:
            return {PlotShape{plot.bandPath(), QBrush(bandTint), Qt::NoPen},
                    PlotShape{plot.strokeMarksPath(lineWidth, marked), Qt::NoBrush, marksPen}};
        case ChartStyle::filledLine:
            return {PlotShape{plot.filledBandPath(), QBrush(bandTint), Qt::NoPen},
                    PlotShape{plot.strokeMarksPath(lineWidth, marked), Qt::NoBrush, marksPen}};
        case ChartStyle::bars: return {PlotShape{plot.barPath(marked), QBrush(lineTint), Qt::NoPen}};
    }
    return {};
}

}  // namespace corvane
