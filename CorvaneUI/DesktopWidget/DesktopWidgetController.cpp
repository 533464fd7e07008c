/*
 * Keeps one desktop widget window in step with the stored settings: each settings change shows the
 * widget (building the window lazily through the injected services) or hides it and releases the
 * window. While shown, apply compares the last applied settings with the current ones and redoes
 * only the changed steps. Pointer drags move the window or resize it from an edge, and the drop
 * snaps it to a corner and persists corner, origin and width. Click-through installs input
 * monitors for proximity dimming and for the modifier escape hatch. Every window callback, queued
 * task and monitor handler checks the lifetime_ token, so after destruction it does nothing.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetController.h"

#include <cmath>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Desktop/Linux/GlobalInputMonitorX11.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetLayout.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetWindow.h"
#include "CorvaneUI/Screens/PanelScreens.h"
#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

using DesktopWidgetGeometry::pointText;
using DesktopWidgetGeometry::rectText;
using Pointer = DesktopWidgetWindowHost::PointerEvent;

namespace {

// The default display source: each panel screen's full frame and visible frame, in the order
// PanelScreens::all yields them.
std::vector<DisplayGeometry> qtDisplays() {
    std::vector<DisplayGeometry> result;
    for (const PanelScreen& screen : PanelScreens::all()) result.push_back({screen.frame, screen.visibleFrame});
    return result;
}

}  // namespace

DesktopWidgetController::DesktopWidgetController(const MetricsEngine& engine, SettingsStore& settings,
                                                 Services services)
    : engine_(engine), settings_(settings), services_(std::move(services)) {
    // Each service the caller left empty gets a default here: the real window, the X11 input
    // monitor, the Qt screens and the system reduce-motion setting.
    if (!services_.makeWindow) {
        services_.makeWindow = [](const MetricsEngine& e, SettingsStore& s, DesktopWidgetLayout& l) {
            return std::unique_ptr<DesktopWidgetWindowHost>(std::make_unique<DesktopWidgetWindow>(e, s, l));
        };
    }
    if (!services_.input) services_.input = std::make_shared<GlobalInputMonitorX11>();
    if (!services_.displays) services_.displays = qtDisplays;
    if (!services_.reduceMotion) services_.reduceMotion = [] { return Design::Motion::reduceMotion(); };
    // The layout exists before any window, at the stored width, because makeWindow hands it to
    // every window it builds.
    layout_ = std::make_unique<DesktopWidgetLayout>(settings_.settings().desktopWidget.width);
    // Observing starts last, once the services and layout that syncWithSettings relies on are in
    // place.
    beginObservingSettings();
}

DesktopWidgetController::~DesktopWidgetController() {
    // Expiring the token first turns every pending callback wrapped by weakly, by makeWindow or by
    // the monitor handlers into a no-op before the teardown below runs.
    lifetime_.reset();
    settingsLoop_.cancel();
    removeProximityMonitor();
    removeEscapeHatchMonitors();
    if (window_) {
        // The mouse handlers are cleared before close so no event raised while closing reaches
        // this controller.
        window_->onMouseDown = nullptr;
        window_->onMouseDragged = nullptr;
        window_->onMouseUp = nullptr;
        window_->close();
    }
    window_.reset();
}

// Wraps work so that it runs against this controller only while lifetime_ still lives; it is used
// for work posted on the queue, which may run after the controller is gone.
std::function<void()> DesktopWidgetController::weakly(std::function<void(DesktopWidgetController&)> work) {
    return [weak = std::weak_ptr<int>(lifetime_), this, work = std::move(work)] {
        if (weak.expired()) return;
        work(*this);
    };
}

const DesktopWidgetSettings& DesktopWidgetController::current() const { return settings_.settings().desktopWidget; }

int DesktopWidgetController::activeEventMonitorCount() const {
    return int(proximityMonitor_.has_value()) + int(globalModifierMonitor_.has_value()) +
           int(localModifierMonitor_.has_value());
}

bool DesktopWidgetController::isVisible() const { return window_ && window_->isVisible(); }

// None until a window exists and a depth has been applied; releaseWindow clears the depth again.
std::optional<int> DesktopWidgetController::windowLevel() const {
    if (!window_ || !appliedDepth_) return std::nullopt;
    return DesktopWidgetGeometry::windowLevel(*appliedDepth_);
}

// MARK: life cycle

void DesktopWidgetController::beginObservingSettings() {
    // Cancelling first means repeated calls keep a single subscription.
    settingsLoop_.cancel();
    std::weak_ptr<int> alive = lifetime_;
    settingsLoop_ = settings_.changes().forEach([this, alive] {
        if (alive.lock()) syncWithSettings();
    });
}

// Disabling both hides the widget and destroys its window, so a later enable builds a fresh window
// through makeWindow.
void DesktopWidgetController::syncWithSettings() {
    if (current().isEnabled) {
        show();
    } else {
        hide();
        releaseWindow();
    }
}

void DesktopWidgetController::show() {
    DesktopWidgetWindowHost& window = window_ ? *window_ : makeWindow();
    const bool wasVisible = window.isVisible();
    // Clearing the applied settings when the window was off screen makes apply build its plan
    // against no prior settings.
    if (!wasVisible) appliedSettings_.reset();
    // Settings are applied before orderFront, so the window comes on screen at its depth, width
    // and position.
    const bool ordersFront = apply(current());
    if (!wasVisible) {
        window.orderFront();
        WindowLog::log([&] {
            return "desktop widget shown frame=" + rectText(window.frame()) +
                   " level=" + std::to_string(windowLevel().value_or(0)) +
                   " monitors=" + std::to_string(activeEventMonitorCount());
        });
        if (onVisibilityChange) onVisibilityChange(true);
    } else if (ordersFront) {
        window.orderFront();
    }
}

void DesktopWidgetController::hide() {
    // The monitors are removed even when no window exists, since they outlive a released window.
    removeProximityMonitor();
    removeEscapeHatchMonitors();
    if (!window_) return;
    const bool wasVisible = window_->isVisible();
    if (wasVisible) window_->orderOut();
    // The proximity and escape-hatch flags and the grabbable look are reset so the next show
    // starts from neither.
    isPointerNear_ = false;
    isTemporarilyInteractive_ = false;
    layout_->setGrabbable(false);
    appliedSettings_.reset();
    // The log line and the visibility callback fire only on a real visible-to-hidden change.
    if (!wasVisible) return;
    WindowLog::log([&] { return "desktop widget hidden monitors=" + std::to_string(activeEventMonitorCount()); });
    if (onVisibilityChange) onVisibilityChange(false);
}

void DesktopWidgetController::releaseWindow() {
    if (!window_) return;
    // Moving the window out first leaves window_ null during the teardown, so isVisible, apply and
    // the handlers all see no window; the applied depth, anchor and gesture described the old
    // window and are dropped.
    std::unique_ptr<DesktopWidgetWindowHost> window = std::move(window_);
    appliedSettings_.reset();
    appliedDepth_.reset();
    anchorEdges_.reset();
    interaction_.reset();
    window->onMouseDown = nullptr;
    window->onMouseDragged = nullptr;
    window->onMouseUp = nullptr;
    window->contextMenu = nullptr;
    window->onMenuChoice = nullptr;
    window->onPointerEntered = nullptr;
    window->onPointerExited = nullptr;
    window->onPointerMoved = nullptr;
    window->onMove = nullptr;
    window->onContentSizeChange = nullptr;
    window->close();
    WindowLog::log([] { return std::string("desktop widget window released"); });
}

DesktopWidgetWindowHost& DesktopWidgetController::makeWindow() {
    window_ = services_.makeWindow(engine_, settings_, *layout_);
    DesktopWidgetWindowHost& window = *window_;
    const std::weak_ptr<int> alive = lifetime_;
    // Wraps each handler so that once the controller is gone it returns a default-constructed
    // result (false for the mouse handlers, an empty menu for contextMenu) instead of touching
    // this.
    const auto now = [alive, this](auto work) {
        return [alive, this, work](auto&&... args) {
            using Result = decltype(work(*this, args...));
            if (alive.expired()) return Result();
            return work(*this, args...);
        };
    };
    window.onContentSizeChange = now([](DesktopWidgetController& c) { c.scheduleContentResize(); });
    window.onMove = now([](DesktopWidgetController& c) { c.windowDidMove(); });
    window.onMouseDown = now([](DesktopWidgetController& c, const Pointer& e) { return c.mouseDown(e); });
    window.onMouseDragged = now([](DesktopWidgetController& c, const Pointer& e) { return c.mouseDragged(e); });
    window.onMouseUp = now([](DesktopWidgetController& c, const Pointer& e) { return c.mouseUp(e); });
    window.contextMenu = now([](DesktopWidgetController& c) { return c.contextMenu(); });
    window.onMenuChoice = now([](DesktopWidgetController& c, DesktopWidgetMenu::Action a, const std::string& o) {
        c.chooseMenuItem(a, o);
    });
    window.onPointerEntered = now([](DesktopWidgetController& c) { c.pointerEntered(); });
    window.onPointerExited = now([](DesktopWidgetController& c) { c.pointerExited(); });
    window.onPointerMoved = now([](DesktopWidgetController& c, double x) { c.pointerMoved(x); });
    // A new window is sized to its content at its current origin; apply's reposition places it
    // afterwards.
    const QSizeF size = window.fittingSize();
    const QRectF frame = window.frame();
    window.setFrame(QRectF(frame.topLeft(), size));
    return window;
}

// MARK: settings

bool DesktopWidgetController::apply(const DesktopWidgetSettings& s) {
    if (!window_) return false;
    // The plan compares the last applied settings with s, is told whether a drag or resize is
    // under way, and flags each step to redo.
    const DesktopWidgetApplyPlan plan = DesktopWidgetApplyPlan::make(appliedSettings_, s, interaction_.has_value());
    if (plan.depth) {
        window_->setDepth(s.depth);
        appliedDepth_ = s.depth;
    }
    if (plan.spaces) window_->setOnAllDesktops(s.showsOnAllSpaces);
    if (plan.width) layout_->setWidth(s.width);
    if (plan.clickThrough) applyClickThrough(s);
    appliedSettings_ = s;  // before the alpha and the position read it
    if (plan.opacity) updateAlpha(false);
    if (plan.position) reposition();
    // Tells show whether the changes call for bringing the window to the front.
    return plan.ordersFront;
}

void DesktopWidgetController::setClickThrough(bool on) {
    // Only stores the setting; the change comes back through the settings loop, which applies it.
    settings_.update([on](Settings& s) { s.desktopWidget.isClickThrough = on; });
}

// MARK: placement

QRectF DesktopWidgetController::placement(const DesktopWidgetSettings& s, const QSizeF& size) const {
    const std::optional<QPointF> saved = DesktopWidgetPlacement::savedOrigin(s);
    const std::optional<QRectF> currentFrame = window_ ? std::optional<QRectF>(window_->frame()) : std::nullopt;
    const QRectF frame = DesktopWidgetPlacement::resolvedFrame(s.corner, saved, size, displays(), currentFrame,
                                                               DesktopWidgetPlacement::margin);
    // A free position is logged only when the attached displays forced it away from the saved
    // origin.
    if (s.corner == DesktopWidgetCorner::free && saved && frame.topLeft() != *saved) {
        WindowLog::log([&] {
            return "saved desktop widget position " + pointText(*saved) + " adjusted to " + pointText(frame.topLeft()) +
                   " for the attached displays";
        });
    }
    return frame;
}

void DesktopWidgetController::reposition() {
    if (!window_) return;
    const QRectF frame = placement(current(), window_->frame().size());
    // anchorEdges_ holds the frame's right and bottom edges, which applyContentSize grows against;
    // a frame at (100, 50) sized 300 by 80 gives the anchor (400, 130).
    anchorEdges_ = QPointF(frame.x() + frame.width(), frame.y() + frame.height());
    if (frame != window_->frame()) window_->setFrame(frame);
}

void DesktopWidgetController::screenConfigurationChanged() {
    if (!isVisible()) return;
    WindowLog::log([&] {
        return "screen parameters changed; revalidating " + rectText(window_->frame()) + " against " +
               std::to_string(displays().size()) + " screen(s)";
    });
    reposition();
}

// With no displays the rect comes back unchanged; otherwise it is clamped to the visible frame of
// the display containing it, and a rect on no display is moved to the top-right corner of the
// first display and clamped there.
QRectF DesktopWidgetController::validated(const QRectF& rect) const {
    const std::vector<DisplayGeometry> all = displays();
    if (all.empty()) return rect;
    if (const auto display = DesktopWidgetPlacement::displayContaining(rect, all))
        return DesktopWidgetPlacement::clamp(rect, display->visibleFrame);
    const QRectF& first = all.front().visibleFrame;
    return DesktopWidgetPlacement::clamp(
        DesktopWidgetPlacement::cornerFrame(DesktopWidgetCorner::topRight, rect.size(), first,
                                            DesktopWidgetPlacement::margin),
        first);
}

DesktopWidgetCorner DesktopWidgetController::snapCorner(const QRectF& frame) const {
    const auto display = DesktopWidgetPlacement::displayContaining(frame, displays());
    // A frame on no display cannot snap and stays free.
    if (!display) return DesktopWidgetCorner::free;
    return DesktopWidgetPlacement::snapCorner(frame, display->visibleFrame, DesktopWidgetPlacement::margin,
                                              DesktopWidgetPlacement::snapDistance);
}

void DesktopWidgetController::windowDidMove() {
    // During a gesture the drag itself moves the window, so the anchor is left alone until mouseUp
    // sets it from the final frame.
    if (interaction_ || !window_) return;
    const QRectF frame = window_->frame();
    anchorEdges_ = QPointF(frame.x() + frame.width(), frame.y() + frame.height());
}

// MARK: content size

void DesktopWidgetController::scheduleContentResize() {
    // Any number of size changes before the queue runs collapse into one applyContentSize; the
    // flag clears before that call so a change it causes can schedule another.
    if (hasPendingResize_) return;
    hasPendingResize_ = true;
    services_.queue->post(weakly([](DesktopWidgetController& c) {
        c.hasPendingResize_ = false;
        c.applyContentSize();
    }));
}

void DesktopWidgetController::applyContentSize() {
    // A resize waits while a gesture owns the frame; the next content change after the gesture
    // picks it up.
    if (interaction_ || !window_) return;
    const QSizeF size = window_->fittingSize();
    const QRectF frame = window_->frame();
    // An empty or non-positive fitting size, or one equal to the current size, leaves the frame as
    // it is.
    if (!(size.width() > 0 && size.height() > 0) || size == frame.size()) return;
    const DesktopWidgetSettings& s = current();
    const QRectF grown = DesktopWidgetGeometry::grownFrame(frame, size, anchorEdges_, s.corner, displays());
    const QRectF result = validated(grown);
    window_->setFrame(result);
    anchorEdges_ = QPointF(result.x() + result.width(), result.y() + result.height());
    // A free origin is written only when it changed, so a resize that keeps the origin writes
    // nothing to the settings.
    if (s.corner == DesktopWidgetCorner::free && DesktopWidgetPlacement::savedOrigin(s) != result.topLeft())
        persist(DesktopWidgetCorner::free, result.topLeft());
}

// MARK: pointer

void DesktopWidgetController::persist(DesktopWidgetCorner corner, std::optional<QPointF> origin) {
    // A missing origin clears both stored coordinates, which is how a snapped corner is stored.
    settings_.update([corner, origin](Settings& s) {
        s.desktopWidget.corner = corner;
        s.desktopWidget.originX = origin ? std::optional<double>(origin->x()) : std::nullopt;
        s.desktopWidget.originY = origin ? std::optional<double>(origin->y()) : std::nullopt;
    });
}

bool DesktopWidgetController::mouseDown(const Pointer& event) {
    if (!window_) return false;
    const QRectF frame = window_->frame();
    // resizeEdge decides from the press's x within the window whether this is an edge resize or a
    // move; the start frame and pointer origin are kept for every later drag.
    interaction_ = Interaction{DesktopWidgetGeometry::resizeEdge(event.windowX, frame.width()), frame,
                               event.screenPoint};
    return true;
}

bool DesktopWidgetController::mouseDragged(const Pointer& event) {
    if (!window_ || !interaction_) return false;
    const QPointF p = event.screenPoint;
    const Interaction& gesture = *interaction_;
    // A move offsets the start origin by the pointer's travel since the press and keeps the
    // current size.
    if (!gesture.edge) {
        const QPointF origin =
            DesktopWidgetGeometry::movedOrigin(gesture.startFrame.topLeft(), gesture.pointerOrigin, p);
        window_->setFrame(QRectF(origin, window_->frame().size()));
        return true;
    }
    // dx is measured from the press, not the previous event, so the width follows the pointer
    // without drifting.
    const double dx = p.x() - gesture.pointerOrigin.x();
    layout_->setWidth(DesktopWidgetGeometry::resizedWidth(*gesture.edge, gesture.startFrame.width(), dx));
    window_->setFrame(
        DesktopWidgetGeometry::resizedFrame(*gesture.edge, gesture.startFrame, dx, window_->frame().height()));
    return true;
}

bool DesktopWidgetController::mouseUp(const Pointer&) {
    if (!window_ || !interaction_) return false;
    // The gesture is copied before the reset, since a reference to interaction_ would dangle.
    const Interaction gesture = *interaction_;
    interaction_.reset();
    const QRectF frame = window_->frame();
    if (gesture.edge) {
        // Only the stored width is clamped to the allowed range; the frame keeps the width the
        // drag left.
        const double width = std::clamp(frame.width(), DesktopWidgetSettings::minimumWidth,
                                        DesktopWidgetSettings::maximumWidth);
        anchorEdges_ = QPointF(frame.x() + frame.width(), frame.y() + frame.height());
        settings_.update([width](Settings& s) { s.desktopWidget.width = width; });
        // A free widget also stores its origin, since resizing from an edge may have moved it.
        if (current().corner == DesktopWidgetCorner::free) persist(DesktopWidgetCorner::free, frame.topLeft());
        WindowLog::log([&] { return "desktop widget resized width=" + WindowLog::number(width); });
        return true;
    }
    // A dropped move snaps to a corner when near one and is placed again through the same resolver
    // used at startup; a corner stores no origin, a free drop stores the placed one.
    const DesktopWidgetCorner corner = snapCorner(frame);
    const QRectF placed = DesktopWidgetPlacement::resolvedFrame(corner, frame.topLeft(), frame.size(), displays(),
                                                                frame, DesktopWidgetPlacement::margin);
    window_->setFrame(placed);
    anchorEdges_ = QPointF(placed.x() + placed.width(), placed.y() + placed.height());
    persist(corner, corner == DesktopWidgetCorner::free ? std::optional<QPointF>(placed.topLeft()) : std::nullopt);
    WindowLog::log([&] {
        return "desktop widget dropped corner=" + std::string(rawValue(corner)) + " origin=" +
               pointText(placed.topLeft());
    });
    return true;
}

void DesktopWidgetController::pointerEntered() {
    if (isPointerNear_) return;
    isPointerNear_ = true;
    updateAlpha(true);
}

void DesktopWidgetController::pointerExited() {
    if (!isPointerNear_) return;
    isPointerNear_ = false;
    updateAlpha(true);
}

void DesktopWidgetController::pointerMoved(double windowX) {
    // The cursor is set only while the window takes mouse events; the resize cursor shows over an
    // edge, the open hand elsewhere.
    if (!window_ || window_->ignoresMouse()) return;
    const bool atEdge = DesktopWidgetGeometry::resizeEdge(windowX, window_->frame().width()).has_value();
    window_->setCursorShape(atEdge ? Qt::SizeHorCursor : Qt::OpenHandCursor);
}

// MARK: context menu

std::vector<DesktopWidgetMenu::Entry> DesktopWidgetController::contextMenu() const {
    // The settings entry is offered only when a handler for it is set.
    return DesktopWidgetMenu::entries(current(), bool(onRequestSettings));
}

void DesktopWidgetController::chooseMenuItem(DesktopWidgetMenu::Action action, const std::string& object) {
    if (action == DesktopWidgetMenu::Action::openSettings) {
        if (onRequestSettings) onRequestSettings();
        return;
    }
    // Every other action edits the widget settings, whose change reaches the window through the
    // settings loop.
    settings_.update([&](Settings& s) { DesktopWidgetMenu::apply(action, object, s.desktopWidget); });
}

// MARK: click-through, dimming, escape hatch

void DesktopWidgetController::applyClickThrough(const DesktopWidgetSettings& s) {
    // The window ignores the mouse only while click-through is on and the escape hatch is not
    // held.
    if (window_) window_->setIgnoresMouse(s.isClickThrough && !isTemporarilyInteractive_);
    if (s.isClickThrough) {
        // The proximity monitor exists only while click-through and dimming are both on; the
        // escape-hatch monitors exist whenever click-through is on.
        if (s.dimsWhenInactive) {
            installProximityMonitor();
        } else {
            removeProximityMonitor();
        }
        installEscapeHatchMonitors();
        return;
    }
    removeProximityMonitor();
    removeEscapeHatchMonitors();
    // Leaving click-through also drops an engaged escape hatch and its grabbable look.
    if (isTemporarilyInteractive_) {
        isTemporarilyInteractive_ = false;
        layout_->setGrabbable(false);
    }
}

void DesktopWidgetController::updateAlpha(bool animated) {
    if (!window_) return;
    const double target = DesktopWidgetGeometry::targetAlpha(current(), isPointerNear_, isTemporarilyInteractive_);
    // A difference within the threshold is skipped, so repeated calls do not restart a fade.
    if (std::abs(window_->alpha() - target) <= DesktopWidgetGeometry::alphaThreshold) return;
    // Fades are animated only when asked and reduce motion is off; otherwise the alpha jumps.
    if (animated && !services_.reduceMotion()) {
        window_->animateAlpha(target, fadeDuration);
    } else {
        window_->setAlpha(target);
    }
}

void DesktopWidgetController::installProximityMonitor() {
    if (proximityMonitor_) return;
    // The handler only posts the check onto the queue; the alive check skips posting after
    // destruction, and weakly skips running a task already posted.
    proximityMonitor_ = services_.input->addGlobalPointerMonitor([this, alive = std::weak_ptr<int>(lifetime_)] {
        if (alive.expired()) return;
        services_.queue->post(weakly([](DesktopWidgetController& c) { c.updatePointerProximity(); }));
    });
    // An empty result means the input service gave no monitor, and nothing is logged.
    if (!proximityMonitor_) return;
    WindowLog::log([&] {
        return "desktop widget proximity monitor installed (click-through) monitors=" +
               std::to_string(activeEventMonitorCount());
    });
}

void DesktopWidgetController::removeProximityMonitor() {
    if (!proximityMonitor_) return;
    services_.input->remove(*proximityMonitor_);
    proximityMonitor_.reset();
}

void DesktopWidgetController::installEscapeHatchMonitors() {
    const auto handler = [this, alive = std::weak_ptr<int>(lifetime_)](uint64_t flags) {
        if (alive.expired()) return;
        services_.queue->post(weakly([flags](DesktopWidgetController& c) { c.updateEscapeHatch(flags); }));
    };
    // The local monitor is always added; the global one only while the input service reports
    // trust, so a later call adds it once trust is granted.
    if (!localModifierMonitor_) localModifierMonitor_ = services_.input->addLocalModifierMonitor(handler);
    const bool trusted = services_.input->isTrusted();
    if (!globalModifierMonitor_ && trusted) globalModifierMonitor_ = services_.input->addGlobalModifierMonitor(handler);
    WindowLog::log([&] {
        return "desktop widget escape-hatch monitors installed trusted=" + std::string(WindowLog::boolean(trusted)) +
               " monitors=" + std::to_string(activeEventMonitorCount());
    });
}

void DesktopWidgetController::removeEscapeHatchMonitors() {
    if (globalModifierMonitor_) services_.input->remove(*globalModifierMonitor_);
    globalModifierMonitor_.reset();
    if (localModifierMonitor_) services_.input->remove(*localModifierMonitor_);
    localModifierMonitor_.reset();
}

void DesktopWidgetController::updatePointerProximity() {
    if (!isVisible()) return;
    // Nearness comes from the window frame and the pointer location the input service reports.
    const bool near = DesktopWidgetGeometry::isNear(window_->frame(), services_.input->pointerLocation());
    if (near == isPointerNear_) return;
    isPointerNear_ = near;
    updateAlpha(true);
}

void DesktopWidgetController::updateEscapeHatch(uint64_t flags) {
    const bool engaged = DesktopWidgetGeometry::isEscapeHatchChord(flags);
    // Only a change of the chord's state acts, so repeated modifier events with the same flags do
    // nothing.
    if (engaged == isTemporarilyInteractive_) return;
    isTemporarilyInteractive_ = engaged;
    layout_->setGrabbable(engaged);
    // Mouse input is taken while the hatch is held, or whenever click-through is off.
    if (window_) window_->setIgnoresMouse(current().isClickThrough && !engaged);
    updateAlpha(true);
    WindowLog::log([engaged] { return std::string("desktop widget escape hatch ") + (engaged ? "engaged" : "released"); });
}

}  // namespace corvane
