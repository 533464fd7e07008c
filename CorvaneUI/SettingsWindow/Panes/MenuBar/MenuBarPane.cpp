/*
 * Builds the Menu Bar pane's widgets once, then keeps them in step with the settings store and,
 * when there is an engine, with its snapshots. Each store change runs refresh, which redraws the
 * preview strip, enables or disables the sections, and queues rebuildRows until no row drag is
 * running. rebuildRows recreates the readout rows only when the stored item list or the per-metric
 * availability notes differ from what the rows were built from. Row controls capture their item's
 * UUID and call mutate, add, remove, move or moveDropped, and each of these makes one store
 * update. The resulting store change comes back through refresh. dropTarget_ holds the key of the
 * row under a drag, and showDropTarget copies it into the rows.
 */
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPane.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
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
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPreviewStrip.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"
#include "CorvaneUI/SettingsWindow/SettingsPreview.h"

namespace corvane {

using PaneForm::text;

namespace {

QString labelText(MenuBarMetric metric) { return text(label(metric)); }

// Gives one entry per metric, in allCases order, with an empty string for a metric that is
// available. Comparing this vector with builtNotes_ is how rebuildRows notices that availability
// changed.
std::vector<std::string> metricNotes(const MetricAvailability& availability) {
    std::vector<std::string> notes;
    for (const MenuBarMetric metric : allCases<MenuBarMetric>()) notes.push_back(availability.note(metric).value_or(""));
    return notes;
}

}  // namespace

// build runs first so that strip_, the sections and list_ exist before any callback can reach
// refresh. The final refresh draws the first state without waiting for a store change.
MenuBarPane::MenuBarPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), settings_(*context.settings), engine_(context.engine) {
    setAttribute(Qt::WA_TranslucentBackground);
    build();
    SettingsBindings::follow(this, settings_, [this] { refresh(); });
    // A new reading only schedules a strip redraw and does not run a full refresh. Its token is
    // kept in readings_.
    if (engine_)
        readings_ = engine_->observableSnapshot().subscribe([this](const SystemSnapshot&) { scheduleStrip(); });
    refresh();
}

MenuBarPane::~MenuBarPane() = default;

// Lays out the sections top to bottom in page order. The two toggles are bound straight to
// MenuBarSettings fields through SettingsBindings, so they need no handlers here.
void MenuBarPane::build() {
    QVBoxLayout* page = PaneForm::page(this);
    SettingsStore& store = settings_;
    using SettingsBindings::binding;

    const PaneForm::Section visibility = PaneForm::section(page, {});
    showToggle_ = PaneForm::toggle(visibility.rows, MenuBarPaneModel::showTitle, "menuBarVisible");
    SettingsBindings::bindCheckBox(showToggle_, binding(store, &Settings::menuBar, &MenuBarSettings::isVisible));

    const PaneForm::Section preview = PaneForm::section(page, MenuBarPaneModel::previewHeader);
    strip_ = new MenuBarPreviewStrip;
    // No insets: the strip fills its row.
    ListPaneParts::removeBoxInsets(preview);
    preview.rows->addWidget(strip_);

    const PaneForm::Section readouts = PaneForm::section(page, MenuBarPaneModel::readoutsHeader);
    // The readouts and layout groups are kept so that refresh can disable them together while the
    // item is hidden.
    readoutsSection_ = ListPaneParts::sectionGroup(readouts);
    list_ = new SettingsListBox;
    list_->setAccessibleName(text(MenuBarPaneModel::listLabel));
    readouts.rows->addWidget(PaneForm::row(list_));
    auto* controls = new QWidget;
    auto* controlsLine = new QHBoxLayout(controls);
    controlsLine->setContentsMargins(0, 0, 0, 0);
    controlsLine->setSpacing(8);
    // The menu of this button is left empty here. fillAddMenu fills it on each rebuild because its
    // entries depend on what the machine can report.
    addMenu_ = new ListPaneParts::AddMenuButton(MenuBarPaneModel::addTitle, MenuBarPaneModel::addLabel, "addReadout");
    controlsLine->addWidget(addMenu_, 0, Qt::AlignVCenter);
    controlsLine->addStretch(1);
    readouts.rows->addWidget(PaneForm::row(controls));

    const PaneForm::Section layout = PaneForm::section(page, MenuBarPaneModel::layoutHeader);
    layoutSection_ = ListPaneParts::sectionGroup(layout);
    combineToggle_ = PaneForm::toggle(layout.rows, MenuBarPaneModel::combineTitle, "usesCombinedItem");
    SettingsBindings::bindCheckBox(combineToggle_,
                                   binding(store, &Settings::menuBar, &MenuBarSettings::usesCombinedItem));
    layout.footer->addWidget(new SettingsFootnote(text(MenuBarPaneModel::layoutFootnote)));
}

// engine_ may be null. SettingsPreview supplies the snapshot and history that are used either way.
MenuBarRenderModel MenuBarPane::previewModel() const {
    return MenuBarPaneModel::previewModel(settings_.settings(), SettingsPreview::snapshot(engine_), SettingsPreview::history(engine_));
}

// Coalesces readings: any number of snapshots that arrive before the event loop runs lead to one
// strip redraw. The flag is cleared inside the callback so that the next reading can schedule
// again.
void MenuBarPane::scheduleStrip() {
    if (stripScheduled_) return;
    stripScheduled_ = true;
    // With `this` as the context object, Qt drops the queued call if the pane is destroyed first.
    QTimer::singleShot(0, this, [this] {
        stripScheduled_ = false;
        const MenuBarRenderModel model = previewModel();
        // The second argument tells the strip whether the model has no items at all.
        strip_->setModel(model, model.items.empty());
        // A reading can tell that a metric cannot be reported here after all.
        ListRowDrag::afterDrag(this, [this] { rebuildRows(); });
    });
}

void MenuBarPane::refresh() {
    const Settings& settings = settings_.settings();
    const MenuBarRenderModel model = previewModel();
    strip_->setModel(model, model.items.empty());
    // The preview and the first switch stay live while the item is hidden.
    readoutsSection_->setEnabled(settings.menuBar.isVisible);
    layoutSection_->setEnabled(settings.menuBar.isVisible);
    // The rows' own controls are rebuilt only when the list or what the machine
    // can report changed, and never under a running drag of one of them.
    ListRowDrag::afterDrag(this, [this] { rebuildRows(); });
}

void MenuBarPane::rebuildRows() {
    const Settings& settings = settings_.settings();
    const MetricAvailability availability{SettingsPreview::snapshot(engine_)};
    const std::vector<std::string> notes = metricNotes(availability);
    // Rows are kept when neither the items nor the notes changed. For example, flipping the
    // combine toggle changes the settings but leaves every row widget in place. Only menuBar.items
    // is compared, even though the whole Settings is stored.
    if (builtFrom_ && builtFrom_->menuBar.items == settings.menuBar.items && builtNotes_ == notes) return;
    builtFrom_ = settings;
    builtNotes_ = notes;

    // A control used from the keyboard goes with the rows it rebuilt: the focus
    // follows its readout to the new row.
    const std::optional<SettingsListBox::FocusPlace> focus = list_->focusPlace();
    list_->clear();
    rows_.clear();
    const auto& items = settings.menuBar.items;
    for (size_t i = 0; i < items.size(); ++i) {
        // The lone enabled item is marked per row so that makeRow can disable its switch.
        ReadoutRow row = makeRow(items[i], i, items.size(), MenuBarPaneModel::isLastEnabled(items, items[i].id), availability);
        list_->addRow(row.row);
        rows_.push_back(row);
    }
    if (focus) list_->restoreFocus(*focus);
    fillAddMenu(availability);
    // When canAdd is false the button is disabled, and its tooltip explains that the list is full.
    const bool roomForMore = MenuBarPaneModel::canAdd(items);
    addMenu_->setEnabled(roomForMore);
    addMenu_->setToolTip(roomForMore ? QString() : text(MenuBarPaneModel::fullListHelp));
    // Reapplies any drag highlight to the freshly built rows, which were created with the
    // highlight as of this moment.
    showDropTarget();
}

// The menu is cleared first so that entries never pile up across rebuilds. Each action captures
// its metric by value, and unavailable metrics are still offered.
void MenuBarPane::fillAddMenu(const MetricAvailability& availability) {
    QMenu* menu = addMenu_->itemMenu();
    menu->clear();
    for (const MenuBarPaneModel::AddEntry& entry : MenuBarPaneModel::addEntries(availability)) {
        const MenuBarMetric metric = entry.metric;
        menu->addAction(LabelText::of(entry.title), this, [this, metric] { add(metric); });
    }
}

// Handlers capture the item's UUID rather than its position, so an edit still reaches the right
// item after the list was reordered. The one exception is the drop handler, which uses `index` as
// the drop position.
MenuBarPane::ReadoutRow MenuBarPane::makeRow(const MenuBarItemConfig& item, size_t index, size_t count,
                                             bool isLastEnabled, const MetricAvailability& availability) {
    ReadoutRow row;
    row.id = item.id;
    const UUID id = item.id;
    const QString metricLabel = labelText(item.metric);
    row.content = new ListRowContent(metricLabel, qs(MenuBarPaneModel::rowAccessibilityValue(item)));
    auto* line = new QHBoxLayout(row.content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);

    row.enable = new QCheckBox;
    row.enable->setObjectName(QStringLiteral("enable"));
    row.enable->setChecked(item.isEnabled);
    // Disabling this switch for the only enabled readout keeps the user from turning that readout
    // off from here.
    row.enable->setEnabled(!isLastEnabled);
    row.enable->setToolTip(qs(MenuBarPaneModel::enableHelp(item, isLastEnabled)));
    row.enable->setAccessibleName(qs(MenuBarPaneModel::enableLabel(item.metric)));
    connect(row.enable, &QCheckBox::toggled, this,
            [this, id](bool on) { mutate(id, [on](MenuBarItemConfig& c) { c.isEnabled = on; }); });
    line->addWidget(row.enable);

    row.metricMenu = new RowMenu(metricLabel, MenuBarPaneModel::metricMenuWidth, qs(MenuBarPaneModel::metricMenuLabel(item.metric)));
    row.metricMenu->setObjectName(QStringLiteral("metric"));
    QMenu* metrics = row.metricMenu->itemMenu();
    metrics->addSection(LabelText::of(MenuBarPaneModel::metricPickerTitle));
    // A QActionGroup is exclusive by default, so exactly one metric shows as checked.
    auto* metricGroup = new QActionGroup(metrics);
    for (const MenuBarMetric metric : allCases<MenuBarMetric>()) {
        QAction* action = metrics->addAction(LabelText::of(label(metric)));
        action->setCheckable(true);
        action->setChecked(metric == item.metric);
        metricGroup->addAction(action);
        // setMetric also replaces the style when the new metric does not support it.
        connect(action, &QAction::triggered, this,
                [this, id, metric] { mutate(id, [metric](MenuBarItemConfig& c) { MenuBarPaneModel::setMetric(c, metric); }); });
    }
    line->addWidget(row.metricMenu);
    line->addSpacing(6);
    line->addStretch(1);

    // An unavailable metric shows a badge instead of the style menu, which leaves styleMenu null
    // in the row.
    if (const auto note = availability.note(item.metric)) {
        row.badge = new UnavailableBadge(qs(*note));
        line->addWidget(row.badge);
    } else {
        row.styleMenu = new RowMenu(text(label(item.style)), std::nullopt, qs(MenuBarPaneModel::styleMenuLabel(item.metric)));
        row.styleMenu->setObjectName(QStringLiteral("style"));
        fillStyleMenu(row.styleMenu, item);
        line->addWidget(row.styleMenu);
    }

    // Moving up is offered only when index > 0, and moving down only when index + 1 < count. For
    // example, the first of three rows can move down but not up.
    row.reorder = new ReorderControls(index > 0, index + 1 < count, metricLabel,
                                      [this, id](int offset) { move(id, offset); });
    line->addWidget(row.reorder);
    row.remove = new RowIconButton(QStringLiteral("trash"), qs(MenuBarPaneModel::removeHelp(item.metric, count)),
                                   qs(MenuBarPaneModel::removeLabel(item.metric)), [this, id] { remove(id); });
    row.remove->setObjectName(QStringLiteral("remove"));
    // The remove button is disabled on a single remaining readout, which matches the guard in
    // MenuBarPaneModel::remove.
    row.remove->setEnabled(count >= 2);
    line->addWidget(row.remove);

    row.row = new SettingsListRow(row.content, index == 0, dropTarget_.is(id.uuidString()));
    row.row->setKey(qs(id.uuidString()));
    row.drag = ListRowDrag::attach(
        row.row, {.payload = qs(id.uuidString()),
                  .previewText = metricLabel,
                  .targeted = [this, id](bool isOver) { targeted(id, isOver); },
                  .dropped = [this, index](const QString& dropped) {
                      dropTarget_.clear();
                      showDropTarget();
                      return !dropped.isEmpty() && moveDropped(dropped, index);
                  }});
    return row;
}

// Offers only the styles that supportedStyles lists for the metric. The caption switch is added
// only when the current style supports a caption.
void MenuBarPane::fillStyleMenu(RowMenu* menu, const MenuBarItemConfig& item) {
    const UUID id = item.id;
    QMenu* styles = menu->itemMenu();
    styles->addSection(LabelText::of(MenuBarPaneModel::stylePickerTitle));
    auto* group = new QActionGroup(styles);
    for (const MenuBarDisplayStyle style : supportedStyles(item.metric)) {
        QAction* action = styles->addAction(LabelText::of(label(style)));
        action->setCheckable(true);
        action->setChecked(style == item.style);
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, id, style] { mutate(id, [style](MenuBarItemConfig& c) { c.style = style; }); });
    }
    if (!supportsCaption(item.style)) return;
    styles->addSeparator();
    // The title depends on the style: a bar gets its caption beside it, and other styles get it
    // above the value.
    QAction* caption = styles->addAction(LabelText::of(MenuBarPaneModel::captionToggleTitle(item)));
    caption->setCheckable(true);
    caption->setChecked(item.showsCaption);
    // This uses toggled rather than triggered, so any change to the check state is written to the
    // store.
    connect(caption, &QAction::toggled, this,
            [this, id](bool on) { mutate(id, [on](MenuBarItemConfig& c) { c.showsCaption = on; }); });
}

void MenuBarPane::targeted(const UUID& id, bool isOver) {
    dropTarget_.targeted(id.uuidString(), isOver);
    showDropTarget();
}

void MenuBarPane::showDropTarget() {
    // Each row compares its own UUID string with the current target key, so at most the one
    // matching row is highlighted.
    for (const ReadoutRow& row : rows_) row.row->setDropTarget(dropTarget_.is(row.id.uuidString()));
}

// An id that is no longer in the list changes nothing, for example when a row's handler runs after
// its item was removed.
void MenuBarPane::mutate(const UUID& id, const std::function<void(MenuBarItemConfig&)>& change) {
    settings_.update([&](Settings& s) {
        if (MenuBarItemConfig* item = MenuBarPaneModel::find(s.menuBar.items, id)) change(*item);
    });
}

void MenuBarPane::add(MenuBarMetric metric) {
    // The UUID is drawn outside the update closure so that the closure itself stays deterministic.
    // MenuBarPaneModel::add ignores the request when the list is full.
    const UUID id = UUID::random();
    settings_.update([&](Settings& s) { MenuBarPaneModel::add(s.menuBar.items, metric, id); });
}

void MenuBarPane::remove(const UUID& id) {
    settings_.update([&](Settings& s) { MenuBarPaneModel::remove(s.menuBar.items, id); });
}

void MenuBarPane::move(const UUID& id, int offset) {
    settings_.update([&](Settings& s) { MenuBarPaneModel::move(s.menuBar.items, id, offset); });
}

bool MenuBarPane::moveDropped(const QString& idString, size_t target) {
    // A refused drop leaves the list as it was, so the store records no change.
    bool moved = false;
    settings_.update([&](Settings& s) { moved = MenuBarPaneModel::moveDropped(s.menuBar.items, idString.toStdString(), target); });
    return moved;
}

}  // namespace corvane
