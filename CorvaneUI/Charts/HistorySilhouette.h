#pragma once

#include <QWidget>

#include "CorvaneUI/Charts/HistorySilhouetteModel.h"
#include "CorvaneUI/Design/ViewContext.h"

namespace corvane {

// The compact, non-interactive 24-hour view of one module under a desktop-widget
// section: a fixed height, the offered width, and one accessibility element that
// speaks the day's average and range.
class HistorySilhouette : public QWidget {
    Q_OBJECT

public:
    HistorySilhouette(ModuleHistory module, const MinuteHistory& day, QColor tint, ChartStyle style, qreal height,
                      ViewContext context = {}, QWidget* parent = nullptr);

    const HistorySilhouetteModel& model() const { return model_; }
    // New minutes: the model is rebuilt and the view repainted.
    void setDay(const MinuteHistory& day);
    void setContext(const ViewContext& context);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibility();

    HistorySilhouetteModel model_;
    qreal height_;
    ViewContext context_;
};

}  // namespace corvane
