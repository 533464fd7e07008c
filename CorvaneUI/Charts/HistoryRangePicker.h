#pragma once

#include <string>

#include <QWidget>

#include "CorvaneUI/Charts/HistoryRangePickerModel.h"
#include "CorvaneUI/Design/ViewContext.h"

namespace corvane {

// The two-segment control under a history chart: the recent range and "24h". A
// click on a segment selects it and reports the pick; whoever owns the chosen
// range stores it.
class HistoryRangePicker : public QWidget {
    Q_OBJECT

public:
    HistoryRangePicker(std::string recentLabel, HistoryRange selected, ViewContext context = {},
                       QWidget* parent = nullptr);

    const HistoryRangePickerModel& model() const { return model_; }
    void setSelected(HistoryRange range);
    void setRecentLabel(std::string label);
    void setContext(const ViewContext& context);
    // The segments as drawn, in widget coordinates.
    std::vector<HistoryRangePickerModel::Segment> segments() const;

    QSize sizeHint() const override;

signals:
    void rangePicked(corvane::HistoryRange range);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();

    HistoryRangePickerModel model_;
    ViewContext context_;
};

}  // namespace corvane
