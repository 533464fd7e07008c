/*
 * Builds the Desktop Widget pane: a show toggle, a live preview beside a reorderable module list,
 * and size, position and behaviour sections, all bound to the desktopWidget part of the store.
 * refresh() runs on each store change. It enables or disables the sections, shows the rows that
 * depend on fading or on the free corner, and then asks for the module list to be rebuilt through
 * ListRowDrag::afterDrag. rebuildRows does the work only when the modules or their availability
 * notes differ from the last build. Every change to the module list goes through editModules,
 * which applies a model function inside one store update.
 */
#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/LabelText.h"
#include "CorvaneUI/Design/StdText.h"
#include "CorvaneUI/Services/MetricAvailability.h"
#include "CorvaneUI/SettingsWindow/Controls/ListPaneParts.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControls.h"
#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPreview.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"
#include "CorvaneUI/SettingsWindow/SettingsLabels.h"
#include "CorvaneUI/SettingsWindow/SettingsPreview.h"

namespace corvane {

using PaneForm::text;

namespace {

// label gives the text shown to the user; rawValue gives the key used for row keys, drop targets
// and drag payloads.
QString labelText(PanelModule module) { return text(label(module)); }
QString rawText(PanelModule module) { return text(rawValue(module)); }

// The settings field of one member of the widget's section.
template <typename T>
SettingsField<T> widget(T DesktopWidgetSettings::*member) {
    // Binds a field of Settings::desktopWidget, so each control below needs only its member
    // pointer.
    return SettingsField<T>(&Settings::desktopWidget, member);
}

// A slider shown in `format`, heard in `spoken`, whose keys move it by one unit
// of what it shows (`scale` of them to one of the value).
SettingsSlider* slider(QVBoxLayout* rows, std::string_view title, double lower, double upper,
                       SettingsSlider::Format format, SettingsSlider::Format spoken, double scale,
                       SettingsBinding<double> binding, QWidget** rowOut = nullptr) {
    auto* control = new SettingsSlider(text(title), ClosedRange{lower, upper}, std::move(format));
    control->setScale(scale);
    control->setSpokenFormat(std::move(spoken));
    SettingsBindings::bindSlider(control, std::move(binding));
    QWidget* row = PaneForm::row(control);
    rows->addWidget(row);
    // rowOut hands back the whole row, so the caller can hide title and slider together, as
    // refresh does for the faded opacity.
    if (rowOut) *rowOut = row;
    return control;
}

// Gives one note per module, in allCases order, and an empty string where availability has no
// note; rebuildRows compares this list with the last one to tell whether availability changed.
std::vector<std::string> moduleNotes(const MetricAvailability& availability) {
    std::vector<std::string> notes;
    for (const PanelModule module : allCases<PanelModule>())
        notes.push_back(availability.note(requiredSource(module)).value_or(""));
    return notes;
}

}  // namespace

DesktopWidgetPane::DesktopWidgetPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), settings_(*context.settings), engine_(context.engine) {
    setAttribute(Qt::WA_TranslucentBackground);
    build();
    SettingsBindings::follow(this, settings_, [this] { refresh(); });
    // A reading can tell that a module's source cannot report here after all.
    if (engine_)
        readings_ = engine_->observableSnapshot().subscribe([this](const SystemSnapshot&) {
            // Each snapshot queues a rebuild on the event loop instead of rebuilding inside the
            // subscription. Because `this` is the timer's context, a queued call is dropped if the
            // pane is destroyed first. Most snapshots cost only the comparison in rebuildRows.
            QTimer::singleShot(0, this, [this] { ListRowDrag::afterDrag(this, [this] { rebuildRows(); }); });
        });
    // A first refresh here makes the sections and module rows match the store before any change
    // arrives.
    refresh();
}

DesktopWidgetPane::~DesktopWidgetPane() = default;

void DesktopWidgetPane::build() {
    QVBoxLayout* page = PaneForm::page(this);
    SettingsStore& store = settings_;
    using SettingsBindings::binding;
    using SettingsBindings::quantized;
    using D = DesktopWidgetSettings;

    const PaneForm::Section visibility = PaneForm::section(page, {});
    showToggle_ = PaneForm::toggle(visibility.rows, DesktopWidgetPaneModel::showTitle, "desktopWidgetEnabled");
    SettingsBindings::bindCheckBox(showToggle_, binding(store, widget(&D::isEnabled)));

    // The preview beside the module list; the preview stays live while the widget is off.
    const PaneForm::Section modules = PaneForm::section(page, DesktopWidgetPaneModel::modulesHeader);
    auto* beside = new QWidget;
    auto* besideLine = new QHBoxLayout(beside);
    besideLine->setContentsMargins(0, 0, 0, 0);
    besideLine->setSpacing(16);
    // Without an engine there is no preview, and the module column has the line to itself.
    if (engine_) {
        preview_ = new DesktopWidgetPreview(*engine_, settings_);
        besideLine->addWidget(preview_, 0, Qt::AlignTop);
    }
    moduleControls_ = new QWidget;
    auto* column = new QVBoxLayout(moduleControls_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    list_ = new SettingsListBox;
    list_->setAccessibleName(text(DesktopWidgetPaneModel::listLabel));
    column->addWidget(list_);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    addMenu_ = new ListPaneParts::AddMenuButton(DesktopWidgetPaneModel::addTitle, DesktopWidgetPaneModel::addLabel, "addModule");
    controls->addWidget(addMenu_, 0, Qt::AlignVCenter);
    controls->addStretch(1);
    column->addLayout(controls);
    column->addStretch(1);
    besideLine->addWidget(moduleControls_, 1, Qt::AlignTop);
    modules.rows->addWidget(PaneForm::row(beside));

    const PaneForm::Section size = PaneForm::section(page, DesktopWidgetPaneModel::sizeHeader);
    sizeSection_ = ListPaneParts::sectionGroup(size);
    width_ = slider(size.rows, DesktopWidgetPaneModel::widthTitle, D::minimumWidth, D::maximumWidth, SettingsLabels::pixels,
                    SettingsLabels::spokenPixels, SettingsLabels::pixelScale,
                    quantized(store, widget(&D::width), DesktopWidgetPaneModel::widthStep));
    SettingsBindings::bindCheckBox(PaneForm::toggle(size.rows, DesktopWidgetPaneModel::compactTitle, "isCompact"),
                                   binding(store, widget(&D::isCompact)));
    SettingsBindings::bindCheckBox(PaneForm::toggle(size.rows, DesktopWidgetPaneModel::historyTitle, "showsHistoryChart"),
                                   binding(store, widget(&D::showsHistoryChart)));
    opacity_ = slider(size.rows, DesktopWidgetPaneModel::opacityTitle, D::minimumOpacity, D::maximumOpacity, SettingsLabels::percent,
                      SettingsLabels::spokenPercent, SettingsLabels::percentScale,
                      quantized(store, widget(&D::opacity), DesktopWidgetPaneModel::opacityStep));
    fade_ = PaneForm::toggle(size.rows, DesktopWidgetPaneModel::fadeTitle, "dimsWhenInactive");
    // dimsWhenInactive decides, in refresh, whether the faded opacity row below is visible.
    SettingsBindings::bindCheckBox(fade_, binding(store, widget(&D::dimsWhenInactive)));
    // Stepped or dragged past the opacity, it stops there: the store keeps it no higher.
    fadedOpacity_ = slider(size.rows, DesktopWidgetPaneModel::fadedOpacityTitle, D::minimumInactiveOpacity, D::maximumInactiveOpacity,
                           SettingsLabels::percent, SettingsLabels::spokenPercent, SettingsLabels::percentScale,
                           quantized(store, widget(&D::inactiveOpacity), DesktopWidgetPaneModel::opacityStep),
                           &fadedOpacityRow_);

    const PaneForm::Section position = PaneForm::section(page, DesktopWidgetPaneModel::positionHeader);
    positionSection_ = ListPaneParts::sectionGroup(position);
    corner_ = PaneForm::picker(position.rows, DesktopWidgetPaneModel::cornerTitle, "corner");
    SettingsBindings::bindComboBox(corner_, binding(store, widget(&D::corner)));
    savedPosition_ = PaneForm::labelledValue(position.rows, DesktopWidgetPaneModel::savedPositionTitle, {});
    // The widget two levels above the value label is taken as its whole row, so hiding it hides
    // the title and the value together.
    savedPositionRow_ = savedPosition_->parentWidget()->parentWidget();
    forget_ = PaneForm::button(DesktopWidgetPaneModel::forgetTitle, "forgetSavedPosition");
    auto* forgetHolder = new QWidget;
    auto* forgetLine = new QHBoxLayout(forgetHolder);
    forgetLine->setContentsMargins(0, 0, 0, 0);
    forgetLine->addWidget(forget_);
    forgetLine->addStretch(1);
    forgetRow_ = PaneForm::row(forgetHolder);
    position.rows->addWidget(forgetRow_);
    connect(forget_, &QPushButton::clicked, this, [this] {
        // Both coordinates are cleared in one update; refresh then disables the button, which is
        // enabled only while either one is set.
        settings_.update([](Settings& s) {
            s.desktopWidget.originX.reset();
            s.desktopWidget.originY.reset();
        });
    });

    const PaneForm::Section behaviour = PaneForm::section(page, DesktopWidgetPaneModel::behaviourHeader);
    behaviourSection_ = ListPaneParts::sectionGroup(behaviour);
    layer_ = PaneForm::picker(behaviour.rows, DesktopWidgetPaneModel::layerTitle, "depth");
    SettingsBindings::bindComboBox(layer_, binding(store, widget(&D::depth)));
    SettingsBindings::bindCheckBox(PaneForm::toggle(behaviour.rows, DesktopWidgetPaneModel::clickThroughTitle, "isClickThrough"),
                                   binding(store, widget(&D::isClickThrough)));
    SettingsBindings::bindCheckBox(PaneForm::toggle(behaviour.rows, DesktopWidgetPaneModel::allSpacesTitle, "showsOnAllSpaces"),
                                   binding(store, widget(&D::showsOnAllSpaces)));
    // Left empty here; refresh fills it with the detail of the chosen layer.
    layerFootnote_ = new SettingsFootnote({});
    behaviour.footer->addWidget(layerFootnote_);
}

void DesktopWidgetPane::refresh() {
    const DesktopWidgetSettings& widget = settings_.settings().desktopWidget;
    const bool on = widget.isEnabled;
    // With the widget off, the module controls and the three sections are disabled but keep their
    // values, while the show toggle and the preview stay usable.
    moduleControls_->setEnabled(on);
    sizeSection_->setEnabled(on);
    positionSection_->setEnabled(on);
    behaviourSection_->setEnabled(on);

    // Hidden, not cleared: the faded opacity stays stored while fading is off.
    fadedOpacityRow_->setVisible(widget.dimsWhenInactive);
    // The saved position and the button that forgets it matter only for the free corner, so both
    // rows show only then.
    const bool free = widget.corner == DesktopWidgetCorner::free;
    savedPositionRow_->setVisible(free);
    forgetRow_->setVisible(free);
    savedPosition_->setText(qs(DesktopWidgetPaneModel::savedPositionText(widget.originX, widget.originY)));
    forget_->setEnabled(widget.originX.has_value() || widget.originY.has_value());
    layerFootnote_->setText(text(detail(widget.depth)));
    update();

    // Deferred through afterDrag, so the rows are not torn down in the middle of a row drag.
    ListRowDrag::afterDrag(this, [this] { rebuildRows(); });
}

void DesktopWidgetPane::rebuildRows() {
    const auto& modules = settings_.settings().desktopWidget.modules;
    const MetricAvailability availability{SettingsPreview::snapshot(engine_)};
    const std::vector<std::string> notes = moduleNotes(availability);
    // builtFrom_ is empty before the first build, so the first call always builds; after that,
    // unchanged modules and notes skip the whole rebuild.
    if (builtFrom_ && *builtFrom_ == modules && builtNotes_ == notes) return;
    builtFrom_ = modules;
    builtNotes_ = notes;

    // A control used from the keyboard goes with the rows it rebuilt: the focus
    // follows its module to the new row.
    const std::optional<SettingsListBox::FocusPlace> focus = list_->focusPlace();
    list_->clear();
    rows_.clear();
    // Each row learns its index and the total count, which decide its reorder arrows, its remove
    // button and its drop index.
    for (size_t i = 0; i < modules.size(); ++i) {
        ModuleRow row = makeRow(modules[i], i, modules.size(), availability);
        list_->addRow(row.row);
        rows_.push_back(row);
    }
    if (focus) list_->restoreFocus(*focus);

    // The add menu is refilled on each rebuild with the entries the model offers for the current
    // modules, along with its enabled state and help text.
    const DesktopWidgetPaneModel::AddMenu menu = DesktopWidgetPaneModel::addMenu(modules);
    QMenu* entries = addMenu_->itemMenu();
    entries->clear();
    for (const PanelModule module : menu.entries)
        entries->addAction(LabelText::of(label(module)), this, [this, module] { add(module); });
    addMenu_->setEnabled(menu.isEnabled);
    addMenu_->setToolTip(qs(menu.help));
    // Reapplies any drag highlight to the new rows, which start from the state read at
    // construction.
    showDropTarget();
}

DesktopWidgetPane::ModuleRow DesktopWidgetPane::makeRow(PanelModule module, size_t index, size_t count,
                                                       const MetricAvailability& availability) {
    ModuleRow row;
    row.module = module;
    const QString moduleLabel = labelText(module);
    row.content = new ListRowContent(moduleLabel);
    auto* line = new QHBoxLayout(row.content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    row.label = new ModuleLabel(module);
    line->addWidget(row.label);
    line->addSpacing(8);
    line->addStretch(1);
    // A badge appears only for a module whose required source has a note.
    if (const auto note = availability.note(requiredSource(module))) {
        row.badge = new UnavailableBadge(qs(*note));
        line->addWidget(row.badge);
    }
    // Up is offered except on the first row and down except on the last: with three modules, index
    // 2 gets up only (2 > 0, but 3 < 3 fails).
    row.reorder = new ReorderControls(index > 0, index + 1 < count, moduleLabel,
                                      [this, module](int offset) { move(module, offset); });
    line->addWidget(row.reorder);
    row.remove = new RowIconButton(QStringLiteral("trash"), qs(DesktopWidgetPaneModel::removeHelp(module, count)),
                                   qs(DesktopWidgetPaneModel::removeLabel(module)), [this, module] { remove(module); });
    row.remove->setObjectName(QStringLiteral("remove"));
    // The last remaining module cannot be removed.
    row.remove->setEnabled(count >= 2);
    line->addWidget(row.remove);

    row.row = new SettingsListRow(row.content, index == 0, dropTarget_.is(std::string(rawValue(module))));
    row.row->setKey(rawText(module));
    // The payload is the module's raw value. A drop clears the highlight first, then refuses an
    // empty payload, or asks the model to move the dropped module to this row's index.
    row.drag = ListRowDrag::attach(row.row, {.payload = rawText(module),
                                             .previewText = moduleLabel,
                                             .targeted = [this, module](bool isOver) { targeted(module, isOver); },
                                             .dropped = [this, index](const QString& dropped) {
                                                 dropTarget_.clear();
                                                 showDropTarget();
                                                 return !dropped.isEmpty() && moveDropped(dropped, index);
                                             }});
    return row;
}

void DesktopWidgetPane::targeted(PanelModule module, bool isOver) {
    // dropTarget_ tracks entering and leaving by raw value, and showDropTarget then repaints every
    // row from it.
    dropTarget_.targeted(std::string(rawValue(module)), isOver);
    showDropTarget();
}

void DesktopWidgetPane::showDropTarget() {
    for (const ModuleRow& row : rows_) row.row->setDropTarget(dropTarget_.is(std::string(rawValue(row.module))));
}

void DesktopWidgetPane::editModules(const std::function<void(std::vector<PanelModule>&)>& change) {
    // Each edit of the list is a single store update, so observers see one change per add, remove
    // or move.
    settings_.update([&](Settings& s) { change(s.desktopWidget.modules); });
}

void DesktopWidgetPane::add(PanelModule module) {
    editModules([module](auto& modules) { DesktopWidgetPaneModel::add(modules, module); });
}

void DesktopWidgetPane::remove(PanelModule module) {
    editModules([module](auto& modules) { DesktopWidgetPaneModel::remove(modules, module); });
}

// offset moves a module by steps from its place, while the size_t overload below moves it to an
// absolute index.
void DesktopWidgetPane::move(PanelModule module, int offset) {
    editModules([module, offset](auto& modules) { DesktopWidgetPaneModel::move(modules, module, offset); });
}

bool DesktopWidgetPane::move(PanelModule module, size_t to) {
    bool moved = false;
    // The model's answer is captured from inside the update, which runs even when the model
    // reports no move.
    editModules([&](auto& modules) { moved = DesktopWidgetPaneModel::move(modules, module, to); });
    return moved;
}

bool DesktopWidgetPane::moveDropped(const QString& dropped, size_t to) {
    bool moved = false;
    // The payload is handed to the model as std::string to parse; the bool tells the drag whether
    // the drop was taken.
    editModules([&](auto& modules) { moved = DesktopWidgetPaneModel::moveDropped(modules, dropped.toStdString(), to); });
    return moved;
}

}  // namespace corvane
