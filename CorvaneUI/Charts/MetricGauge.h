#pragma once

#include <QWidget>

#include "CorvaneUI/Charts/MetricGaugeModel.h"
#include "CorvaneUI/Design/ViewContext.h"

namespace corvane {

// The dial as a widget of diameter x diameter with its caption centred inside.
// One accessibility element: the label as its name, the caption (else the
// percentage) as its value.
class MetricGauge : public QWidget {
    Q_OBJECT

public:
    using Style = MetricGaugeModel::Style;

    MetricGauge(double fraction, QColor tint, std::string label, std::optional<std::string> caption, Style style,
                qreal diameter, qreal lineWidth, ViewContext context = {}, QWidget* parent = nullptr);

    const MetricGaugeModel& model() const { return model_; }
    // The dial is redrawn at its new length, not swept: a change shows at once.
    void setFraction(double fraction);
    void setCaption(std::optional<std::string> caption);
    void setContext(const ViewContext& context);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    MetricGaugeModel model_;
    ViewContext context_;
};

}  // namespace corvane
