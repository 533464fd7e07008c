#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Settings/ChartSettings.h"
#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneKit/Settings/ThemeSettings.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetReadout.h"
#include "CorvaneUI/Design/ViewContext.h"

class QVBoxLayout;

namespace corvane {

class CapacityBar;
class DesktopWidgetDetailRow;
class DesktopWidgetHeaderRow;
class HistorySilhouette;
class MetricsEngine;

// One module of the desktop widget, one under the other with 4 between them: the
// header row; then, indented 18 to line up with the title, the capacity bar (3
// high, an empty slot of that height without a fraction), the detail lines and,
// when shown, the 24-hour silhouette (24 high, 2 below the lines' spacing).
//
// Without a reading only the header shows, with the failure's short label; while
// the first reading is being collected the module also keeps the bar's slot and
// invisible lines free, as many as it will usually show, so the widget does not
// jump when the reading arrives.
class DesktopWidgetModuleView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal spacing = 4;
    static constexpr qreal indent = 18;
    static constexpr qreal barHeight = 3;
    static constexpr qreal historyHeight = 24;
    static constexpr qreal historyTopInset = 2;

    // What the card hands each module besides the engine.
    struct Options {
        bool isCompact = true;
        bool showsHistory = false;
        ChartStyle chartStyle = ChartStyle::filledLine;
        ThemeSettings theme;  // the user's module colours
        ViewContext context;  // appearance, formatter, reduce motion

        bool operator==(const Options&) const = default;
    };

    // `engine` must outlive the view. Shows nothing until the first refresh.
    DesktopWidgetModuleView(PanelModule module, const MetricsEngine& engine, QWidget* parent = nullptr);
    ~DesktopWidgetModuleView() override;

    PanelModule module() const { return module_; }
    const Options& options() const { return options_; }
    // The readout last shown, or the failure of the module's family.
    const MetricState<DesktopWidgetReadout>& readout() const { return readout_; }

    // Reads the engine again and shows its reading under `options`; values that
    // change roll or slide unless motion is reduced.
    void refresh(const Options& options);

    DesktopWidgetHeaderRow* header() const { return header_; }
    // The bar, or null when its slot is empty (no fraction, no reading).
    CapacityBar* bar() const;
    const std::vector<DesktopWidgetDetailRow*>& detailRows() const { return rows_; }
    // The invisible lines held free while pending.
    const std::vector<DesktopWidgetDetailRow*>& reservedRows() const { return reserved_; }
    HistorySilhouette* history() const { return history_; }

private:
    void showDetails(const std::vector<DesktopWidgetDetail>& details);
    void reserveLines(int count);
    void showHistory(bool shown, QColor tint);
    void settleLayout();

    PanelModule module_;
    const MetricsEngine& engine_;
    Options options_;
    MetricState<DesktopWidgetReadout> readout_ = MetricState<DesktopWidgetReadout>::pending();

    DesktopWidgetHeaderRow* header_;
    QWidget* body_;
    QVBoxLayout* bodyStack_;
    CapacityBar* bar_;
    std::vector<DesktopWidgetDetailRow*> rows_;
    std::vector<DesktopWidgetDetailRow*> reserved_;
    QWidget* historyBox_ = nullptr;
    HistorySilhouette* history_ = nullptr;
    // What the silhouette was made with: a change of either makes it anew.
    QColor historyTint_;
    ChartStyle historyStyle_ = ChartStyle::filledLine;
};

}  // namespace corvane
