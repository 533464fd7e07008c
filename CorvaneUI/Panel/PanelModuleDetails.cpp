/*
 * Builds and refreshes the widget for an expanded panel section: a body of rows drawn from a
 * PanelModuleDetailsModel, with a history chart in its own box below. Each refresh makes a new
 * model from the engine's snapshot and the settings. PanelDetailsUpdate then decides whether to
 * leave the body alone, update it in place or build it anew, and the chart is updated after that.
 * BodyWalker does both building and updating by walking the model in display order, so the parts
 * recorded at build time line up with what a later update visits. The chosen chart range lives as
 * a property on the enclosing PanelModuleView, so it survives a new chart or a new details widget.
 */
#include "CorvaneUI/Panel/PanelModuleDetails.h"

#include <QVBoxLayout>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Charts/ChartValueFormat.h"
#include "CorvaneUI/Charts/HistoryChart.h"
#include "CorvaneUI/Charts/ModuleHistory.h"
#include "CorvaneUI/Charts/PlotShape.h"
#include "CorvaneUI/Charts/StackedCompositionBar.h"
#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/ReadoutRow.h"
#include "CorvaneUI/Design/UnavailableNote.h"
#include "CorvaneUI/Panel/PanelBarRow.h"
#include "CorvaneUI/Panel/PanelCoreRow.h"
#include "CorvaneUI/Panel/PanelDetailGrid.h"
#include "CorvaneUI/Panel/PanelDetailsUpdate.h"
#include "CorvaneUI/Panel/PanelModuleView.h"
#include "CorvaneUI/Panel/PanelProcessRowView.h"
#include "CorvaneUI/Panel/PanelSegmentLegend.h"
#include "CorvaneUI/Panel/PanelTextItem.h"
#include "CorvaneUI/Panel/PanelUsageRow.h"

#include "CorvaneUI/Design/StdText.h"

namespace corvane {

namespace {

using Model = PanelModuleDetailsModel;

// With no engine the model is made from SystemSnapshot::empty(); updateChart also checks the
// engine and hides the chart in that case.
const SystemSnapshot& snapshotOf(const PanelDetailInputs& in) {
    return in.engine ? in.engine->snapshot() : SystemSnapshot::empty();
}

// With no settings store, a default-constructed Settings supplies the panel and chart settings.
Settings settingsOf(const PanelDetailInputs& in) { return in.settings ? in.settings->settings() : Settings{}; }

// Every refresh makes the whole model afresh; only comparing it with the previous one decides how
// much of the widget changes.
Model modelOf(const PanelDetailInputs& in) {
    return Model::make(in.module, snapshotOf(in), settingsOf(in).panel, in.context.metricFormatter,
                       in.context.appearance);
}

// A vertical stack of the details' rows: leading, 4 apart, no margins.
QVBoxLayout* stack(QWidget* widget, qreal spacing = Model::stackSpacing) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    // The spacing is a qreal truncated to int: 4 stays 4, while 4.5 would become 4.
    layout->setSpacing(static_cast<int>(spacing));
    return layout;
}

// The optional heading is followed by 2 pixels of space, then one PanelProcessRowView per row with
// no spacing between them; `top` moves the whole list down through its top margin.
QWidget* processList(const std::vector<PanelProcessRows::Row>& rows, const QString* heading, qreal top = 0) {
    auto* list = new QWidget;
    QVBoxLayout* layout = stack(list, 0);
    layout->setContentsMargins(0, static_cast<int>(top), 0, 0);
    if (heading) {
        auto* text = new PanelTextItem(*heading, Design::Text::label(),
                                       [](Appearance a) { return Design::Palette::secondaryText(a); });
        layout->addWidget(text);
        layout->addSpacing(2);
    }
    for (const PanelProcessRows::Row& row : rows) layout->addWidget(new PanelProcessRowView(row));
    return list;
}

// Hands a process list built by `processList` its rows; false when it holds
// another number of rows.
bool updateProcessList(QWidget& list, const std::vector<PanelProcessRows::Row>& rows) {
    // The heading is a PanelTextItem, so only the row views are counted, and they are matched to
    // the rows by position.
    const QList<PanelProcessRowView*> views = list.findChildren<PanelProcessRowView*>(Qt::FindDirectChildrenOnly);
    // For example, a list built with 5 rows that is handed 6 fails here, and the caller then
    // builds the body anew.
    if (static_cast<size_t>(views.size()) != rows.size()) return false;
    for (size_t i = 0; i < rows.size(); ++i) views[static_cast<qsizetype>(i)]->setRow(rows[i]);
    return true;
}

// Walks the rows of each module in the order they show. Building (with a layout),
// it makes each part, adds it to the stack and records it in `parts`; updating
// (without one), it hands the recorded part at the same place its new values.
// One walk for both keeps the two from drifting apart. An update that meets a
// part of another kind, or runs out of parts, fails: the caller builds anew.
struct BodyWalker {
    // Non-null while building; null puts the walker in update mode.
    QVBoxLayout* layout;
    // Shared with the owner: it is filled while building and read by position while updating.
    std::vector<QWidget*>& parts;
    const PanelDetailInputs& in;
    // The bar colour for the current appearance; only the makers read it, so an updated part keeps
    // the tint it was made with.
    QColor tint;
    // Index of the next recorded part that an update will take.
    size_t next = 0;
    // Set once any part is missing or of the wrong kind, and never cleared.
    bool failed = false;

    template <typename W, typename Make, typename Update>
    void part(Make make, Update update) {
        if (layout) {
            W* widget = make();
            parts.push_back(widget);
            layout->addWidget(widget);
            return;
        }
        // qobject_cast gives null when the recorded part is a different widget type, and running
        // past the end also gives null; either way the walk is marked failed.
        W* widget = next < parts.size() ? qobject_cast<W*>(parts[next]) : nullptr;
        ++next;
        if (!widget) {
            failed = true;
            return;
        }
        update(*widget);
    }

    // True when an update handed out every recorded part.
    bool completed() const { return !failed && next == parts.size(); }

    void grid(const std::vector<PanelDetailEntry>& entries) {
        // An empty grid makes no part in either mode, so building and updating skip it alike.
        if (entries.empty()) return;
        part<PanelDetailGrid>([&] { return new PanelDetailGrid(entries); },
                              [&](PanelDetailGrid& g) { g.setValues(entries); });
    }
    void readout(const PanelDetailEntry& entry) {
        part<ReadoutRow>([&] { return new ReadoutRow(entry.label, entry.value); },
                         [&](ReadoutRow& r) { r.setValue(entry.value); });
    }
    void bar(const PanelDetailBar& bar) {
        // The label, tint and label width are fixed when the row is made; an update changes only
        // the value text and the fraction.
        part<PanelBarRow>(
            [&] { return new PanelBarRow(qs(bar.label), qs(bar.value), bar.fraction, tint, bar.labelWidth); },
            [&](PanelBarRow& r) { r.setValue(qs(bar.value), bar.fraction); });
    }
    void usage(const std::string& name, bool ejectable, const std::string& value, double fraction) {
        part<PanelUsageRow>([&] { return new PanelUsageRow(qs(name), ejectable, qs(value), fraction, tint); },
                            [&](PanelUsageRow& r) { r.setValue(qs(value), fraction); });
    }
    void note(const MetricFailure& failure) {
        // A note's text is part of the shape: an update finds the same one.
        part<UnavailableNote>([&] { return new UnavailableNote(failure); }, [](UnavailableNote&) {});
    }
    // The list is recorded as a plain QWidget, so any recorded widget passes the cast; the
    // row-count check in updateProcessList is what can fail this step.
    void processes(const std::vector<PanelProcessRows::Row>& rows, const QString* heading, qreal top = 0) {
        part<QWidget>([&] { return processList(rows, heading, top); },
                      [&](QWidget& list) { failed = failed || !updateProcessList(list, rows); });
    }

    void operator()(const std::monostate&) {}

    void operator()(const PanelCPUDetails& cpu) {
        // One PanelCoreRow per core row; an update needs the same number of rows in the same
        // order.
        for (const PanelCPUDetails::CoreRow& row : cpu.coreRows)
            part<PanelCoreRow>(
                [&] {
                    return new PanelCoreRow(qs(row.label), row.loads, row.busy, tint, row.slotWidth, row.labelWidth,
                                            in.context.metricFormatter);
                },
                [&](PanelCoreRow& r) { r.setLoads(row.loads, row.busy, in.context.metricFormatter); });
        grid(cpu.entries);
    }

    void operator()(const PanelMemoryDetails& memory) {
        // The bar and the legend share this byte format.
        const ChartValueFormat bytes(ChartValueFormat::Kind::memoryBytes);
        part<StackedCompositionBar>(
            [&] {
                return new StackedCompositionBar(memory.segments, bytes, PanelMemoryDetails::compositionTitle,
                                                 PanelMemoryDetails::barHeight, false, in.context);
            },
            [&](StackedCompositionBar& b) {
                b.setContext(in.context);
                b.setSegments(memory.segments);
            });
        part<PanelSegmentLegend>(
            [&] { return new PanelSegmentLegend(memory.segments, bytes, in.context.metricFormatter); },
            [&](PanelSegmentLegend& l) { l.setSegments(memory.segments, in.context.metricFormatter); });
        bar(memory.pressure);
        grid(memory.entries);
        // When the process state has failed, the section ends after the grid; gaining or losing
        // the list changes the part count, so an in-place update over that change fails.
        if (memory.processes) {
            const QString heading = QString::fromUtf8(PanelProcessRows::memoryHeading);
            processes(*memory.processes, &heading, Model::processListTopPadding);
        }
    }

    void operator()(const PanelGPUDetails& gpu) {
        // A GPU with a note shows only the note, and its memory bar and grid are skipped.
        if (gpu.note) {
            note(*gpu.note);
            return;
        }
        if (gpu.memory) bar(*gpu.memory);
        grid(gpu.entries);
    }

    void operator()(const PanelNetworkDetails& network) {
        grid(network.entries);
        if (network.publicAddress) readout(*network.publicAddress);
        if (network.signal) bar(*network.signal);
    }

    void operator()(const PanelDiskDetails& disk) {
        for (const PanelDiskDetails::Volume& v : disk.volumes) usage(v.name, v.isEjectable, v.usage, v.fraction);
        grid(disk.entries);
    }

    void operator()(const PanelBatteryDetails& battery) {
        if (battery.charge)
            part<CapacityBar>([&] { return new CapacityBar(*battery.charge, tint, PanelUsageRow::barHeight); },
                              [&](CapacityBar& b) { b.setFraction(*battery.charge); });
        if (battery.adapter) readout(*battery.adapter);
        grid(battery.entries);
        for (const PanelBatteryDetails::Accessory& a : battery.accessories) usage(a.name, false, a.value, a.fraction);
    }

    void operator()(const PanelThermalDetails& thermal) {
        grid(thermal.entries);
        if (thermal.note) note(*thermal.note);
    }

    void operator()(const std::vector<PanelProcessRows::Row>& rows) {
        // Process rows sit flush against each other; the spacing is set only while building,
        // because the layout keeps it afterwards.
        if (layout) layout->setSpacing(0);
        processes(rows, nullptr);
    }

    void operator()(const PanelSystemDetails& system) {
        // The system section uses its own spacing instead of the stack's default of 4.
        if (layout) layout->setSpacing(static_cast<int>(PanelSystemDetails::spacing));
        readout(system.model);
        grid(system.entries);
    }

    // With a failure only the note is shown; the content is monostate then and would add nothing.
    void walk(const Model& model) {
        if (model.failure)
            note(*model.failure);
        else
            std::visit(*this, model.content);
    }
};

}  // namespace

// The fixed vertical policy makes the height follow the content's size hint.
PanelModuleDetails::PanelModuleDetails(const PanelDetailInputs& inputs, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The chart box goes in first; rebuildBody inserts the body at index 0, so the rows always sit
    // above the chart.
    QVBoxLayout* layout = stack(this);
    chartBox_ = new QWidget;
    QVBoxLayout* chartLayout = stack(chartBox_, 0);
    chartLayout->setContentsMargins(0, static_cast<int>(Model::chartTopPadding), 0, 0);
    layout->addWidget(chartBox_);
    // The first refresh builds the body and, if wanted, the chart.
    refresh(inputs);
}

void PanelModuleDetails::refresh(const PanelDetailInputs& inputs) {
    Model next = modelOf(inputs);
    if (!hasModel_) {
        model_ = std::move(next);
        hasModel_ = true;
        rebuildBody(inputs);
    } else {
        // Even with Kind::none the chart is still updated below, so it receives the engine's
        // latest histories.
        switch (PanelDetailsUpdate::between(model_, next)) {
        case PanelDetailsUpdate::Kind::none:
            break;
        case PanelDetailsUpdate::Kind::inPlace:
            model_ = std::move(next);
            // model_ is replaced before the walk because the walker reads it; if the parts do not
            // line up, the body is rebuilt instead.
            if (!updateBody(inputs)) rebuildBody(inputs);
            break;
        case PanelDetailsUpdate::Kind::rebuild:
            model_ = std::move(next);
            rebuildBody(inputs);
            break;
        }
    }
    updateChart(inputs);
    // The height may have changed, so the parent layout is asked to lay out again.
    updateGeometry();
}

// The new body is built completely before the old one is removed. Its parts are its children, so
// deleting the old body also disposes of the widgets that parts_ used to point to.
void PanelModuleDetails::rebuildBody(const PanelDetailInputs& inputs) {
    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    QVBoxLayout* layout = stack(body);
    std::vector<QWidget*> parts;
    BodyWalker{layout, parts, inputs, PanelModuleView::barTint(inputs.context.appearance)}.walk(model_);
    // This is the QVBoxLayout that the constructor made with stack; the static_cast relies on
    // that.
    auto* outer = static_cast<QVBoxLayout*>(this->layout());
    if (body_) {
        outer->removeWidget(body_);
        delete body_;
    }
    body_ = body;
    parts_ = std::move(parts);
    outer->insertWidget(0, body_);
}

// With no body yet there is nothing to update, and the caller rebuilds.
bool PanelModuleDetails::updateBody(const PanelDetailInputs& inputs) {
    if (!body_) return false;
    BodyWalker walker{nullptr, parts_, inputs, PanelModuleView::barTint(inputs.context.appearance)};
    walker.walk(model_);
    // A failed walk, or one that left recorded parts unvisited, means the shape differs from what
    // is on screen.
    if (!walker.completed()) return false;
    body_->updateGeometry();
    return true;
}

void PanelModuleDetails::updateChart(const PanelDetailInputs& inputs) {
    const std::optional<ModuleHistory> series = historySeries(inputs.module);
    // The chart needs all four conditions: showsChart, no failure, a history series and an engine
    // to supply histories. If any is missing, the chart is deleted and its box hidden.
    const bool wanted = model_.showsChart && !model_.failure && series && inputs.engine;
    if (!wanted) {
        delete chart_;
        chart_ = nullptr;
        chartBox_->hide();
        return;
    }
    const Settings settings = settingsOf(inputs);
    const Appearance appearance = inputs.context.appearance;
    const QColor line = chartLine(appearance);
    const QColor band = chartBand(appearance);
    // The tints depend only on the appearance, so a difference here means the appearance has
    // changed.
    if (chart_ && (chart_->model().lineTint() != line || chart_->model().bandTint() != band)) {
        // The chart takes its tints when it is made: for another appearance it is
        // made again, on the range it showed.
        const std::optional<HistoryRange> range = chart_->chosenRange() ? chart_->chosenRange() : storedRange();
        delete chart_;
        chart_ = nullptr;
        // The old chart's own choice wins; when it had none, the range stored on the section is
        // used.
        makeChart(inputs, *series, settings, range);
    } else if (chart_) {
        // The same chart takes the fresh histories, the chart settings and the context.
        chart_->setHistories(inputs.engine->history(), inputs.engine->dayHistory());
        chart_->setSettings(settings.charts);
        chart_->setContext(inputs.context);
    } else {
        // A first chart opens on the section's stored range, if there is one.
        makeChart(inputs, *series, settings, storedRange());
    }
    chartBox_->show();
}

QColor PanelModuleDetails::chartLine(Appearance appearance) { return Design::Palette::secondaryText(appearance); }

// The band is the primary text colour at 10% opacity; updateChart compares these two tints to
// detect a change of appearance.
QColor PanelModuleDetails::chartBand(Appearance appearance) {
    return withOpacity(Design::Palette::primaryText(appearance), 0.1);
}

void PanelModuleDetails::makeChart(const PanelDetailInputs& inputs, const ModuleHistory& series,
                                   const Settings& settings, std::optional<HistoryRange> range) {
    const Appearance appearance = inputs.context.appearance;
    chart_ = new HistoryChart(series, inputs.engine->history(), inputs.engine->dayHistory(), settings.charts,
                              chartLine(appearance), chartBand(appearance), Model::chartHeight, range, inputs.context);
    // Each range the user picks is written to the section, where a later chart or details widget
    // reads it back.
    connect(chart_, &HistoryChart::rangeChosen, this, [this](HistoryRange picked) { storeRange(picked); });
    chartBox_->layout()->addWidget(chart_);
}

// Walks up to the nearest PanelModuleView; when there is no such ancestor, or the property is
// unset, there is no stored range.
std::optional<HistoryRange> PanelModuleDetails::storedRange() const {
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const PanelModuleView*>(w)) {
            const QVariant stored = w->property(rangeProperty);
            if (!stored.isValid()) return std::nullopt;
            // The range is stored as an int and cast back to HistoryRange.
            return static_cast<HistoryRange>(stored.toInt());
        }
    }
    return std::nullopt;
}

// Without a PanelModuleView ancestor the picked range is not kept anywhere.
void PanelModuleDetails::storeRange(HistoryRange range) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<PanelModuleView*>(w)) {
            w->setProperty(rangeProperty, static_cast<int>(range));
            return;
        }
    }
}

void PanelModuleDetails::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Built before it joined its section: take the range the section kept.
    if (chart_) {
        const auto range = storedRange();
        // The chart is touched only when the stored range differs from the one it already shows.
        if (range && chart_->chosenRange() != range) chart_->setChosenRange(range);
    }
}

PanelDetailHook PanelModuleDetails::hook() {
    PanelDetailHook hook;
    // The details are made without a parent; whoever calls make places them.
    hook.make = [](const PanelDetailInputs& in) -> QWidget* { return new PanelModuleDetails(in); };
    hook.refresh = [](QWidget* content, const PanelDetailInputs& in) {
        auto* details = qobject_cast<PanelModuleDetails*>(content);
        // Returns false for content that is not one of these details, and it is left unrefreshed.
        if (!details) return false;
        details->refresh(in);
        return true;
    };
    return hook;
}

void PanelModuleDetails::install() { PanelDetailHook::install(hook()); }

}  // namespace corvane
