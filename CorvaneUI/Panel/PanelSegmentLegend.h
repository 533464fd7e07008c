#pragma once

#include <vector>

#include <QWidget>

#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Charts/ChartValueFormat.h"
#include "CorvaneUI/Charts/CompositionSegment.h"

namespace corvane {

// The two-column legend under a composition bar: per named part a 6 × 6 colour
// chip, the short name and the value. Remainders are never listed. Hidden from
// accessibility: the bar speaks for it.
class PanelTextItem;

class PanelSegmentLegend : public QWidget {
    Q_OBJECT
public:
    PanelSegmentLegend(std::vector<CompositionSegment> segments, ChartValueFormat format,
                       const MetricFormatter& formatter, QWidget* parent = nullptr);

    // The listed segments cut into rows of two (the last may hold one).
    static std::vector<std::vector<CompositionSegment>> rows(const std::vector<CompositionSegment>& segments);
    int rowCount() const { return rowCount_; }
    // New sizes for the same listed segments in the same order: the value texts
    // follow them.
    void setSegments(const std::vector<CompositionSegment>& segments, const MetricFormatter& formatter);
    // The value texts as shown, in the order listed.
    QStringList valueTexts() const;

private:
    ChartValueFormat format_;
    std::vector<PanelTextItem*> values_;
    int rowCount_ = 0;
};

}  // namespace corvane
