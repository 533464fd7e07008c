#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "CorvaneUI/Charts/HistoryRange.h"
#include "CorvaneUI/Panel/PanelDetailHook.h"
#include "CorvaneUI/Panel/PanelModuleDetailsModel.h"

namespace corvane {

class HistoryChart;
struct ModuleHistory;
struct Settings;

// The details of one expanded panel section: the module's rows, bars, grids and
// lists (or the unavailable note of a module without a reading) and, at the foot,
// the module's history chart. New readings update it in place: while the rows
// keep their shape (see PanelDetailsUpdate) the same widgets take the new values,
// so readouts roll their digits and bars move; the rows are built anew only when
// their shape changed. The chart keeps its range, which is stored on the section
// so it survives a rebuild of the details. A new appearance in the inputs builds
// the rows again in it and redraws the chart.
class PanelModuleDetails : public QWidget {
    Q_OBJECT
public:
    explicit PanelModuleDetails(const PanelDetailInputs& inputs, QWidget* parent = nullptr);

    // The hook that plugs these details into the panel's sections.
    static PanelDetailHook hook();
    // Makes `hook()` the one new panels use.
    static void install();

    const PanelModuleDetailsModel& model() const { return model_; }
    // The rows above the chart (the note for a failure).
    QWidget* body() const { return body_; }
    HistoryChart* chart() const { return chart_; }

    // Brings the details up to date with the inputs.
    void refresh(const PanelDetailInputs& inputs);

    // The chart's line and band tints in an appearance.
    static QColor chartLine(Appearance appearance);
    static QColor chartBand(Appearance appearance);

    // The name of the section's property that keeps the chosen history range.
    static constexpr const char* rangeProperty = "corvaneHistoryRange";

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildBody(const PanelDetailInputs& inputs);
    // Hands the parts on screen the values of `model_`; false when they do not
    // line up with it (then the body is built anew).
    bool updateBody(const PanelDetailInputs& inputs);
    void updateChart(const PanelDetailInputs& inputs);
    void makeChart(const PanelDetailInputs& inputs, const ModuleHistory& series, const Settings& settings,
                   std::optional<HistoryRange> range);
    std::optional<HistoryRange> storedRange() const;
    void storeRange(HistoryRange range);

    PanelModuleDetailsModel model_;
    bool hasModel_ = false;
    QWidget* body_ = nullptr;
    std::vector<QWidget*> parts_;  // the body's parts in the order they show
    QWidget* chartBox_ = nullptr;
    HistoryChart* chart_ = nullptr;
};

}  // namespace corvane
