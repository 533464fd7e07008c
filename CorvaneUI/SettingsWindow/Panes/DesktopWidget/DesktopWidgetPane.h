/*
 * Declares the settings pane for the desktop widget. It hands out each of its controls through
 * accessors and keeps one ModuleRow of widgets for each module it shows. The module edits take a
 * PanelModule and each make one store update. editModules takes an in-place change to the module
 * vector, the same shape as the DesktopWidgetPaneModel edits. The pane holds the store by
 * reference and the engine as a pointer that may be null, which is why preview() can return none.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "CorvaneUI/SettingsWindow/Controls/ListPaneParts.h"
#include "CorvaneUI/SettingsWindow/Controls/ListRowDrag.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace corvane {

class DesktopWidgetPreview;
class ModuleLabel;
struct MetricAvailability;
class ReorderControls;
class RowIconButton;
class SettingsListBox;
class SettingsListRow;
class SettingsSlider;
class UnavailableBadge;

// The Desktop Widget pane: whether the widget shows, its modules (added, removed,
// reordered by buttons and by dragging) beside a live miniature of the widget,
// its width and opacities, its corner or saved position, its layer and its
// behaviour. Every edit goes through the store, which the widget follows by itself.
class DesktopWidgetPane : public QWidget {
    Q_OBJECT
public:
    explicit DesktopWidgetPane(const SettingsPaneContext& context, QWidget* parent = nullptr);
    ~DesktopWidgetPane() override;

    // One listed module together with the widgets of its list row. Every pointer starts null, so
    // code that reads a row must allow for a part that was never made.
    struct ModuleRow {
        PanelModule module;
        SettingsListRow* row = nullptr;
        ListRowContent* content = nullptr;
        ModuleLabel* label = nullptr;
        UnavailableBadge* badge = nullptr;  // only for a module this machine cannot report
        ReorderControls* reorder = nullptr;
        RowIconButton* remove = nullptr;
        ListRowDrag* drag = nullptr;
    };

    // The edits of the module list, each one store update.
    void add(PanelModule module);
    void remove(PanelModule module);
    // There are two overloads. An int is an offset from the module's place and a size_t is an
    // absolute index. A plain int literal picks the offset form, so pass a size_t when you mean a
    // target index.
    void move(PanelModule module, int offset);
    bool move(PanelModule module, size_t to);
    bool moveDropped(const QString& text, size_t to);

    const std::optional<std::string>& dropTarget() const { return dropTarget_.key(); }

    QCheckBox* showToggle() const { return showToggle_; }
    DesktopWidgetPreview* preview() const { return preview_; }  // none without an engine
    SettingsListBox* moduleList() const { return list_; }
    ListPaneParts::AddMenuButton* addMenu() const { return addMenu_; }
    QWidget* moduleControls() const { return moduleControls_; }
    SettingsSlider* widthSlider() const { return width_; }
    SettingsSlider* opacitySlider() const { return opacity_; }
    QCheckBox* fadeToggle() const { return fade_; }
    SettingsSlider* fadedOpacitySlider() const { return fadedOpacity_; }
    QComboBox* cornerPicker() const { return corner_; }
    QLabel* savedPosition() const { return savedPosition_; }
    QWidget* savedPositionRow() const { return savedPositionRow_; }
    QPushButton* forgetButton() const { return forget_; }
    QComboBox* layerPicker() const { return layer_; }
    QLabel* layerFootnote() const { return layerFootnote_; }
    QWidget* sizeSection() const { return sizeSection_; }
    QWidget* positionSection() const { return positionSection_; }
    QWidget* behaviourSection() const { return behaviourSection_; }
    const std::vector<ModuleRow>& rows() const { return rows_; }

private:
    void build();
    void refresh();
    void rebuildRows();
    // The count is what the model's removeHelp uses to tell when a module is the last one left.
    ModuleRow makeRow(PanelModule module, size_t index, size_t count, const MetricAvailability& availability);
    void targeted(PanelModule module, bool isOver);
    void showDropTarget();
    // Its parameter matches the DesktopWidgetPaneModel list edits, which change a module vector in
    // place, so any of them can be wrapped and passed here.
    void editModules(const std::function<void(std::vector<PanelModule>&)>& change);

    // Held by reference, so the store must outlive the pane.
    SettingsStore& settings_;
    // May be null. The preview exists only when there is an engine, as preview() notes.
    const MetricsEngine* engine_;
    RowDropTarget dropTarget_;
    std::optional<std::vector<PanelModule>> builtFrom_;
    std::vector<std::string> builtNotes_;

    QCheckBox* showToggle_ = nullptr;
    DesktopWidgetPreview* preview_ = nullptr;
    QWidget* moduleControls_ = nullptr;
    SettingsListBox* list_ = nullptr;
    ListPaneParts::AddMenuButton* addMenu_ = nullptr;
    SettingsSlider* width_ = nullptr;
    SettingsSlider* opacity_ = nullptr;
    QCheckBox* fade_ = nullptr;
    SettingsSlider* fadedOpacity_ = nullptr;
    QWidget* fadedOpacityRow_ = nullptr;
    QComboBox* corner_ = nullptr;
    QLabel* savedPosition_ = nullptr;
    QWidget* savedPositionRow_ = nullptr;
    QPushButton* forget_ = nullptr;
    QWidget* forgetRow_ = nullptr;
    QComboBox* layer_ = nullptr;
    QLabel* layerFootnote_ = nullptr;
    QWidget* sizeSection_ = nullptr;
    QWidget* positionSection_ = nullptr;
    QWidget* behaviourSection_ = nullptr;
    std::vector<ModuleRow> rows_;
    ObservationToken readings_;
};

}  // namespace corvane
