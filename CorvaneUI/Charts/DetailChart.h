#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "CorvaneUI/Charts/DetailChartModel.h"
#include "CorvaneUI/Design/RollingText.h"
#include "CorvaneUI/Design/ViewContext.h"

namespace corvane {

// The large recent-history chart as a widget: header, plot and footer of its
// model, as wide as offered and as high as the header, the plot height and the
// footer. The latest values in the header roll their changed digits when they
// change. One accessibility element with the chart's spoken summary.
class DetailChart : public QWidget {
    Q_OBJECT

public:
    DetailChart(ChartSeries series, ChartSettings settings, qreal height, std::optional<std::string> title,
                ViewContext context = {}, QWidget* parent = nullptr);
    DetailChart(std::vector<ChartSeries> series, ChartSettings settings, qreal height,
                std::optional<std::string> title, ViewContext context = {}, QWidget* parent = nullptr);

    const DetailChartModel& model() const { return model_; }
    void setSeries(std::vector<ChartSeries> series);
    void setContext(const ViewContext& context);

    // Where the parts sit in the widget at its current width.
    DetailChartModel::HeaderLayout headerLayout() const;
    QRectF plotArea() const;
    QRectF footerArea() const;
    // The statistics text the footer shows at the current width.
    std::string statisticsText() const;
    // The latest-value texts of the header as they are drawn, one per callout.
    const std::vector<std::unique_ptr<RollingText>>& calloutValues() const { return calloutValues_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    DetailChartModel model_;
    ViewContext context_;
    std::vector<std::unique_ptr<RollingText>> calloutValues_;
};

}  // namespace corvane
