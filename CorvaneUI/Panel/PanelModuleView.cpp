/*
 * Shows one panel section as a header above an optional detail area that holds nothing, an
 * unavailable note or the hook's content. apply() rebuilds the header model, works out which of
 * these the state wants, and then either refreshes in place, closes under the animation, reopens a
 * closing reveal, or replaces the reveal outright. refreshDetails() updates the shown content
 * without animation. The reveal lives in detailBox_ and goes through removeDetail(); closing_
 * marks a reveal animating shut, which still counts as content until its callback removes it.
 * Header clicks go to the layout state's toggle callback if there is one, else to the settings
 * store.
 */
#include "CorvaneUI/Panel/PanelModuleView.h"

#include <QVBoxLayout>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/UnavailableNote.h"
#include "CorvaneUI/Panel/PanelModuleFailure.h"
#include "CorvaneUI/Panel/DisclosureRevealView.h"
#include "CorvaneUI/Panel/PanelLayoutState.h"
#include "CorvaneUI/Panel/PanelModuleHeader.h"
#include "CorvaneUI/Panel/PanelModuleHeaderModel.h"

namespace corvane {

PanelModuleView::PanelModuleView(PanelModule module, const MetricsEngine& engine, SettingsStore& settings,
                                 const PanelLayoutState* layout, PanelDetailHook hook, QWidget* parent)
    : QWidget(parent),
      module_(module),
      engine_(engine),
      settings_(settings),
      layout_(layout),
      hook_(std::move(hook)),
      header_(new PanelModuleHeader),
      detailBox_(new QWidget) {
    // With a fixed vertical policy the section is exactly its size hint tall, so each detail
    // change calls updateGeometry().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 2, 0, 2);
    stack->setSpacing(0);
    stack->addWidget(header_);
    stack->addWidget(detailBox_);
    auto* box = new QVBoxLayout(detailBox_);
    box->setContentsMargins(14, 2, 14, 0);
    box->setSpacing(0);
    // Hidden until a detail is shown, so a section with no detail is only as tall as its header
    // plus the 2 above and below.
    detailBox_->hide();
    connect(header_, &QAbstractButton::clicked, this, [this] { toggleCollapsed(); });
}

QColor PanelModuleView::barTint(Appearance appearance) { return Design::Palette::primaryText(appearance); }

PanelDetailInputs PanelModuleView::inputs() const {
    PanelDetailInputs in;
    in.module = module_;
    in.engine = &engine_;
    in.settings = &settings_;
    in.layout = layout_;
    in.context = state_.context;
    // The state's disclosure flag overrides whatever its context holds.
    in.context.isDisclosureInProgress = state_.isDisclosureInProgress;
    return in;
}

PanelModuleView::DetailKind PanelModuleView::desiredKind() const {
    if (!state_.isCollapsed) return DetailKind::content;
    // A collapsed section still shows a note when the module reports a failure; an open section
    // always asks for content.
    if (panelModuleFailure(module_, engine_.snapshot())) return DetailKind::note;
    return DetailKind::none;
}

void PanelModuleView::apply(const State& state, std::optional<Design::Motion::Animation> animation) {
    const bool first = !hasState_;
    state_ = state;
    hasState_ = true;
    header_->setModel(PanelModuleHeaderModel::make(module_, state.summary, state.isCollapsed, state.captionColumnWidth));
    header_->setDisclosureInProgress(state.isDisclosureInProgress);
    const DetailKind want = desiredKind();
    // The first state has nothing to animate from, so it appears at once.
    if (first) animation.reset();
    if (want == kind_ && !closing_) {
        refreshDetails();
        return;
    }
    if (want == DetailKind::none) {
        if (kind_ == DetailKind::content && animation && reveal_) {
            // Closes under the animation, then goes.
            closing_ = true;
            // The callback checks closing_ because a reopen, or a removal followed by a new
            // reveal, clears it, and then the newer reveal must stay.
            reveal_->animateTo(0, animation, [this] {
                if (closing_) removeDetail();
            });
            return;
        }
        removeDetail();
        return;
    }
    if (want == DetailKind::content && kind_ == DetailKind::content && closing_ && reveal_) {
        // Opened again while closing: back to full height from where it is.
        closing_ = false;
        reveal_->animateTo(1, animation);
        return;
    }
    // Only content opens under the animation; a note always appears at once. showDetail() first
    // removes any current reveal, so the old detail is never animated out.
    showDetail(want, want == DetailKind::content ? animation : std::nullopt);
}

void PanelModuleView::refreshDetails() {
    // A closing reveal keeps its content as it is until it goes.
    if (!reveal_ || closing_) return;
    if (kind_ == DetailKind::note) {
        const auto failure = panelModuleFailure(module_, engine_.snapshot());
        auto* note = qobject_cast<UnavailableNote*>(reveal_->content());
        // The note is rebuilt only when its failure differs from the one already shown.
        if (failure && (!note || !(note->failure() == *failure))) reveal_->setContent(new UnavailableNote(*failure));
        // Once the failure clears, the same state is applied again; it now wants nothing, so the
        // note is removed at once.
        if (!failure) apply(state_, std::nullopt);
        return;
    }
    if (kind_ == DetailKind::content) {
        const PanelDetailInputs in = inputs();
        // The refresh hook may update the existing widget and return true; otherwise make builds a
        // fresh one, and with neither hook the content is left as it is.
        if (hook_.refresh && reveal_->content() && hook_.refresh(reveal_->content(), in)) return;
        if (hook_.make) reveal_->setContent(hook_.make(in));
    }
}

void PanelModuleView::removeDetail() {
    // Clearing closing_ here stops a pending close callback from removing a reveal made later.
    closing_ = false;
    kind_ = DetailKind::none;
    if (reveal_) {
        reveal_->hide();
        // Hidden at once and destroyed later by the event loop; the pointer is cleared now so no
        // further call reaches it.
        reveal_->deleteLater();
        reveal_ = nullptr;
    }
    detailBox_->hide();
    updateGeometry();
}

void PanelModuleView::showDetail(DetailKind kind, std::optional<Design::Motion::Animation> animation) {
    removeDetail();
    QWidget* content = nullptr;
    if (kind == DetailKind::note) {
        // If the failure has already cleared, the reveal is made with no content.
        if (const auto failure = panelModuleFailure(module_, engine_.snapshot())) content = new UnavailableNote(*failure);
    } else if (hook_.make) {
        content = hook_.make(inputs());
    }
    kind_ = kind;
    // Starts closed at 0 when it will be animated open, else fully open at 1.
    reveal_ = new DisclosureRevealView(content, animation ? 0 : 1);
    detailBox_->layout()->addWidget(reveal_);
    detailBox_->show();
    if (animation) reveal_->animateTo(1, animation);
    updateGeometry();
}

void PanelModuleView::toggleCollapsed() {
    // When the layout state's callback is set, it takes the toggle and the setting is left to it;
    // otherwise the collapsed set is flipped in the store and the owner is told through
    // onFallbackToggle.
    if (layout_ && layout_->toggleModule) {
        layout_->toggleModule(module_);
        return;
    }
    settings_.update([this](Settings& s) { s.panel.collapsedModules = s.panel.collapsedModulesToggling(module_); });
    if (onFallbackToggle) onFallbackToggle(module_);
}

}  // namespace corvane
