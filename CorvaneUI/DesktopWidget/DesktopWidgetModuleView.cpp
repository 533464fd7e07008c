#include "CorvaneUI/DesktopWidget/DesktopWidgetModuleView.h"

#include <cmath>

#include <QVBoxLayout>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneUI/Charts/HistorySilhouette.h"
#include "CorvaneUI/Charts/ModuleHistory.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetAccessibility.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetDetailRow.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetHeaderRow.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetHeaderRowModel.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetReadouts.h"
#include "CorvaneUI/Design/CapacityBar.h"

namespace corvane {

namespace {

int whole(qreal length) { return static_cast<int>(std::ceil(length)); }

// The line a pending module keeps free: as high as a real one, never seen or read.
DesktopWidgetDetailRow* placeholderRow() {
    auto* row = new DesktopWidgetDetailRow({"pending", "—", "—"});
    DesktopWidgetAccessibility::setPlaceholder(row, true);
    QSizePolicy policy = row->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    row->setSizePolicy(policy);
    row->hide();
    return row;
}

}  // namespace

DesktopWidgetModuleView::DesktopWidgetModuleView(PanelModule module, const MetricsEngine& engine, QWidget* parent)
    : QWidget(parent),
      module_(module),
      engine_(engine),
      header_(new DesktopWidgetHeaderRow),
      body_(new QWidget),
      bodyStack_(new QVBoxLayout(body_)),
      bar_(new CapacityBar(0, QColor(), barHeight)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(whole(spacing));
    stack->addWidget(header_);
    stack->addWidget(body_);

    // Everything under the header lines up with the title.
    bodyStack_->setContentsMargins(whole(indent), 0, 0, 0);
    bodyStack_->setSpacing(whole(spacing));
    // The bar's slot keeps its height when there is no bar, so every module keeps
    // the same rhythm.
    auto* barSlot = new QWidget;
    barSlot->setFixedHeight(whole(barHeight));
    auto* barLayout = new QVBoxLayout(barSlot);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(bar_);
    bar_->hide();
    bodyStack_->addWidget(barSlot);
    body_->hide();
}

DesktopWidgetModuleView::~DesktopWidgetModuleView() = default;

CapacityBar* DesktopWidgetModuleView::bar() const { return bar_->isHidden() ? nullptr : bar_; }

void DesktopWidgetModuleView::refresh(const Options& options) {
    options_ = options;
    const ViewContext& context = options.context;
    const QColor tint = DesktopWidgetReadouts::tint(module_, context.appearance, options.theme);
    readout_ = DesktopWidgetReadouts::readout(module_, engine_.snapshot(), context.metricFormatter, tint);

    if (const DesktopWidgetReadout* r = readout_.value()) {
        header_->setModel(DesktopWidgetHeaderRowModel::make(*r, std::nullopt), context.reduceMotion);
        bar_->setTint(r->tint);
        if (r->fraction) {
            // At once when the bar appears, sliding from then on.
            if (bar_->isHidden()) {
                bar_->setFraction(*r->fraction);
                bar_->show();
            } else {
                bar_->setFraction(*r->fraction);
            }
        } else {
            bar_->hide();
        }
        reserveLines(0);
        showDetails(DesktopWidgetReadouts::details(*r, options.isCompact));
        showHistory(DesktopWidgetReadouts::showsHistory(module_, options.showsHistory, engine_.dayHistory()), r->tint);
        body_->show();
        settleLayout();
        return;
    }

    const MetricFailure& failure = *readout_.failure();
    const DesktopWidgetReadout placeholder = DesktopWidgetReadout::make(module_, std::nullopt, tint);
    header_->setModel(DesktopWidgetHeaderRowModel::make(placeholder, failure), context.reduceMotion);
    bar_->hide();
    showDetails({});
    showHistory(false, tint);
    if (failure.kind() == MetricFailure::Kind::pending) {
        reserveLines(DesktopWidgetReadouts::pendingLineCount(module_, options.isCompact));
        body_->show();
    } else {
        // Unsupported, failed and denied modules show their header alone.
        reserveLines(0);
        body_->hide();
    }
    settleLayout();
}

void DesktopWidgetModuleView::settleLayout() {
    // Rows came or went inside the body: its height and ours are measurable at
    // once. An activation that changed something tells the parent, through
    // updateGeometry(); one with nothing to do tells nobody.
    bodyStack_->activate();
    layout()->activate();
}

void DesktopWidgetModuleView::showDetails(const std::vector<DesktopWidgetDetail>& details) {
    // Rows stay where they are and take their new line, so a value rolls in place.
    while (rows_.size() > details.size()) {
        delete rows_.back();
        rows_.pop_back();
    }
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i]->setDetail(details[i], options_.context.reduceMotion);
    for (size_t i = rows_.size(); i < details.size(); ++i) {
        auto* row = new DesktopWidgetDetailRow(details[i]);
        bodyStack_->insertWidget(static_cast<int>(1 + i), row);  // after the bar's slot
        rows_.push_back(row);
    }
}

void DesktopWidgetModuleView::reserveLines(int count) {
    const auto wanted = static_cast<size_t>(std::max(count, 0));
    while (reserved_.size() > wanted) {
        delete reserved_.back();
        reserved_.pop_back();
    }
    while (reserved_.size() < wanted) {
        auto* row = placeholderRow();
        bodyStack_->insertWidget(static_cast<int>(1 + rows_.size() + reserved_.size()), row);
        reserved_.push_back(row);
    }
}

void DesktopWidgetModuleView::showHistory(bool shown, QColor tint) {
    const std::optional<ModuleHistory> series = historySeries(module_);
    if (!shown || !series) {
        delete historyBox_;
        historyBox_ = nullptr;
        history_ = nullptr;
        return;
    }
    if (history_ && historyTint_ == tint && historyStyle_ == options_.chartStyle) {
        history_->setContext(options_.context);
        history_->setDay(engine_.dayHistory());
        return;
    }
    delete historyBox_;
    historyBox_ = new QWidget;
    auto* box = new QVBoxLayout(historyBox_);
    box->setContentsMargins(0, whole(historyTopInset), 0, 0);
    history_ = new HistorySilhouette(*series, engine_.dayHistory(), tint, options_.chartStyle, historyHeight,
                                     options_.context);
    box->addWidget(history_);
    historyTint_ = tint;
    historyStyle_ = options_.chartStyle;
    bodyStack_->addWidget(historyBox_);
}

}  // namespace corvane
