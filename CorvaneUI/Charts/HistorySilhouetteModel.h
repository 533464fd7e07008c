#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/History/MinuteSeries.h"
#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartScale.h"
#include "CorvaneUI/Charts/ModuleHistory.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// The compact 24-hour view of one module: the band, secondary and shade layers
// over the module's minute history, without axis or pointer, and its spoken text.
struct HistorySilhouetteModel {
    ModuleHistory module;
    MinuteSeries minutes;
    std::optional<MinuteSeries> secondary;
    std::optional<MinuteSeries> shade;
    QColor tint;
    ChartStyle style = ChartStyle::filledLine;

    static constexpr double bandOpacity = 0.24;

    HistorySilhouetteModel(ModuleHistory module, const MinuteHistory& day, QColor tint, ChartStyle style);

    // No sampled minute in the primary series.
    bool isEmpty() const { return minutes.sampledCount() == 0; }
    // Shared by every plot of the silhouette.
    ChartScale scale() const;

    // Inset 2 on the left, right and top, none at the bottom.
    static QRectF plotRect(QSizeF size);
    // Whether a view of this size draws at all: its plot is wider and taller than 1.
    static bool draws(QSizeF size);
    // Back to front: the dashed baseline, then (with a sampled minute) the shade
    // where the power state changes, the secondary line and the primary band.
    std::vector<PlotShape> shapes(QSizeF size, Appearance appearance) const;

    // "Memory Used, last 24 hours".
    std::string accessibilityLabel() const;
    // "No history yet." or "average A, range L to H."
    std::string accessibilityValue(const MetricFormatter& formatter) const;
};

}  // namespace corvane
