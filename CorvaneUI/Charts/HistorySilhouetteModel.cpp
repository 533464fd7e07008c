/*
 * Turns one module's minute history into the silhouette's layers and spoken text. The constructor
 * copies the primary, secondary and shading series once, so new minutes need a new model. shapes
 * stacks a baseline, the shade, the secondary line and the band on one shared scale.
 * accessibilityValue states the average and range of the primary series.
 */
#include "CorvaneUI/Charts/HistorySilhouetteModel.h"

#include <algorithm>
#include <utility>

#include "CorvaneUI/Charts/BandLayer.h"
#include "CorvaneUI/Charts/BandPlot.h"
#include "CorvaneUI/Charts/ChartValueFormat.h"
#include "CorvaneUI/Charts/EmptyBaseline.h"
#include "CorvaneUI/Charts/PlotArea.h"
#include "CorvaneUI/Charts/SecondaryLayer.h"
#include "CorvaneUI/Charts/ShadeLayer.h"

namespace corvane {

namespace {

void append(std::vector<PlotShape>& to, std::vector<PlotShape> from) {
    for (PlotShape& shape : from) to.push_back(std::move(shape));
}

}  // namespace

HistorySilhouetteModel::HistorySilhouetteModel(ModuleHistory module_, const MinuteHistory& day, QColor tint_,
                                               ChartStyle style_)
    : module(std::move(module_)), minutes(day.series(module.key)), tint(tint_), style(style_) {
    if (module.secondary) secondary = day.series(*module.secondary);
    if (module.shading) shade = day.series(*module.shading);
}

ChartScale HistorySilhouetteModel::scale() const {
    // The scale's peak covers the secondary series as well, so its line stays inside the plot; the
    // shade series plays no part.
    const double peak = std::max(minutes.maximum(), secondary ? secondary->maximum() : 0.0);
    return module.scale(peak);
}

QRectF HistorySilhouetteModel::plotRect(QSizeF size) { return PlotArea::plotRect(size); }

bool HistorySilhouetteModel::draws(QSizeF size) { return PlotArea::draws(size); }

std::vector<PlotShape> HistorySilhouetteModel::shapes(QSizeF size, Appearance appearance) const {
    if (!draws(size)) return {};
    const QRectF rect = plotRect(size);
    // The dashed baseline comes first even when there is data, so it lies under the layers.
    std::vector<PlotShape> result = EmptyBaseline{rect}.shapes(appearance);
    if (isEmpty()) return result;
    const ChartScale s = scale();
    if (shade) {
        BandPlot plot(rect, s, *shade);
        // A shade layer is added only when the series crosses the threshold, that is, where the
        // power state changes.
        if (plot.straddles(ShadeLayer::threshold)) append(result, ShadeLayer{std::move(plot)}.shapes(appearance));
    }
    if (secondary) append(result, SecondaryLayer{BandPlot(rect, s, *secondary), tint}.shapes());
    append(result,
           BandLayer{BandPlot(rect, s, minutes), tint, withOpacity(tint, bandOpacity), style, false, std::nullopt}
               .shapes());
    return result;
}

std::string HistorySilhouetteModel::accessibilityLabel() const {
    return std::string(label(module.key)) + ", last 24 hours";
}

std::string HistorySilhouetteModel::accessibilityValue(const MetricFormatter& formatter) const {
    if (isEmpty()) return "No history yet.";
    // The silhouette always uses the key's standard format, not one chosen for a window.
    const ChartValueFormat format = ChartValueFormat::standard(module.key);
    return "average " + format.string(minutes.average(), formatter) + ", range " +
           format.string(minutes.minimum(), formatter) + " to " + format.string(minutes.maximum(), formatter) + ".";
}

}  // namespace corvane
