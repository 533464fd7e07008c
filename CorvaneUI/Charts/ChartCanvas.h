#pragma once

#include <vector>

#include <QWidget>

#include "CorvaneUI/Charts/PlotShape.h"

namespace corvane {

// A widget that paints a set of chart shapes in order, antialiased, in its own
// coordinates. It holds no rule of its own: the chart models build the shapes.
class ChartCanvas : public QWidget {
    Q_OBJECT

public:
    explicit ChartCanvas(QWidget* parent = nullptr);

    const std::vector<PlotShape>& shapes() const { return shapes_; }
    // Replaces the shapes and schedules a repaint.
    void setShapes(std::vector<PlotShape> shapes);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<PlotShape> shapes_;
};

}  // namespace corvane
