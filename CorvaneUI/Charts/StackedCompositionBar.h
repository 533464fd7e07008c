#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "CorvaneUI/Charts/CompositionBarModel.h"
#include "CorvaneUI/Design/ViewContext.h"

namespace corvane {

// One horizontal bar split into proportional sections, with the legend under it
// when asked. The height follows the legend form the offered width allows. One
// accessibility element: the title as its name, the total and parts as its value.
class StackedCompositionBar : public QWidget {
    Q_OBJECT

public:
    StackedCompositionBar(std::vector<CompositionSegment> segments, ChartValueFormat format, std::string title,
                          qreal barHeight, bool showsLegend, ViewContext context = {}, QWidget* parent = nullptr);

    const CompositionBarModel& model() const { return model_; }
    qreal barHeight() const { return barHeight_; }
    bool showsLegend() const { return showsLegend_; }
    void setSegments(std::vector<CompositionSegment> segments);
    void setContext(const ViewContext& context);

    // The legend form at the current width.
    CompositionBarModel::LegendForm legendForm() const;
    // Where the legend starts: under the bar, 6 apart.
    qreal legendTop() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    CompositionBarModel model_;
    qreal barHeight_;
    bool showsLegend_;
    ViewContext context_;
};

}  // namespace corvane
