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
#include "CorvaneUI/Panel/PanelModuleView.h"
#include "CorvaneUI/Panel/PanelProcessRowView.h"
#include "CorvaneUI/Panel/PanelSegmentLegend.h"
#include "CorvaneUI/Panel/PanelTextItem.h"
#include "CorvaneUI/Panel/PanelUsageRow.h"

namespace corvane {

namespace {

using Model = PanelModuleDetailsModel;

QString qs(const std::string& text) { return QString::fromStdString(text); }

const SystemSnapshot& snapshotOf(const PanelDetailInputs& in) {
    return in.engine ? in.engine->snapshot() : SystemSnapshot::empty();
}

Settings settingsOf(const PanelDetailInputs& in) { return in.settings ? in.settings->settings() : Settings{}; }

Model modelOf(const PanelDetailInputs& in) {
    return Model::make(in.module, snapshotOf(in), settingsOf(in).panel, in.context.metricFormatter,
                       in.context.appearance);
}

// A vertical stack of the details' rows: leading, 4 apart, no margins.
QVBoxLayout* stack(QWidget* widget, qreal spacing = Model::stackSpacing) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    return layout;
}

PanelBarRow* barRow(const PanelDetailBar& bar, QColor tint) {
    return new PanelBarRow(qs(bar.label), qs(bar.value), bar.fraction, tint, bar.labelWidth);
}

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

// The rows of each module, in the order they show.
struct BodyBuilder {
    QVBoxLayout* layout;
    const PanelDetailInputs& in;
    QColor tint;

    void grid(const std::vector<PanelDetailEntry>& entries) const {
        if (!entries.empty()) layout->addWidget(new PanelDetailGrid(entries));
    }
    void readout(const PanelDetailEntry& entry) const { layout->addWidget(new ReadoutRow(entry.label, entry.value)); }

    void operator()(const std::monostate&) const {}

    void operator()(const PanelCPUDetails& cpu) const {
        for (const PanelCPUDetails::CoreRow& row : cpu.coreRows)
            layout->addWidget(new PanelCoreRow(qs(row.label), row.loads, row.busy, tint, row.slotWidth, row.labelWidth,
                                               in.context.metricFormatter));
        grid(cpu.entries);
    }

    void operator()(const PanelMemoryDetails& memory) const {
        const ChartValueFormat bytes(ChartValueFormat::Kind::memoryBytes);
        layout->addWidget(new StackedCompositionBar(memory.segments, bytes, PanelMemoryDetails::compositionTitle,
                                                    PanelMemoryDetails::barHeight, false, in.context));
        layout->addWidget(new PanelSegmentLegend(memory.segments, bytes, in.context.metricFormatter));
        layout->addWidget(barRow(memory.pressure, tint));
        grid(memory.entries);
        if (memory.processes) {
            const QString heading = QString::fromUtf8(PanelProcessRows::memoryHeading);
            layout->addWidget(processList(*memory.processes, &heading, Model::processListTopPadding));
        }
    }

    void operator()(const PanelGPUDetails& gpu) const {
        if (gpu.note) {
            layout->addWidget(new UnavailableNote(*gpu.note));
            return;
        }
        if (gpu.memory) layout->addWidget(barRow(*gpu.memory, tint));
        grid(gpu.entries);
    }

    void operator()(const PanelNetworkDetails& network) const {
        grid(network.entries);
        if (network.publicAddress) readout(*network.publicAddress);
        if (network.signal) layout->addWidget(barRow(*network.signal, tint));
    }

    void operator()(const PanelDiskDetails& disk) const {
        for (const PanelDiskDetails::Volume& v : disk.volumes)
            layout->addWidget(new PanelUsageRow(qs(v.name), v.isEjectable, qs(v.usage), v.fraction, tint));
        grid(disk.entries);
    }

    void operator()(const PanelBatteryDetails& battery) const {
        if (battery.charge) layout->addWidget(new CapacityBar(*battery.charge, tint, PanelUsageRow::barHeight));
        if (battery.adapter) readout(*battery.adapter);
        grid(battery.entries);
        for (const PanelBatteryDetails::Accessory& a : battery.accessories)
            layout->addWidget(new PanelUsageRow(qs(a.name), false, qs(a.value), a.fraction, tint));
    }

    void operator()(const PanelThermalDetails& thermal) const {
        grid(thermal.entries);
        if (thermal.note) layout->addWidget(new UnavailableNote(*thermal.note));
    }

    void operator()(const std::vector<PanelProcessRows::Row>& rows) const {
        layout->setSpacing(0);
        layout->addWidget(processList(rows, nullptr));
    }

    void operator()(const PanelSystemDetails& system) const {
        layout->setSpacing(static_cast<int>(PanelSystemDetails::spacing));
        readout(system.model);
        grid(system.entries);
    }
};

}  // namespace

PanelModuleDetails::PanelModuleDetails(const PanelDetailInputs& inputs, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QVBoxLayout* layout = stack(this);
    chartBox_ = new QWidget;
    QVBoxLayout* chartLayout = stack(chartBox_, 0);
    chartLayout->setContentsMargins(0, static_cast<int>(Model::chartTopPadding), 0, 0);
    layout->addWidget(chartBox_);
    refresh(inputs);
}

void PanelModuleDetails::refresh(const PanelDetailInputs& inputs) {
    Model next = modelOf(inputs);
    if (!hasModel_ || !(next == model_)) {
        model_ = std::move(next);
        hasModel_ = true;
        rebuildBody(inputs);
    }
    updateChart(inputs);
    updateGeometry();
}

void PanelModuleDetails::rebuildBody(const PanelDetailInputs& inputs) {
    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    QVBoxLayout* layout = stack(body);
    if (model_.failure) {
        layout->addWidget(new UnavailableNote(*model_.failure));
    } else {
        std::visit(BodyBuilder{layout, inputs, PanelModuleView::barTint(inputs.context.appearance)}, model_.content);
    }
    auto* outer = static_cast<QVBoxLayout*>(this->layout());
    if (body_) {
        outer->removeWidget(body_);
        delete body_;
    }
    body_ = body;
    outer->insertWidget(0, body_);
}

void PanelModuleDetails::updateChart(const PanelDetailInputs& inputs) {
    const std::optional<ModuleHistory> series = historySeries(inputs.module);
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
    if (chart_ && (chart_->model().lineTint() != line || chart_->model().bandTint() != band)) {
        // The chart takes its tints when it is made: for another appearance it is
        // made again, on the range it showed.
        const std::optional<HistoryRange> range = chart_->chosenRange() ? chart_->chosenRange() : storedRange();
        delete chart_;
        chart_ = nullptr;
        makeChart(inputs, *series, settings, range);
    } else if (chart_) {
        chart_->setHistories(inputs.engine->history(), inputs.engine->dayHistory());
        chart_->setSettings(settings.charts);
        chart_->setContext(inputs.context);
    } else {
        makeChart(inputs, *series, settings, storedRange());
    }
    chartBox_->show();
}

QColor PanelModuleDetails::chartLine(Appearance appearance) { return Design::Palette::secondaryText(appearance); }

QColor PanelModuleDetails::chartBand(Appearance appearance) {
    return withOpacity(Design::Palette::primaryText(appearance), 0.1);
}

void PanelModuleDetails::makeChart(const PanelDetailInputs& inputs, const ModuleHistory& series,
                                   const Settings& settings, std::optional<HistoryRange> range) {
    const Appearance appearance = inputs.context.appearance;
    chart_ = new HistoryChart(series, inputs.engine->history(), inputs.engine->dayHistory(), settings.charts,
                              chartLine(appearance), chartBand(appearance), Model::chartHeight, range, inputs.context);
    connect(chart_, &HistoryChart::rangeChosen, this, [this](HistoryRange picked) { storeRange(picked); });
    chartBox_->layout()->addWidget(chart_);
}

std::optional<HistoryRange> PanelModuleDetails::storedRange() const {
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const PanelModuleView*>(w)) {
            const QVariant stored = w->property(rangeProperty);
            if (!stored.isValid()) return std::nullopt;
            return static_cast<HistoryRange>(stored.toInt());
        }
    }
    return std::nullopt;
}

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
        if (range && chart_->chosenRange() != range) chart_->setChosenRange(range);
    }
}

PanelDetailHook PanelModuleDetails::hook() {
    PanelDetailHook hook;
    hook.make = [](const PanelDetailInputs& in) -> QWidget* { return new PanelModuleDetails(in); };
    hook.refresh = [](QWidget* content, const PanelDetailInputs& in) {
        auto* details = qobject_cast<PanelModuleDetails*>(content);
        if (!details) return false;
        details->refresh(in);
        return true;
    };
    return hook;
}

void PanelModuleDetails::install() { PanelDetailHook::install(hook()); }

}  // namespace corvane
