#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include "CorvaneUI/Charts/HistoryChartLayout.h"
#include "CorvaneUI/Charts/HistoryChartModel.h"
#include "CorvaneUI/Design/ViewContext.h"

class QVariantAnimation;

namespace corvane {

class HistoryRangePicker;

// The interactive history chart under an expanded module section: the plot with
// its layers, the time axis, and the footer with the range picker and the
// statistics line. The pointer over the plot scrubs a column: a crosshair marks
// it and the footer reads it out. The chart is one accessibility element that
// speaks its summary.
//
// The chosen range belongs to whoever shows the chart: the picker reports a pick
// through `rangeChosen` and the chart keeps showing it from then on.
class HistoryChart : public QWidget {
    Q_OBJECT

public:
    HistoryChart(ModuleHistory module, const MetricHistory& history, const MinuteHistory& day,
                 ChartSettings settings, QColor tint, QColor band, qreal height,
                 std::optional<HistoryRange> range = std::nullopt, ViewContext context = {},
                 QWidget* parent = nullptr);
    ~HistoryChart() override;

    const HistoryChartModel& model() const { return *model_; }
    const std::optional<HistoryScrub>& scrub() const { return scrub_; }
    const std::optional<HistoryRange>& chosenRange() const { return chosenRange_; }
    HistoryChartLayout layoutNow() const;
    HistoryRangePicker* picker() const { return picker_; }
    // The plot's current opacity (0 while hidden during a disclosure).
    qreal plotOpacity() const { return plotOpacity_; }
    // The fade of the plot during a disclosure; tests drive its clock.
    QVariantAnimation* fadeAnimation() const { return fade_; }
    // The statistics tiers of this render, longest first.
    std::vector<std::string> statisticsTiers() const;
    // The time-axis labels of this render.
    std::vector<std::string> axisLabels() const;

    // New samples: the chart is rebuilt; a scrub keeps the columns it took until
    // the pointer moves again.
    void setHistories(const MetricHistory& history, const MinuteHistory& day);
    void setSettings(const ChartSettings& settings);
    void setChosenRange(std::optional<HistoryRange> range);
    // A change of the disclosure flag fades the plot in or out.
    void setContext(const ViewContext& context);
    QSize sizeHint() const override;

signals:
    void rangeChosen(corvane::HistoryRange range);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The clock texts follow the widget's locale: the application's default unless
    // the chart or a parent was given one, so a change of either redraws them.
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void relayout();
    void updateAccessibility();
    void setScrub(std::optional<HistoryScrub> scrub);
    void fadeTo(qreal opacity);

    ModuleHistory module_;
    MetricHistory history_;
    MinuteHistory day_;
    ChartSettings settings_;
    QColor lineTint_;
    QColor bandTint_;
    qreal plotHeight_;
    std::optional<HistoryRange> chosenRange_;
    ViewContext context_;
    std::unique_ptr<HistoryChartModel> model_;
    std::optional<HistoryScrub> scrub_;
    bool hasAppeared_ = false;
    bool appearedWhileDisclosing_ = false;
    qreal plotOpacity_ = 1;
    HistoryRangePicker* picker_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
};

}  // namespace corvane
