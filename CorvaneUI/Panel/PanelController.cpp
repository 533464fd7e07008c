/*
 * Runs the panel's life on the main thread. show builds the window lazily through the window
 * factory, places it, fades it in and installs dismiss monitors; hide removes the monitors, fades
 * out and schedules the window's release. Deferred work (fade completions, queued resizes, the
 * release, disclosure completions and fallbacks) is wrapped by weakly, so it stops once the
 * controller is destroyed. The presentation, window-generation and disclosure-sequence counters
 * let a late callback see that a newer show, window or disclosure has replaced its own.
 * toggleModule stores the collapsed set and, while the panel is shown, animates the frame and the
 * views together until finishDisclosure.
 */
#include "CorvaneUI/Panel/PanelController.h"

#include <charconv>

#include <QGuiApplication>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/ContentSizedHostingView.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Desktop/Linux/PanelDismissEventsX11.h"
#include "CorvaneUI/Panel/EventLoopQueue.h"
#include "CorvaneUI/Panel/PanelFrame.h"
#include "CorvaneUI/Panel/PanelLayoutState.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "CorvaneUI/Panel/PanelWindow.h"
#include "CorvaneUI/Panel/PanelWindowHost.h"
#include "CorvaneUI/Screens/PanelScreens.h"
#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

namespace {

// Writes the shortest text that reads back as the same double: 120.0 writes "120" and 12.5 writes
// "12.5". 64 bytes hold any such form.
std::string numberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The lambda captures engine and settings by reference, so both must outlive every window it
// builds. The root view reads the given layout state, and the hosting view reports natural-size
// changes through the passed callback.
PanelController::WindowFactory realWindows(const MetricsEngine& engine, SettingsStore& settings,
                                           PanelUpdateSource* updates) {
    return [&engine, &settings, updates](PanelLayoutState& layout, PanelActions actions,
                                         std::function<void()> onContentSizeChange) {
        auto* root = new PanelRootView(engine, settings, updates, std::move(actions));
        root->setLayoutState(&layout);
        auto* hosting = new ContentSizedHostingView(root);
        hosting->onContentSizeChange = std::move(onContentSizeChange);
        return std::unique_ptr<PanelWindowHost>(new PanelWindow(hosting));
    };
}

}  // namespace

// Each service left empty gets its default. A queue created here is owned by ownQueue_, so the raw
// pointer in services_ stays valid for the controller's whole life.
PanelController::PanelController(const MetricsEngine& engine, SettingsStore& settings, PanelUpdateSource* updates,
                                 Services services)
    : engine_(engine), settings_(settings), updates_(updates), services_(std::move(services)) {
    if (!services_.queue) {
        ownQueue_ = std::make_unique<EventLoopQueue>();
        services_.queue = ownQueue_.get();
    }
    if (!services_.makeWindow) services_.makeWindow = realWindows(engine_, settings_, updates_);
    if (!services_.dismissEvents) services_.dismissEvents = std::make_shared<PanelDismissEventsX11>();
    if (!services_.screens) services_.screens = [] { return PanelScreens::all(); };
    if (!services_.reduceMotion) services_.reduceMotion = [] { return Design::Motion::reduceMotion(); };
    if (!services_.isApplicationActive)
        services_.isApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
}

// Resetting lifetime_ first expires every weakly callback, so nothing the teardown below sets off
// can reach back into the controller. The window goes before the layout state its views read.
PanelController::~PanelController() {
    lifetime_.reset();
    if (monitorsInstalled_) services_.dismissEvents->remove();
    if (releaseTask_) services_.queue->cancel(*releaseTask_);
    if (window_) window_->close();
    window_.reset();
    layout_.reset();
}

// The weak pointer tracks lifetime_, which only the destructor resets. The returned function may
// run any number of times, and every run is skipped once the controller is gone.
std::function<void()> PanelController::weakly(std::function<void(PanelController&)> work) {
    return [weak = std::weak_ptr<int>(lifetime_), this, work = std::move(work)] {
        if (weak.expired()) return;
        work(*this);
    };
}

bool PanelController::reducesMotion() const { return services_.reduceMotion(); }

// For example, a rectangle at (10, 20.5) of 300 × 400 writes "{{10, 20.5}, {300, 400}}".
std::string PanelController::rectText(const QRectF& r) {
    return "{{" + numberText(r.x()) + ", " + numberText(r.y()) + "}, {" + numberText(r.width()) + ", " +
           numberText(r.height()) + "}}";
}

// A new window gets a fresh layout state whose toggle and actions reach back weakly.
// windowGeneration_ rises, so completions captured for an earlier window ignore this one.
PanelWindowHost& PanelController::existingOrNewWindow() {
    if (window_) return *window_;
    auto layout = std::make_unique<PanelLayoutState>();
    layout->toggleModule = [weak = std::weak_ptr<int>(lifetime_), this](PanelModule module) {
        if (!weak.expired()) toggleModule(module);
    };
    PanelActions actions(weakly([](PanelController& c) {
                             if (c.onRequestSettings) c.onRequestSettings();
                         }),
                         weakly([](PanelController& c) {
                             if (c.onRequestQuit) c.onRequestQuit();
                         }),
                         weakly([](PanelController& c) { c.hide(); }));
    auto window = services_.makeWindow(*layout, std::move(actions),
                                       weakly([](PanelController& c) { c.scheduleContentResize(); }));
    window->onCancel = weakly([](PanelController& c) { c.hide(); });
    window->onResignKey = weakly([](PanelController& c) { c.windowDidResignKey(); });
    window->onResize = weakly([](PanelController& c) { c.windowDidResize(); });
    layout_ = std::move(layout);
    window_ = std::move(window);
    ++windowGeneration_;
    return *window_;
}

std::optional<PanelScreen> PanelController::chooseScreen(const std::optional<QRectF>& anchor,
                                                         const std::optional<PanelScreen>& screen) const {
    // An explicit screen wins, then the screen containing the anchor. Without either, the result
    // is none, and PanelFrame::target chooses.
    if (screen) return screen;
    if (anchor) return PanelFrame::screenContaining(*anchor, services_.screens());
    return std::nullopt;
}

void PanelController::show(std::optional<QRectF> anchor, std::optional<PanelScreen> screen) {
    // A pending release would close the window about to be shown, so it is cancelled before the
    // window is fetched or built.
    cancelWindowRelease();
    PanelWindowHost& window = existingOrNewWindow();
    lastAnchor_ = anchor;
    lastScreen_ = chooseScreen(anchor, screen);
    // Raising the counter voids the orderOut of any fade-out still running from an earlier hide.
    ++presentation_;
    position(lastAnchor_, lastScreen_);
    // Alpha goes to 0 before orderFront, so the window appears transparent and then fades in. With
    // reduced motion the fade lasts 0 s.
    window.setAlpha(0);
    window.orderFront();
    window.animateAlpha(1, reducesMotion() ? 0 : fadeInDuration, Design::Motion::easeOut(), nullptr);
    installDismissMonitors();
    setVisible(true);
    WindowLog::log([&] {
        return "panel shown frame=" + rectText(window.frame()) + " key=" + std::string(WindowLog::boolean(window.isKey())) +
               " appActive=" + std::string(WindowLog::boolean(services_.isApplicationActive())) +
               " monitors=" + std::to_string(activeEventMonitorCount());
    });
}

void PanelController::hide() {
    // Monitors come off even when the panel is already hidden or has no window.
    removeDismissMonitors();
    if (!window_ || !isVisible_) return;
    // The fade-out completion orders the window out only if no show raised presentation_ since and
    // the window is still the same one.
    const uint64_t token = ++presentation_;
    setVisible(false);
    const uint64_t generation = windowGeneration_;
    window_->animateAlpha(0, reducesMotion() ? 0 : fadeOutDuration, Design::Motion::easeIn(),
                          weakly([token, generation](PanelController& c) {
                              // A show since this hide raised the counter: the panel stays.
                              if (c.presentation_ == token && c.window_ && c.windowGeneration_ == generation)
                                  c.window_->orderOut();
                          }));
    // The release starts counting at once; a show within releaseDelay cancels it.
    scheduleWindowRelease();
    WindowLog::log([&] { return "panel hidden monitors=" + std::to_string(activeEventMonitorCount()); });
}

void PanelController::reanchor(std::optional<QRectF> anchor, std::optional<PanelScreen> screen) {
    if (!window_ || !isVisible_) return;
    lastAnchor_ = anchor;
    lastScreen_ = chooseScreen(anchor, screen);
    position(lastAnchor_, lastScreen_);
}

void PanelController::setVisible(bool visible) {
    // The callback fires only on a real change, so repeated shows or hides notify once.
    if (visible == isVisible_) return;
    isVisible_ = visible;
    if (onVisibilityChange) onVisibilityChange(visible);
}

void PanelController::cancelWindowRelease() {
    if (!releaseTask_) return;
    services_.queue->cancel(*releaseTask_);
    releaseTask_.reset();
}

void PanelController::scheduleWindowRelease() {
    cancelWindowRelease();
    releaseTask_ = services_.queue->postAfter(releaseDelay, weakly([](PanelController& c) {
        // The task clears its own ID first, so hasPendingRelease reads false. If the panel is
        // visible again or there is no window, it stops there; otherwise it drops the window, the
        // layout state and the last anchor and screen, and the next show rebuilds them all.
        c.releaseTask_.reset();
        if (c.isVisible_ || !c.window_) return;
        c.window_->close();
        c.window_.reset();
        c.layout_.reset();
        c.lastAnchor_.reset();
        c.lastScreen_.reset();
        // numberText writes 120 as "120", hence the appended ".0".
        WindowLog::log([] { return "panel window released after " + numberText(releaseDelay) + ".0 seconds hidden"; });
    }));
}

QRectF PanelController::targetFrame(QSizeF size, const std::optional<QRectF>& anchor,
                                    const std::optional<PanelScreen>& screen) const {
    // The current frame is passed when a window exists, and an empty rectangle otherwise.
    return PanelFrame::target(size, anchor, screen, services_.screens(), window_ ? window_->frame() : QRectF());
}

void PanelController::position(const std::optional<QRectF>& anchor, const std::optional<PanelScreen>& screen) {
    // The flag stops re-entry: setFrame can make the window report a resize, and windowDidResize
    // would then position again.
    if (isPositioning_ || !window_) return;
    isPositioning_ = true;
    // Laying out first makes fittingSize match the current content. The frame is set only when it
    // differs.
    window_->layoutNow();
    const QRectF frame = targetFrame(window_->fittingSize(), anchor, screen);
    if (frame != window_->frame()) window_->setFrame(frame);
    isPositioning_ = false;
}

void PanelController::installDismissMonitors() {
    // Removing first keeps a single installation. Every dismissal path ends in hide.
    removeDismissMonitors();
    PanelDismissEvents::Handlers handlers;
    handlers.escapeInOurWindows = weakly([](PanelController& c) { c.hide(); });
    handlers.escapeElsewhere = weakly([](PanelController& c) { c.hide(); });
    handlers.pressElsewhere = weakly([](PanelController& c) { c.hide(); });
    handlers.desktopChanged = weakly([](PanelController& c) {
        WindowLog::log([] { return std::string("active workspace changed; dismissing panel"); });
        c.hide();
    });
    installed_ = services_.dismissEvents->install(std::move(handlers));
    monitorsInstalled_ = true;
    WindowLog::log([&] { return "panel monitors installed count=" + std::to_string(activeEventMonitorCount()); });
}

void PanelController::removeDismissMonitors() {
    if (monitorsInstalled_) services_.dismissEvents->remove();
    monitorsInstalled_ = false;
    installed_ = {};
}

void PanelController::windowDidResignKey() {
    if (!isVisible_) return;
    WindowLog::log([] { return std::string("panel lost focus; dismissing"); });
    hide();
}

void PanelController::windowDidResize() {
    // Resizes reported while positioning or during a disclosure are ignored, since those paths set
    // the frame themselves.
    if (window_ && isVisible_ && !isPositioning_ && !isDisclosureTransitionActive_) position(lastAnchor_, lastScreen_);
}

void PanelController::scheduleContentResize() {
    // A burst of size changes collapses into one queued reposition. None is queued during a
    // disclosure, because finishDisclosure positions at its end.
    if (isDisclosureTransitionActive_ || hasPendingResize_) return;
    hasPendingResize_ = true;
    services_.queue->post(weakly([](PanelController& c) {
        // The flag clears before repositioning, so a size change caused by it can queue the next
        // one.
        c.hasPendingResize_ = false;
        if (c.window_ && c.isVisible_ && !c.isDisclosureTransitionActive_) c.position(c.lastAnchor_, c.lastScreen_);
    }));
}

void PanelController::resetLayoutSilently() {
    // Clears the animation, override, origin and flag a disclosure set, so the views read the
    // collapsed set from settings again.
    if (!layout_) return;
    layout_->changeAnimation.reset();
    layout_->collapsedModulesOverride = std::nullopt;
    layout_->disclosureOrigin = std::nullopt;
    layout_->isDisclosureTransitionActive = false;
}

void PanelController::toggleModule(PanelModule module) {
    // A toggle during a running disclosure is dropped, not queued.
    if (isDisclosureTransitionActive_) return;
    const PanelSettings panel = settings_.settings().panel;
    const PanelModuleSet old = panel.collapsedModules;
    const PanelModuleSet next = panel.collapsedModulesToggling(module);
    const auto store = [this, next] { settings_.update([&](Settings& s) { s.panel.collapsedModules = next; }); };
    // Without a shown window and layout state, the new set is only stored, and nothing animates.
    if (!window_ || !isVisible_ || !layout_) {
        store();
        return;
    }
    isDisclosureTransitionActive_ = true;
    PanelLayoutState& layout = *layout_;
    PanelWindowHost& window = *window_;

    // Measure the new arrangement, silently.
    layout.changeAnimation.reset();
    // The layout runs once with the old set marked as the origin and once with next as the
    // override, so fittingSize gives the target size. changeAnimation is empty, so neither pass
    // animates.
    layout.isDisclosureTransitionActive = true;
    layout.disclosureOrigin = old;
    window.layoutNow();
    layout.collapsedModulesOverride = next;
    window.layoutNow();
    const QRectF target = targetFrame(window.fittingSize(), lastAnchor_, lastScreen_);

    // Reduced motion jumps straight to the target frame, stores the set, clears the disclosure
    // state and repositions.
    if (reducesMotion()) {
        window.setFrame(target);
        store();
        resetLayoutSilently();
        window.layoutNow();
        isDisclosureTransitionActive_ = false;
        position(lastAnchor_, lastScreen_);
        return;
    }

    // Back to the old arrangement at the old size, then both move together.
    layout.collapsedModulesOverride = old;
    window.layoutNow();
    store();
    // Two completions are expected: the timer posted for the disclosure's duration and the frame
    // animation's own. finishDisclosure runs when the second one arrives.
    disclosureAnimationsPending_ = 2;
    const uint64_t sequence = ++disclosureSequence_;
    const uint64_t generation = windowGeneration_;
    const auto completion = weakly([sequence, generation](PanelController& c) {
        // A completion of an earlier disclosure (ended by the fallback) counts for nothing.
        if (c.disclosureSequence_ != sequence || c.disclosureAnimationsPending_ <= 0) return;
        if (--c.disclosureAnimationsPending_ == 0 && c.window_ && c.layout_ && c.windowGeneration_ == generation)
            c.finishDisclosure();
    });
    const Design::Motion::Animation& disclosure = Design::Motion::disclosure();
    // The animation is set only while the override switches to next, and is cleared right after,
    // so only that change animates the views.
    layout.changeAnimation = disclosure;
    layout.collapsedModulesOverride = next;
    layout.changeAnimation.reset();
    services_.queue->postAfter(disclosure.duration, completion);
    window.animateFrame(target, Design::Motion::disclosureDuration, Design::Motion::easeOut(), completion);
    // The fallback ends the disclosure when a completion never arrives: the duration rounded to
    // milliseconds plus 0.25 s. For example, a duration of 0.3 s gives 0.55 s.
    const double fallback = std::round(Design::Motion::disclosureDuration * 1000) / 1000 + fallbackMargin;
    services_.queue->postAfter(fallback, weakly([sequence](PanelController& c) {
        if (c.disclosureSequence_ != sequence) return;  // a later disclosure is its own fallback's
        if (c.isDisclosureTransitionActive_ && c.disclosureAnimationsPending_ >= 1 && c.window_ && c.layout_) {
            // Zeroing the count makes any completion that arrives later return early.
            c.disclosureAnimationsPending_ = 0;
            c.finishDisclosure();
        }
    }));
}

void PanelController::finishDisclosure() {
    resetLayoutSilently();
    isDisclosureTransitionActive_ = false;
    position(lastAnchor_, lastScreen_);
}

}  // namespace corvane
