#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"
#include "CorvaneUI/SettingsWindow/Controls/ListPaneParts.h"
#include "CorvaneUI/SettingsWindow/Controls/ListRowDrag.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"

class QCheckBox;

namespace corvane {

class ListRowContent;
struct MetricAvailability;
class MenuBarPreviewStrip;
class ReorderControls;
class RowIconButton;
class RowMenu;
class SettingsListBox;
class SettingsListRow;
class UnavailableBadge;

// The Menu Bar pane: whether the menu-bar item shows, a live preview of the
// readouts drawn as the strip draws them, the readouts themselves (added,
// removed, reordered by buttons and by dragging, each with its metric, style and
// caption) and whether they share one item. Every edit goes through the store,
// which the status strip follows by itself.
class MenuBarPane : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarPane(const SettingsPaneContext& context, QWidget* parent = nullptr);
    ~MenuBarPane() override;

    // One readout's row as built from the stored list.
    struct ReadoutRow {
        UUID id;
        SettingsListRow* row = nullptr;
        ListRowContent* content = nullptr;
        QCheckBox* enable = nullptr;
        RowMenu* metricMenu = nullptr;
        RowMenu* styleMenu = nullptr;        // none while the metric is unavailable here
        UnavailableBadge* badge = nullptr;   // only then
        ReorderControls* reorder = nullptr;
        RowIconButton* remove = nullptr;
        ListRowDrag* drag = nullptr;
    };

    // The edits of the list, each one store update addressed by identifier.
    void add(MenuBarMetric metric);
    void remove(const UUID& id);
    void move(const UUID& id, int offset);
    bool moveDropped(const QString& idString, size_t target);
    void mutate(const UUID& id, const std::function<void(MenuBarItemConfig&)>& change);

    MenuBarRenderModel previewModel() const;
    const std::optional<std::string>& dropTarget() const { return dropTarget_.key(); }

    QCheckBox* showToggle() const { return showToggle_; }
    QCheckBox* combineToggle() const { return combineToggle_; }
    MenuBarPreviewStrip* previewStrip() const { return strip_; }
    SettingsListBox* readoutList() const { return list_; }
    ListPaneParts::AddMenuButton* addMenu() const { return addMenu_; }
    QWidget* readoutsSection() const { return readoutsSection_; }
    QWidget* layoutSection() const { return layoutSection_; }
    const std::vector<ReadoutRow>& rows() const { return rows_; }

private:
    void build();
    void refresh();
    void rebuildRows();
    void fillAddMenu(const MetricAvailability& availability);
    ReadoutRow makeRow(const MenuBarItemConfig& item, size_t index, size_t count, bool isLastEnabled,
                       const MetricAvailability& availability);
    void fillStyleMenu(RowMenu* menu, const MenuBarItemConfig& item);
    void targeted(const UUID& id, bool isOver);
    void showDropTarget();
    void scheduleStrip();

    SettingsStore& settings_;
    const MetricsEngine* engine_;
    RowDropTarget dropTarget_;
    std::optional<Settings> builtFrom_;  // what the rows were built from
    std::vector<std::string> builtNotes_;

    QCheckBox* showToggle_ = nullptr;
    QCheckBox* combineToggle_ = nullptr;
    MenuBarPreviewStrip* strip_ = nullptr;
    SettingsListBox* list_ = nullptr;
    ListPaneParts::AddMenuButton* addMenu_ = nullptr;
    QWidget* readoutsSection_ = nullptr;
    QWidget* layoutSection_ = nullptr;
    std::vector<ReadoutRow> rows_;
    ObservationToken readings_;
    bool stripScheduled_ = false;
};

}  // namespace corvane
