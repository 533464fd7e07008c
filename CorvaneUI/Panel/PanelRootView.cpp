/*
 * Builds and drives the panel's root widget: a vertical stack of an optional update row, a scroll
 * area holding one PanelModuleView per visible module with separators between them, a separator
 * and the footer. Engine, settings and update-source changes go through scheduleRefresh, which
 * folds them into one zero-delay refreshNow. Layout-state changes call refreshNow directly.
 * refreshNow rebuilds the summaries, the caption column width, separator visibility and each
 * section's State from the current settings and palette, then activates the layouts so the new
 * height can be measured. setLayoutState tears down and rebuilds the sections, because they are
 * built over the layout pointer.
 */
#include "CorvaneUI/Panel/PanelRootView.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Panel/PanelFooterView.h"
#include "CorvaneUI/Panel/PanelLayoutState.h"
#include "CorvaneUI/Panel/PanelModuleView.h"
#include "CorvaneUI/Panel/PanelPalette.h"
#include "CorvaneUI/Panel/PanelSeparator.h"
#include "CorvaneUI/Panel/PanelSeparatorRule.h"
#include "CorvaneUI/Panel/PanelSummary.h"
#include "CorvaneUI/Panel/PanelUpdateRow.h"
#include "CorvaneUI/Panel/PanelUpdateSource.h"

namespace corvane {

namespace {

// A scroll view that asks for its content's whole natural height; the window
// decides how much of it is shown.
class ContentHintScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Returns the content's own hint, so the panel's natural height includes every section; with
    // no content it falls back to the base hint.
    QSize sizeHint() const override {
        if (QWidget* w = widget()) return w->sizeHint();
        return QScrollArea::sizeHint();
    }
    // A zero minimum lets a window shorter than the content shrink the area to any height.
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    // Wrapping notes make the content's height depend on its width.
    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    // Forwarded so the stack's totalHeightForWidth in sizeHint sees the content's wrapped height.
    int heightForWidth(int width) const override {
        return widget() ? widget()->heightForWidth(width) : QScrollArea::heightForWidth(width);
    }

protected:
    // The content's natural size changed (a section opens): so did ours.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A LayoutRequest on the content means its hint moved, and updateGeometry makes the
        // enclosing stack ask this area again. The event still goes on to the base class.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

}  // namespace

PanelRootView::PanelRootView(const MetricsEngine& engine, SettingsStore& settings, PanelUpdateSource* updates,
                             PanelActions actions, QWidget* parent)
    : QWidget(parent),
      engine_(engine),
      settings_(settings),
      updates_(updates),
      actions_(std::move(actions)),
      hook_(PanelDetailHook::current()) {
    // Fixed horizontally and preferred vertically: the width never changes and the height follows
    // sizeHint.
    setFixedWidth(static_cast<int>(PanelSettings::width));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);

    scroll_ = new ContentHintScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Resizable content takes the viewport's width, so wrapped notes wrap at the panel width.
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignTop);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    // Expanding vertically, so the scroll area takes whatever height the window leaves after the
    // update row, the separator and the footer.
    scroll_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    sections_ = new QWidget;
    scroll_->setWidget(sections_);
    sections_->setAutoFillBackground(false);  // setWidget() turned it on: the glass shows through
    buildSections();

    stack_->addWidget(scroll_);
    stack_->addWidget(new PanelSeparator(true));
    footer_ = new PanelFooterView(actions_);
    stack_->addWidget(footer_);

    // Each source only queues a refresh, so several changes before the event loop runs give one
    // refreshNow. The tokens are kept in tokens_ for the view's lifetime.
    tokens_.push_back(engine_.observableSnapshot().subscribe([this](const SystemSnapshot&) { scheduleRefresh(); }));
    tokens_.push_back(settings_.observableSettings().subscribe([this](const Settings&) { scheduleRefresh(); }));
    // The update subscription exists only when a source was given.
    if (updates_) {
        tokens_.push_back(updates_->pending().subscribe([this](const std::optional<PanelPendingUpdate>&) {
            scheduleRefresh();
        }));
    }
    // This first fill comes after stack_, sections_ and the footer exist, because installUpdateRow
    // may insert into stack_.
    refreshNow();
}

PanelRootView::~PanelRootView() = default;

// With N visible modules this makes N views and N − 1 separators, and separators_[i] sits between
// moduleViews_[i] and moduleViews_[i + 1]. This is the same order visibleModules gives, and
// refreshNow relies on it.
void PanelRootView::buildSections() {
    auto* list = new QVBoxLayout(sections_);
    list->setContentsMargins(0, 4, 0, 4);
    list->setSpacing(0);
    size_t position = 0;
    for (PanelModule module : PanelSettings::visibleModules()) {
        if (position > 0) {
            auto* separator = new PanelSeparator(false);
            separators_.push_back(separator);
            list->addWidget(separator);
        }
        auto* view = new PanelModuleView(module, engine_, settings_, layout_, hook_);
        // A fallback toggle inside a section marks the next queued refresh as animated.
        view->onFallbackToggle = [this](PanelModule) {
            animateNextRefresh_ = true;
            scheduleRefresh();
        };
        moduleViews_.push_back(view);
        list->addWidget(view);
        ++position;
    }
    // The trailing stretch keeps the sections at the top when the area is taller than they are.
    list->addStretch(1);
}

void PanelRootView::setLayoutState(PanelLayoutState* layout) {
    // Same pointer: there is nothing to rebuild.
    if (layout == layout_) return;
    // The old state's subscription tokens are dropped before the pointer changes.
    layoutTokens_.clear();
    layout_ = layout;
    // The sections read the layout state too: build them anew over it.
    for (PanelModuleView* view : moduleViews_) view->deleteLater();
    for (PanelSeparator* separator : separators_) separator->deleteLater();
    moduleViews_.clear();
    separators_.clear();
    // A widget holds one layout, so the old one must go before buildSections creates a new
    // QVBoxLayout on sections_.
    delete sections_->layout();
    buildSections();
    subscribeLayout();
    refreshNow();
}

void PanelRootView::subscribeLayout() {
    if (!layout_) return;
    // Reads layout_ when it is called and runs refreshNow synchronously with the state's
    // changeAnimation, so a controller can measure right after its change.
    const auto follow = [this] { refreshNow(layout_ ? layout_->changeAnimation : std::nullopt); };
    layoutTokens_.push_back(
        layout_->collapsedModulesOverride.subscribe([follow](const std::optional<PanelModuleSet>&) { follow(); }));
    layoutTokens_.push_back(
        layout_->disclosureOrigin.subscribe([follow](const std::optional<PanelModuleSet>&) { follow(); }));
    layoutTokens_.push_back(layout_->isDisclosureTransitionActive.subscribe([follow](const bool&) { follow(); }));
}

// A linear search that returns null when the module is not among the visible ones.
PanelModuleView* PanelRootView::moduleView(PanelModule module) const {
    for (PanelModuleView* view : moduleViews_)
        if (view->module() == module) return view;
    return nullptr;
}

PanelSeparator* PanelRootView::separatorBefore(size_t position) const {
    // Position 1 maps to separators_[0]. With 4 sections, positions 1 to 3 are valid, and 0 or 4
    // gives null.
    if (position == 0 || position > separators_.size()) return nullptr;
    return separators_[position - 1];
}

Appearance PanelRootView::appearance() const { return appearanceOf(palette()); }

void PanelRootView::setAppearance(std::optional<Appearance> appearance) {
    // Through the palette, so the views that read it while painting and the
    // ones given the appearance by the refresh change together.
    if (!appearance) {
        // An empty palette sets no role of its own, so the view inherits its parent's or the
        // application's palette again.
        setPalette(QPalette());
        return;
    }
    const QWidget* parent = parentWidget();
    // Built on the palette it would otherwise inherit, with the requested appearance applied by
    // PanelPalette::make.
    setPalette(PanelPalette::make(parent ? parent->palette() : QApplication::palette(this), *appearance));
}

void PanelRootView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt sends this for the view's own palette, its parent's and the
    // application's, once each; the refresh that follows is queued, so a burst
    // of them is taken in one.
    if (event->type() == QEvent::PaletteChange && appearance() != shownAppearance_) scheduleRefresh();
}

void PanelRootView::scheduleRefresh() {
    // Already queued: that refresh will take this change.
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    // A zero-delay timer with this as its context runs once control returns to the event loop.
    QTimer::singleShot(0, this, [this] {
        refreshScheduled_ = false;
        // The animation request is consumed here, so only the refresh right after a fallback
        // toggle animates, and then under the accessibility-adjusted disclosure motion.
        const bool animate = std::exchange(animateNextRefresh_, false);
        refreshNow(animate ? Design::Motion::respectingAccessibility(Design::Motion::disclosure()) : std::nullopt);
    });
}

void PanelRootView::installUpdateRow() {
    // With no source there is never a pending update.
    const std::optional<PanelPendingUpdate> pending =
        updates_ ? updates_->pending().value() : std::optional<PanelPendingUpdate>();
    if (!pending) {
        // The row and its separator are removed together, and deleting a widget takes it out of
        // stack_.
        if (updateRow_) {
            delete updateRow_;
            delete updateSeparator_;
            updateRow_ = nullptr;
            updateSeparator_ = nullptr;
        }
        return;
    }
    // An existing row is updated in place rather than rebuilt.
    if (updateRow_) {
        updateRow_->setUpdate(*pending);
        return;
    }
    updateRow_ = new PanelUpdateRow(*pending, [this] {
        // The panel closes before the installation is asked for.
        actions_.dismiss();
        if (updates_) updates_->installPending();
    });
    updateSeparator_ = new PanelSeparator(true);
    // Inserted at the top, above the scroll area: the row at index 0 and its separator at index 1.
    stack_->insertWidget(0, updateRow_);
    stack_->insertWidget(1, updateSeparator_);
}

void PanelRootView::refreshNow(std::optional<Design::Motion::Animation> animation) {
    const Settings& s = settings_.settings();
    // One formatter built from the general settings serves the summaries and every section.
    const MetricFormatter formatter(s.general);
    installUpdateRow();

    // summaries[i] belongs to visible module i, the same index as moduleViews_[i].
    std::vector<PanelSummary> summaries;
    for (PanelModule module : PanelSettings::visibleModules())
        summaries.push_back(PanelSummary::make(module, engine_, formatter));
    captionColumnWidth_ = PanelSummary::captionColumnWidth(summaries);

    const PanelModuleSet collapsed = PanelLayoutState::collapsedModules(layout_, s.panel);
    const std::optional<PanelModuleSet> origin = layout_ ? layout_->disclosureOrigin.value() : std::nullopt;
    // separators_[i] stands in front of position i + 1; with an origin set, a line shows only
    // where both arrangements need it.
    for (size_t i = 0; i < separators_.size(); ++i)
        separators_[i]->setLineVisible(PanelSeparatorRule::needed(i + 1, collapsed, origin));

    ViewContext context;
    context.appearance = appearance();
    // Recorded so changeEvent can tell whether a palette change altered what the sections show.
    shownAppearance_ = context.appearance;
    context.metricFormatter = formatter;
    context.reduceMotion = Design::Motion::reduceMotion();
    const bool inProgress = layout_ && layout_->isDisclosureTransitionActive.value();
    const auto modules = PanelSettings::visibleModules();
    for (size_t i = 0; i < moduleViews_.size(); ++i) {
        PanelModuleView::State state;
        state.summary = summaries[i];
        state.captionColumnWidth = captionColumnWidth_;
        state.isCollapsed = collapsed.contains(modules[i]);
        state.isDisclosureInProgress = inProgress;
        state.context = context;
        moduleViews_[i]->apply(state, animation);
    }
    // The layouts take the new arrangement at once, so it can be measured. A
    // refresh that changed no size (new readings in the same places) leaves them
    // as they are: measuring wrapped notes again lays their texts out again.
    if (sections_->layout()->activate()) scroll_->updateGeometry();
    // The outer stack is activated in every case, so the update row's insertion or removal is laid
    // out at once.
    stack_->activate();
}

QSize PanelRootView::sizeHint() const {
    // The width is fixed, so the natural height is the one for that width.
    const int width = static_cast<int>(PanelSettings::width);
    // Uses the height for the fixed width when the content wraps, and the plain size hint
    // otherwise.
    const int height = stack_->hasHeightForWidth() ? stack_->totalHeightForWidth(width) : stack_->sizeHint().height();
    return QSize(width, height);
}

}  // namespace corvane
