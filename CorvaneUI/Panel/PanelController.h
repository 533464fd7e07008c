#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QRectF>

#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneUI/Desktop/PanelDismissEvents.h"
#include "CorvaneUI/Panel/PanelActions.h"
#include "CorvaneUI/Screens/PanelScreen.h"

namespace corvane {

class MetricsEngine;
class PanelLayoutState;
class PanelUpdateSource;
class PanelWindowHost;
class SettingsStore;

// Owns the drop-down panel: builds its window on the first show, places it under
// the clicked status item, fades it in and out, dismisses it (Escape, a press in
// another application, the keyboard going to another application, a change of
// desktop), keeps it under its anchor while its content changes size, opens and
// closes sections with the window and the views moving together, and releases
// the window after it has stayed hidden for 120 s. Anchors, screens and frames
// are y-up geometry. Main thread only; every callback it hands out holds it
// through a lifetime token and does nothing once it is gone.
class PanelController {
public:
    static constexpr double releaseDelay = 120;     // seconds hidden before the window goes
    static constexpr double fadeInDuration = 0.14;
    static constexpr double fadeOutDuration = 0.098;
    static constexpr double fallbackMargin = 0.25;  // after the disclosure's own duration

    // Builds the window over the layout state, with the panel actions in its
    // views and the callback its content calls whenever its natural size changes.
    using WindowFactory = std::function<std::unique_ptr<PanelWindowHost>(
        PanelLayoutState& layout, PanelActions actions, std::function<void()> onContentSizeChange)>;

    struct Services {
        // Must outlive the controller. Default: a queue over Qt's event loop of its own.
        MainQueue* queue = nullptr;
        // Default: the real window with the panel's root view.
        WindowFactory makeWindow;
        // Default: the X11 monitors.
        std::shared_ptr<PanelDismissEvents> dismissEvents;
        // Default: the application's screens with Qt's available geometry.
        std::function<std::vector<PanelScreen>()> screens;
        // Default: the design tokens' reduce-motion switch, read at each use.
        std::function<bool()> reduceMotion;
        // Default: whether one of our windows has the keyboard.
        std::function<bool()> isApplicationActive;
    };

    // `engine`, `settings` and `updates` (optional) must outlive the controller.
    PanelController(const MetricsEngine& engine, SettingsStore& settings, PanelUpdateSource* updates,
                    Services services);
    ~PanelController();
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    std::function<void(bool)> onVisibilityChange;
    std::function<void()> onRequestSettings;
    std::function<void()> onRequestQuit;

    bool isVisible() const { return isVisible_; }
    int activeEventMonitorCount() const { return installed_.monitorCount() + installed_.observerCount(); }

    // Shows the panel under `anchor` (the status item's rectangle) on `screen`; at
    // the top right of the screen without an anchor.
    void show(std::optional<QRectF> anchor, std::optional<PanelScreen> screen);
    void hide();
    // Moves a visible panel under a new anchor; nothing while hidden.
    void reanchor(std::optional<QRectF> anchor, std::optional<PanelScreen> screen);
    // A header click: the accordion toggle, animated with the window when shown.
    void toggleModule(PanelModule module);

    // What the window reports.
    void windowDidResize();
    void windowDidResignKey();

    // State, for the coordinator and for tests.
    PanelWindowHost* window() const { return window_.get(); }
    PanelLayoutState* layout() const { return layout_.get(); }
    bool isDisclosureTransitionActive() const { return isDisclosureTransitionActive_; }
    int disclosureAnimationsPending() const { return disclosureAnimationsPending_; }
    uint64_t presentation() const { return presentation_; }
    const std::optional<QRectF>& lastAnchor() const { return lastAnchor_; }
    const std::optional<PanelScreen>& lastScreen() const { return lastScreen_; }
    bool hasPendingRelease() const { return releaseTask_.has_value(); }

    // The frame for content of `size` under an anchor, as the window would take it.
    QRectF targetFrame(QSizeF size, const std::optional<QRectF>& anchor, const std::optional<PanelScreen>& screen) const;

    // The rectangle as the log lines write it: "{{x, y}, {w, h}}".
    static std::string rectText(const QRectF& rect);

private:
    PanelWindowHost& existingOrNewWindow();
    void position(const std::optional<QRectF>& anchor, const std::optional<PanelScreen>& screen);
    std::optional<PanelScreen> chooseScreen(const std::optional<QRectF>& anchor,
                                            const std::optional<PanelScreen>& screen) const;
    void installDismissMonitors();
    void removeDismissMonitors();
    void scheduleWindowRelease();
    void cancelWindowRelease();
    void scheduleContentResize();
    void setVisible(bool visible);
    void finishDisclosure();
    void resetLayoutSilently();
    bool reducesMotion() const;
    // Runs `work` on this controller if it still exists.
    std::function<void()> weakly(std::function<void(PanelController&)> work);

    const MetricsEngine& engine_;
    SettingsStore& settings_;
    PanelUpdateSource* updates_;
    Services services_;

    std::unique_ptr<MainQueue> ownQueue_;         // when none was given
    std::unique_ptr<PanelLayoutState> layout_;   // declared before the window: its views read it
    std::unique_ptr<PanelWindowHost> window_;
    uint64_t windowGeneration_ = 0;               // raised with each new window
    bool isDisclosureTransitionActive_ = false;
    int disclosureAnimationsPending_ = 0;
    uint64_t disclosureSequence_ = 0;             // which disclosure a completion belongs to
    PanelDismissEvents::Installed installed_;
    bool monitorsInstalled_ = false;
    std::optional<QRectF> lastAnchor_;
    std::optional<PanelScreen> lastScreen_;
    uint64_t presentation_ = 0;
    bool isPositioning_ = false;
    std::optional<MainQueue::TaskID> releaseTask_;
    bool isVisible_ = false;
    bool hasPendingResize_ = false;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace corvane
