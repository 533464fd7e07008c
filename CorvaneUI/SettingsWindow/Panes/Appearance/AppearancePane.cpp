/*
 * Builds the Appearance pane's widgets once and then keeps them in step with the store. Each
 * control writes through the store. On a store change or a palette change, refresh() recomputes
 * the facts of the All Metrics row and of every family cell from the stored theme and the current
 * light or dark appearance. The family cells are created from allCases<CollectorID>() and kept in
 * cells_, so refresh and familyCell can reach each one by its id.
 */
#include "CorvaneUI/SettingsWindow/Panes/Appearance/AppearancePane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorRow.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/Panes/Appearance/AppearancePaneModel.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"

namespace corvane {

using PaneForm::text;
using SettingsBindings::binding;
using SettingsBindings::bindCheckBox;
using SettingsBindings::bindComboBox;

namespace {

// Turns the model's duration choices into the combo box's value and label pairs, in the model's
// order.
std::vector<SettingsChoice<double>> durationChoices() {
    std::vector<SettingsChoice<double>> choices;
    for (const AppearancePaneModel::DurationChoice& choice : AppearancePaneModel::durationChoices())
        choices.push_back({choice.seconds, QString::fromStdString(choice.label)});
    return choices;
}

}  // namespace

AppearancePane::AppearancePane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), settings_(*context.settings), sampler_(context.colorSampler) {
    setAttribute(Qt::WA_TranslucentBackground);
    build();
    // Hooked to the store only after build, so each change the store reports re-reads the theme
    // into rows that already exist.
    SettingsBindings::follow(this, settings_, [this] { refresh(); });
}

AppearancePane::~AppearancePane() = default;

// Uses find rather than operator[], so an id without a cell gives nullptr and adds no empty entry
// to cells_.
ColorRow* AppearancePane::familyCell(CollectorID id) const {
    const auto found = cells_.find(id);
    return found == cells_.end() ? nullptr : found->second;
}

void AppearancePane::build() {
    QVBoxLayout* page = PaneForm::page(this);
    SettingsStore& store = settings_;
    // Appearance and theme are read here only for the first facts; refresh reads them again on
    // later changes.
    const Appearance appearance = appearanceOf(palette());
    const ThemeSettings& theme = store.settings().theme;

    const PaneForm::Section look = PaneForm::section(page, {});
    bindComboBox(PaneForm::picker(look.rows, AppearancePaneModel::themeTitle, "appearance"),
                 binding(store, &Settings::general, &GeneralSettings::appearance));
    // store is a reference to settings_, so capturing it by reference reaches the store itself and
    // stays usable after build returns.
    allMetrics_ = new ColorRow(ColorRow::Kind::row, AppearancePaneModel::allMetrics(theme, appearance),
                               [&store](std::optional<ThemeColor> color) { AppearancePaneModel::storeAll(store, color); }, sampler_);
    allMetrics_->setObjectName("allMetrics");
    look.rows->addWidget(PaneForm::row(allMetrics_));
    look.footer->addWidget(new SettingsFootnote(text(AppearancePaneModel::allMetricsFootnote)));

    const PaneForm::Section colours = PaneForm::section(page, AppearancePaneModel::metricColoursHeader);
    auto* gridHolder = new QWidget;
    auto* grid = new QGridLayout(gridHolder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(AppearancePaneModel::gridColumnSpacing);
    grid->setVerticalSpacing(AppearancePaneModel::gridRowSpacing);
    int position = 0;
    // One cell per family, in allCases order; that order also fixes each cell's place in the grid.
    for (const CollectorID id : allCases<CollectorID>()) {
        auto* cell = new ColorRow(ColorRow::Kind::cell, AppearancePaneModel::family(id, theme, appearance),
                                  [&store, id](std::optional<ThemeColor> color) { AppearancePaneModel::storeFamily(store, id, color); },
                                  sampler_);
        // Object names are the family's raw value followed by "Colour", which gives every cell a
        // name of its own.
        cell->setObjectName(QString::fromUtf8(rawValue(id).data()) + QStringLiteral("Colour"));
        cells_[id] = cell;
        // Cells fill the grid row by row: with three columns, position 4 lands in row 1, column 1
        // (4 / 3 and 4 % 3).
        grid->addWidget(cell, position / AppearancePaneModel::gridColumns, position % AppearancePaneModel::gridColumns);
        ++position;
    }
    // Equal stretch on every column splits the width evenly between them.
    for (int column = 0; column < AppearancePaneModel::gridColumns; ++column) grid->setColumnStretch(column, 1);
    colours.rows->addWidget(PaneForm::row(gridHolder));

    const PaneForm::Section charts = PaneForm::section(page, AppearancePaneModel::chartsHeader);
    bindComboBox(PaneForm::picker(charts.rows, AppearancePaneModel::chartStyleTitle, "chartStyle"),
                 binding(store, &Settings::charts, &ChartSettings::style));
    bindComboBox(PaneForm::picker(charts.rows, AppearancePaneModel::keepHistoryTitle, "historyDuration"),
                 binding(store, &Settings::charts, &ChartSettings::historyDuration), durationChoices());
    bindCheckBox(PaneForm::toggle(charts.rows, AppearancePaneModel::historyChartTitle, "showsHistoryChart"),
                 binding(store, &Settings::panel, &PanelSettings::showsHistoryChart));
}

void AppearancePane::refresh() {
    if (!allMetrics_) return;  // a palette change while the rows are still being built
    const Appearance appearance = appearanceOf(palette());
    const ThemeSettings& theme = settings_.settings().theme;
    // Existing rows get new facts and no widget is recreated.
    allMetrics_->setFacts(AppearancePaneModel::allMetrics(theme, appearance));
    for (const auto& [id, cell] : cells_) cell->setFacts(AppearancePaneModel::family(id, theme, appearance));
}

void AppearancePane::changeEvent(QEvent* event) {
    // The base handler runs first, so QWidget's own reaction to the change is kept.
    QWidget::changeEvent(event);
    // The built-in colours differ between light and dark.
    if (event->type() == QEvent::PaletteChange) refresh();
}

}  // namespace corvane
