#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Dispatch/ObservedChanges.h"
#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetGeometry.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetPlacement.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetWindowHost.h"

namespace corvane {

class DesktopWidgetLayout;
class MetricsEngine;
class SettingsStore;

// Owns the desktop widget: one borderless window that never takes the keyboard,
// showing the user's chosen modules above every window, among them or on the
// wallpaper. It follows the widget's settings and brings the window in line with
// them, touching only what changed; places it in a corner or at its saved
// position; moves, snaps and resizes it under the pointer; lets clicks pass
// through it (Alt+Super held makes it grabbable again); dims it while the pointer
// is away; and offers its context menu. Every edit goes through the store.
// Frames are y-up screen geometry. Main thread only; every callback it hands out
// holds it through a lifetime token and does nothing once it is gone.
class DesktopWidgetController {
public:
    using WindowFactory = std::function<std::unique_ptr<DesktopWidgetWindowHost>(
        const MetricsEngine& engine, SettingsStore& settings, DesktopWidgetLayout& layout)>;

    struct Services {
        MainQueue* queue = nullptr;  // required; must outlive the controller
        // Default: the real window with the widget's root view.
        WindowFactory makeWindow;
        // Default: the X11 monitors.
        std::shared_ptr<GlobalInputMonitor> input;
        // Default: the application's screens with Qt's available geometry, primary first.
        std::function<std::vector<DisplayGeometry>()> displays;
        // Default: the design tokens' reduce-motion switch, read at each use.
        std::function<bool()> reduceMotion;
    };

    static constexpr double fadeDuration = 0.18;

    // `engine` and `settings` must outlive the controller.
    DesktopWidgetController(const MetricsEngine& engine, SettingsStore& settings, Services services);
    ~DesktopWidgetController();
    DesktopWidgetController(const DesktopWidgetController&) = delete;
    DesktopWidgetController& operator=(const DesktopWidgetController&) = delete;

    std::function<void(bool)> onVisibilityChange;
    std::function<void()> onRequestSettings;

    // Shows the widget when it is on in the settings, else hides and releases it.
    void syncWithSettings();
    void show();
    void hide();
    void screenConfigurationChanged();
    void setClickThrough(bool on);

    bool isVisible() const;
    std::optional<int> windowLevel() const;
    int activeEventMonitorCount() const;

    // What the window reports.
    void windowDidMove();
    bool mouseDown(const DesktopWidgetWindowHost::PointerEvent& event);
    bool mouseDragged(const DesktopWidgetWindowHost::PointerEvent& event);
    bool mouseUp(const DesktopWidgetWindowHost::PointerEvent& event);
    std::vector<DesktopWidgetMenu::Entry> contextMenu() const;
    void chooseMenuItem(DesktopWidgetMenu::Action action, const std::string& representedObject);

    // State, for the coordinator and for tests.
    DesktopWidgetWindowHost* window() const { return window_.get(); }
    DesktopWidgetLayout& layout() const { return *layout_; }
    bool isPointerNear() const { return isPointerNear_; }
    bool isTemporarilyInteractive() const { return isTemporarilyInteractive_; }
    bool isInteracting() const { return interaction_.has_value(); }
    const std::optional<QPointF>& anchorEdges() const { return anchorEdges_; }

private:
    struct Interaction {
        std::optional<DesktopWidgetGeometry::ResizeEdge> edge;  // none: a move
        QRectF startFrame;
        QPointF pointerOrigin;
    };

    void beginObservingSettings();
    void releaseWindow();
    DesktopWidgetWindowHost& makeWindow();
    bool apply(const DesktopWidgetSettings& settings);
    void reposition();
    QRectF placement(const DesktopWidgetSettings& settings, const QSizeF& size) const;
    QRectF validated(const QRectF& rect) const;
    DesktopWidgetCorner snapCorner(const QRectF& frame) const;
    void scheduleContentResize();
    void applyContentSize();
    void persist(DesktopWidgetCorner corner, std::optional<QPointF> origin);
    void pointerEntered();
    void pointerExited();
    void pointerMoved(double windowX);

    void applyClickThrough(const DesktopWidgetSettings& settings);
    void updateAlpha(bool animated);
    void installProximityMonitor();
    void removeProximityMonitor();
    void installEscapeHatchMonitors();
    void removeEscapeHatchMonitors();
    void updatePointerProximity();
    void updateEscapeHatch(uint64_t flags);

    const DesktopWidgetSettings& current() const;
    std::vector<DisplayGeometry> displays() const { return services_.displays(); }
    // Runs `work` on this controller, later on the main queue, if it still exists.
    std::function<void()> weakly(std::function<void(DesktopWidgetController&)> work);

    const MetricsEngine& engine_;
    SettingsStore& settings_;
    Services services_;

    std::unique_ptr<DesktopWidgetLayout> layout_;
    std::unique_ptr<DesktopWidgetWindowHost> window_;
    std::optional<DesktopWidgetSettings> appliedSettings_;
    std::optional<Interaction> interaction_;
    bool isPointerNear_ = false;
    bool isTemporarilyInteractive_ = false;
    std::optional<GlobalInputMonitor::Token> proximityMonitor_;
    std::optional<GlobalInputMonitor::Token> globalModifierMonitor_;
    std::optional<GlobalInputMonitor::Token> localModifierMonitor_;
    bool hasPendingResize_ = false;
    std::optional<QPointF> anchorEdges_;  // the frame's right and top edges
    std::optional<DesktopWidgetDepth> appliedDepth_;
    ChangeLoop settingsLoop_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace corvane
