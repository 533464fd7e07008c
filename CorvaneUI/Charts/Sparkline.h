#pragma once

#include <QWidget>

#include "CorvaneUI/Charts/SparklineModel.h"
#include "CorvaneUI/Design/ViewContext.h"

namespace corvane {

// The compact chart as a widget of a fixed height: the scale caption at the top
// right when the model gives one, the plot in the rest. One accessibility element.
class Sparkline : public QWidget {
    Q_OBJECT

public:
    Sparkline(ChartSeries series, ChartSettings settings, qreal height, ViewContext context = {},
              QWidget* parent = nullptr);

    const SparklineModel& model() const { return model_; }
    void setSeries(ChartSeries series);
    void setContext(const ViewContext& context);

    // The caption's line (empty without a caption) and the plot area below it.
    QRectF captionArea() const;
    QRectF plotArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    SparklineModel model_;
    ViewContext context_;
};

}  // namespace corvane
