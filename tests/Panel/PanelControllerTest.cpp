// The panel controller over a fake window, fake dismiss monitors and virtual
// time: showing, hiding, the fades, the release, the dismissals, the log lines,
// and the disclosure phases with both completions, the fallback and reduce motion.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Desktop/Fake/PanelDismissEventsFake.h"
#include "CorvaneUI/Panel/PanelController.h"
#include "CorvaneUI/Panel/PanelLayoutState.h"
#include "CorvaneUI/Services/WindowLog.h"
#include "FakePanelWindow.h"
#include "PanelRig.h"

namespace corvane {
namespace {

using testing::FakePanelWindow;
using testing::PanelData;

// The coordinates are bottom-up: the visible area ends at y 776, and the anchor (x 600–660) sits
// above it, between y 776 and 800.
const PanelScreen screen{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 776)};
const QRectF anchor(600, 776, 60, 24);

// The rig collects the log lines without their prefix and trailing newline, and hands the
// controller fake services over virtual time. Its window factory records the views' actions and
// the content-size callback, and builds a FakePanelWindow that is 300 high, or 500 when the
// collapsed set has fewer than nine modules.
class PanelControllerRig {
public:
    static constexpr qreal collapsedHeight = 300;
    static constexpr qreal detailHeight = 200;

    PanelControllerRig() {
        WindowLog::setTestCapture([this](std::string_view line) {
            std::string text(line);
            if (text.starts_with(WindowLog::prefix)) text.erase(0, WindowLog::prefix.size());
            if (!text.empty() && text.back() == '\n') text.pop_back();
            log.push_back(text);
        });
        PanelController::Services services;
        services.queue = data.mainQueue.get();
        services.dismissEvents = dismiss;
        services.screens = [] { return std::vector<PanelScreen>{screen}; };
        // reduceMotion is read on each call, so a test can turn it on after the controller exists.
        services.reduceMotion = [this] { return reduceMotion; };
        // The application is never active, which is why the shown line ends with appActive=false.
        services.isApplicationActive = [] { return false; };
        services.makeWindow = [this](PanelLayoutState& layout, PanelActions a, std::function<void()> onSize) {
            ++windowsBuilt;
            actions = std::move(a);
            contentSizeChanged = std::move(onSize);
            const PanelLayoutState* state = &layout;
            // The height is worked out each time the window is asked for its fitting size, from
            // the layout state and the stored setting as they are then, so a change such as
            // expandOnly shows up on the next measurement.
            auto w = std::make_unique<FakePanelWindow>([this, state] {
                const auto collapsed = PanelLayoutState::collapsedModules(state, data.store->settings().panel);
                return collapsedHeight + (collapsed.size() < 9 ? detailHeight : 0);
            });
            // The controller owns the window through the returned unique_ptr, and the rig keeps
            // only a raw pointer to it.
            window = w.get();
            return w;
        };
        controller = std::make_unique<PanelController>(*data.engine, *data.store, nullptr, std::move(services));
        controller->onVisibilityChange = [this](bool v) { visibility.push_back(v); };
        controller->onRequestSettings = [this] { ++settingsRequests; };
        controller->onRequestQuit = [this] { ++quitRequests; };
    }
    // The controller is destroyed first, so anything it logs while going down still reaches the
    // capture before the capture is removed.
    ~PanelControllerRig() {
        controller.reset();
        WindowLog::clearTestCapture();
    }

    void advance(double seconds) { data.time.advance(seconds); }
    // A line matches if it starts with the given text, wherever it appears in the log.
    bool logged(const std::string& start) const {
        for (const auto& l : log)
            if (l.starts_with(start)) return true;
        return false;
    }

    PanelData data;
    std::shared_ptr<PanelDismissEventsFake> dismiss = std::make_shared<PanelDismissEventsFake>();
    std::unique_ptr<PanelController> controller;
    FakePanelWindow* window = nullptr;
    PanelActions actions;
    std::function<void()> contentSizeChanged;
    int windowsBuilt = 0;
    bool reduceMotion = false;
    std::vector<bool> visibility;
    std::vector<std::string> log;
    int settingsRequests = 0;
    int quitRequests = 0;
};

TEST(PanelController, FirstShowBuildsPlacesFadesInAndLogs) {
    PanelControllerRig rig;
    EXPECT_EQ(rig.windowsBuilt, 0) << "nothing is built before the first show";
    rig.controller->show(anchor, std::nullopt);
    ASSERT_NE(rig.window, nullptr);
    EXPECT_EQ(rig.windowsBuilt, 1);
    EXPECT_TRUE(rig.controller->isVisible());
    EXPECT_EQ(rig.visibility, std::vector<bool>{true});
    // The panel is centred under the anchor: the anchor's centre is 630, and 630 − 190 = 440. Its
    // top edge is at 468 + 300 = 768, which is 776 − 8.
    EXPECT_EQ(rig.window->frame(), QRectF(440, 468, 380, 300));  // 8 under the visible top
    EXPECT_TRUE(rig.window->front);
    // The window is placed transparent and the fade-in is left pending in the fake: it targets 1
    // over 0.14 s.
    EXPECT_EQ(rig.window->alpha, 0);
    ASSERT_EQ(rig.window->alphaAnimations.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.window->alphaAnimations[0].duration, 0.14);
    EXPECT_EQ(rig.window->alphaAnimations[0].target, 1);
    EXPECT_TRUE(rig.dismiss->isInstalled());
    // Four dismiss monitors are installed, and the count shows up in both log lines.
    EXPECT_EQ(rig.controller->activeEventMonitorCount(), 4);
    EXPECT_EQ(rig.controller->lastScreen(), screen) << "the screen the anchor is on";
    EXPECT_EQ(rig.log, (std::vector<std::string>{
                           "panel monitors installed count=4",
                           "panel shown frame={{440, 468}, {380, 300}} key=false appActive=false monitors=4"}));
}

// One scenario per row: what the coordinator and the user do, and what follows.
struct StateCase {
    const char* name;
    std::function<void(PanelControllerRig&)> act;
    std::vector<bool> visibility;
    bool windowExists;
    bool front;
    int windowsBuilt;
    std::vector<std::string> logStarts;  // the log lines, by their starts, in order
};

TEST(PanelController, StateTable) {
    const StateCase cases[] = {
        {"show", [](auto& r) { r.controller->show(anchor, std::nullopt); }, {true}, true, true, 1,
         {"panel monitors installed count=4", "panel shown frame="}},
        {"show then hide: ordered out when the fade ends",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.controller->hide();
             // Completing the fade-out runs the controller's hide completion, which is what orders
             // the window out.
             r.window->completeAlpha();
         },
         {true, false}, true, false, 1,
         {"panel monitors installed", "panel shown", "panel hidden monitors=0"}},
        {"show, hide and show again within the fade: stays on screen",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.controller->hide();
             r.controller->show(anchor, std::nullopt);
             r.window->completeAlpha();  // the late fade-out completion finds a newer presentation
         },
         {true, false, true}, true, true, 1,
         {"panel monitors installed", "panel shown", "panel hidden", "panel monitors installed", "panel shown"}},
        {"hide while never shown: nothing at all", [](auto& r) { r.controller->hide(); }, {}, false, false, 0, {}},
        {"hide twice: one callback, one line",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.controller->hide();
             // The second hide finds the panel already hidden and adds neither a callback nor a
             // line.
             r.controller->hide();
         },
         {true, false}, true, true, 1, {"panel monitors installed", "panel shown", "panel hidden"}},
        {"show while visible: no second callback",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             // Showing again while visible installs the monitors again and logs them again, but
             // adds no visibility callback.
             r.controller->show(QRectF(100, 776, 40, 24), std::nullopt);
         },
         {true}, true, true, 1,
         {"panel monitors installed count=4", "panel shown", "panel monitors installed count=4", "panel shown"}},
        {"hidden for 120 s: released",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.controller->hide();
             r.window->completeAlpha();
             // The release counts 120 s of virtual time from the hide and drops the window along
             // with its layout state.
             r.advance(120);
         },
         {true, false}, false, false, 1,
         {"panel monitors installed", "panel shown", "panel hidden", "panel window released after 120.0 seconds hidden"}},
        {"shown again after 119 s: the window is reused and kept",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.controller->hide();
             // Showing again at 119 s cancels the pending release, so even 300 s later the same
             // window is kept.
             r.advance(119);
             r.controller->show(anchor, std::nullopt);
             r.advance(300);
         },
         {true, false, true}, true, true, 1,
         {"panel monitors installed", "panel shown", "panel hidden", "panel monitors installed", "panel shown"}},
        {"released, then shown: a new window",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.controller->hide();
             // The release happens even though the fade-out was never completed here.
             r.advance(121);
             r.controller->show(anchor, std::nullopt);
         },
         {true, false, true}, true, true, 2,
         {"panel monitors installed", "panel shown", "panel hidden", "panel window released", "panel monitors installed",
          "panel shown"}},
        {"a press in another application",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.dismiss->pressElsewhere();
         },
         {true, false}, true, true, 1, {"panel monitors installed", "panel shown", "panel hidden"}},
        {"Escape in the panel",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.dismiss->pressEscapeInOurWindows();
         },
         {true, false}, true, true, 1, {"panel monitors installed", "panel shown", "panel hidden"}},
        {"Escape while another application has the keyboard",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.dismiss->pressEscapeElsewhere();
         },
         {true, false}, true, true, 1, {"panel monitors installed", "panel shown", "panel hidden"}},
        {"Escape reaching the window itself",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             // onCancel and onResignKey come from PanelWindowHost and are raised on the fake
             // directly, as the platform window would.
             r.window->onCancel();
         },
         {true, false}, true, true, 1, {"panel monitors installed", "panel shown", "panel hidden"}},
        {"a change of desktop",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             // A desktop change logs its own reason before the usual hidden line.
             r.dismiss->changeDesktop();
         },
         {true, false}, true, true, 1,
         {"panel monitors installed", "panel shown", "active workspace changed; dismissing panel", "panel hidden"}},
        {"the keyboard gone to another application",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.window->onResignKey();
         },
         {true, false}, true, true, 1,
         {"panel monitors installed", "panel shown", "panel lost focus; dismissing", "panel hidden"}},
        {"the dismiss action of the views",
         [](auto& r) {
             r.controller->show(anchor, std::nullopt);
             r.actions.dismiss();
         },
         {true, false}, true, true, 1, {"panel monitors installed", "panel shown", "panel hidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelControllerRig rig;
        c.act(rig);
        EXPECT_EQ(rig.visibility, c.visibility);
        // This is checked through the controller, because rig.window is not cleared when the
        // window is released.
        EXPECT_EQ(rig.controller->window() != nullptr, c.windowExists);
        EXPECT_EQ(rig.controller->layout() != nullptr, c.windowExists) << "the layout state lives with the window";
        if (rig.window && c.windowExists) {
            EXPECT_EQ(rig.window->front, c.front);
        }
        EXPECT_EQ(rig.windowsBuilt, c.windowsBuilt);
        // The number of lines must match exactly; after that, each line only has to start with its
        // expected prefix.
        ASSERT_EQ(rig.log.size(), c.logStarts.size()) << ::testing::PrintToString(rig.log);
        for (size_t i = 0; i < c.logStarts.size(); ++i) EXPECT_TRUE(rig.log[i].starts_with(c.logStarts[i])) << rig.log[i];
        // Monitors are installed exactly while the panel is visible.
        EXPECT_EQ(rig.dismiss->isInstalled(), rig.controller->isVisible());
    }
}

// Once hidden, a reanchor changes neither the frame nor the stored anchor, and a loss of focus
// gives no second dismissal.
TEST(PanelController, HiddenPanelIgnoresReanchorAndStaysHiddenOnDismissals) {
    PanelControllerRig rig;
    rig.controller->show(anchor, std::nullopt);
    rig.controller->hide();
    const QRectF frame = rig.window->frame();
    rig.controller->reanchor(QRectF(100, 776, 40, 24), std::nullopt);
    EXPECT_EQ(rig.window->frame(), frame);
    EXPECT_EQ(rig.controller->lastAnchor(), anchor);
    rig.window->onResignKey();  // no second line, no callback
    EXPECT_EQ(rig.visibility, (std::vector<bool>{true, false}));
    EXPECT_FALSE(rig.logged("panel lost focus"));
}

// Centring under the new anchor (centre 1260) would run past the screen, so the frame is pulled
// back to end 8 from the right edge: 892 + 380 = 1272.
TEST(PanelController, ReanchorMovesAVisiblePanel) {
    PanelControllerRig rig;
    rig.controller->show(anchor, std::nullopt);
    rig.controller->reanchor(QRectF(1240, 776, 40, 24), std::nullopt);
    EXPECT_EQ(rig.window->frame(), QRectF(892, 468, 380, 300));
    EXPECT_EQ(rig.visibility, std::vector<bool>{true});
}

TEST(PanelController, MonitorsTheDesktopRefusesAreNotCounted) {
    PanelControllerRig rig;
    // Without the global key monitor there are three monitors, and an Escape in another
    // application reaches nobody: the fake reports false and the panel stays up.
    rig.dismiss->available.globalKey = false;  // other applications' keys cannot be watched
    rig.controller->show(anchor, std::nullopt);
    EXPECT_EQ(rig.controller->activeEventMonitorCount(), 3);
    EXPECT_TRUE(rig.logged("panel monitors installed count=3"));
    EXPECT_FALSE(rig.dismiss->pressEscapeElsewhere());
    EXPECT_TRUE(rig.controller->isVisible());
}

// With reduce motion no fade is left pending: the panel is opaque at once, and hiding orders it
// out without a fade completion to wait for.
TEST(PanelController, ReduceMotionFadesAtOnce) {
    PanelControllerRig rig;
    rig.reduceMotion = true;
    rig.controller->show(anchor, std::nullopt);
    EXPECT_EQ(rig.window->alpha, 1);
    EXPECT_TRUE(rig.window->alphaAnimations.empty());
    rig.controller->hide();
    EXPECT_FALSE(rig.window->front);
}

TEST(PanelController, ContentSizeChangesCoalesceIntoOneRepositioning) {
    PanelControllerRig rig;
    rig.controller->show(anchor, std::nullopt);
    const int before = rig.window->frameSets;
    // Expanding a module makes the fake report 500 instead of 300 on its next measurement.
    rig.data.expandOnly(PanelModule::disk);  // the content grows by 200
    // Five reports in one turn must lead to a single frame change once the main queue runs.
    for (int i = 0; i < 5; ++i) rig.contentSizeChanged();
    EXPECT_EQ(rig.window->frameSets, before) << "nothing until the next main-queue turn";
    rig.data.time.runUntilIdle();
    EXPECT_EQ(rig.window->frameSets, before + 1);
    // The top edge stays under the anchor; the panel grew at its bottom.
    EXPECT_EQ(rig.window->frame(), QRectF(440, 268, 380, 500));
    // The same size again sets no frame.
    rig.contentSizeChanged();
    // The measurement is unchanged at 500, so no frame is set.
    rig.data.time.runUntilIdle();
    EXPECT_EQ(rig.window->frameSets, before + 1);
}

// The actions reach the rig's callbacks while the controller lives; copies kept past its
// destruction must do nothing when called.
TEST(PanelController, ActionsReachTheCallbacksAndNothingOnceGone) {
    PanelControllerRig rig;
    rig.controller->show(anchor, std::nullopt);
    rig.actions.openSettings();
    rig.actions.quit();
    EXPECT_EQ(rig.settingsRequests, 1);
    EXPECT_EQ(rig.quitRequests, 1);
    PanelActions kept = rig.actions;
    auto toggle = rig.controller->layout()->toggleModule;
    rig.controller.reset();
    kept.openSettings();  // the controller is gone: nothing happens
    kept.dismiss();
    EXPECT_EQ(rig.settingsRequests, 1);
    rig.advance(200);  // a pending release or fade finds nobody
}

// The disclosure phases as the views see them.
struct Phase {
    bool active;
    std::optional<PanelModuleSet> origin;
    std::optional<PanelModuleSet> override;
    bool animated;
    bool operator==(const Phase&) const = default;
};

// The fade-in is completed before subscribing, so only disclosure changes are recorded. Every
// change of any of the three observables appends a full snapshot.
class DisclosureRig : public PanelControllerRig {
public:
    DisclosureRig() {
        controller->show(anchor, std::nullopt);
        window->completeAlpha();
        PanelLayoutState* layout = controller->layout();
        const auto record = [this, layout] {
            phases.push_back({layout->isDisclosureTransitionActive.value(), layout->disclosureOrigin.value(),
                              layout->collapsedModulesOverride.value(), layout->changeAnimation.has_value()});
        };
        // The tokens are kept so that the subscriptions last as long as the rig.
        tokens.push_back(layout->collapsedModulesOverride.subscribe([record](const auto&) { record(); }));
        tokens.push_back(layout->disclosureOrigin.subscribe([record](const auto&) { record(); }));
        tokens.push_back(layout->isDisclosureTransitionActive.subscribe([record](const auto&) { record(); }));
    }
    std::vector<Phase> phases;
    std::vector<ObservationToken> tokens;
};

// allBut returns the default collapsed set, minus one module when one is given.
PanelModuleSet allBut(std::optional<PanelModule> expanded) {
    PanelModuleSet set = PanelSettings::defaultCollapsed();
    if (expanded) set.erase(*expanded);
    return set;
}

// The toggle stores the new setting at once, then waits for two completions, the views' and the
// window's, before ending the transition.
TEST(PanelDisclosure, PhaseTableForAnAnimatedToggle) {
    DisclosureRig rig;
    const auto old = allBut(std::nullopt);
    const auto next = allBut(PanelModule::memory);
    const QRectF before = rig.window->frame();
    rig.controller->layout()->toggleModule(PanelModule::memory);

    EXPECT_EQ(rig.data.store->settings().panel.collapsedModules, next) << "stored at once";
    EXPECT_TRUE(rig.controller->isDisclosureTransitionActive());
    EXPECT_EQ(rig.controller->disclosureAnimationsPending(), 2);
    const std::vector<Phase> expected{
        {true, std::nullopt, std::nullopt, false},  // measuring: the flag first
        {true, old, std::nullopt, false},           //   and the origin
        {true, old, next, false},                   //   then the new arrangement, silently
        {true, old, old, false},                    // animating (start): the old one again, silently
        {true, old, next, true},                    // animating (target): under the disclosure animation
    };
    EXPECT_EQ(rig.phases, expected);
    // The window animates to the measured frame over 0.18 s with its top edge fixed.
    ASSERT_EQ(rig.window->frameAnimations.size(), 1u);
    const auto& animation = rig.window->frameAnimations[0];
    EXPECT_DOUBLE_EQ(animation.duration, 0.18);
    // The target height is 300 + 200 = 500, and the top edge stays at 768.
    EXPECT_EQ(animation.frame.height(), 500);
    EXPECT_EQ(animation.frame.y() + animation.frame.height(), before.y() + before.height());
    EXPECT_EQ(rig.window->frame(), before) << "the frame moves only through the animation";

    // A second click while it runs is dropped.
    rig.controller->layout()->toggleModule(PanelModule::cpu);
    EXPECT_EQ(rig.data.store->settings().panel.collapsedModules, next);

    // Content-size reports are ignored meanwhile.
    rig.contentSizeChanged();
    rig.data.time.runUntilIdle();
    EXPECT_TRUE(rig.window->frameAnimations.size() == 1);

    // The views' animation ends through virtual time; the window's ends only when the test
    // completes its frame animation.
    rig.advance(0.18);  // the views' animation ends
    EXPECT_EQ(rig.controller->disclosureAnimationsPending(), 1);
    EXPECT_TRUE(rig.controller->isDisclosureTransitionActive());
    rig.window->completeFrame();  // and the window's
    EXPECT_EQ(rig.controller->disclosureAnimationsPending(), 0);
    EXPECT_FALSE(rig.controller->isDisclosureTransitionActive());
    // At the end every phase value is reset and the frame has reached the measured 500-high frame.
    EXPECT_EQ(rig.phases.back(), (Phase{false, std::nullopt, std::nullopt, false}));
    EXPECT_EQ(rig.window->frame(), QRectF(440, 268, 380, 500));
    // The fallback later finds nothing to do.
    const size_t count = rig.phases.size();
    // The 430 ms fallback still fires later, but finds the transition already over.
    rig.advance(1);
    EXPECT_EQ(rig.phases.size(), count);
}

// Toggling the only expanded module brings back the default collapsed set, and the frame animates
// back to 300 high.
TEST(PanelDisclosure, CollapsingTheExpandedModuleCollapsesAll) {
    DisclosureRig rig;
    rig.controller->layout()->toggleModule(PanelModule::gpu);
    rig.advance(0.18);
    rig.window->completeFrame();
    rig.controller->layout()->toggleModule(PanelModule::gpu);
    EXPECT_EQ(rig.data.store->settings().panel.collapsedModules, PanelSettings::defaultCollapsed());
    ASSERT_EQ(rig.window->frameAnimations.size(), 1u);
    EXPECT_EQ(rig.window->frameAnimations[0].frame, QRectF(440, 468, 380, 300));
}

// The fallback ends the transition at 430 ms: it is still active at 380 ms and over at 430 ms,
// with nothing pending and the override cleared.
TEST(PanelDisclosure, OneCompletionMissingEndsItAfter430ms) {
    DisclosureRig rig;
    rig.controller->layout()->toggleModule(PanelModule::cpu);
    rig.advance(0.18);  // only the views report
    rig.advance(0.2);
    EXPECT_TRUE(rig.controller->isDisclosureTransitionActive()) << "not before 430 ms";
    rig.advance(0.05);
    EXPECT_FALSE(rig.controller->isDisclosureTransitionActive());
    EXPECT_EQ(rig.controller->disclosureAnimationsPending(), 0);
    EXPECT_FALSE(rig.controller->layout()->collapsedModulesOverride.value().has_value());
    // The late window completion of that disclosure counts for nothing in the next one.
    rig.controller->layout()->toggleModule(PanelModule::disk);
    EXPECT_EQ(rig.controller->disclosureAnimationsPending(), 2);
    // The first disclosure's frame animation was never completed, so it is still first in the
    // fake's list; calling its completion must leave the second disclosure's two pending
    // completions untouched.
    rig.window->frameAnimations.front().completion();  // the first disclosure's
    EXPECT_EQ(rig.controller->disclosureAnimationsPending(), 2);
}

// Timeline: the first disclosure ends at 180 ms, the second starts at 280 ms, and at 440 ms the
// first one's fallback (430 ms) has passed, while the second's (280 + 430 = 710 ms) has not.
TEST(PanelDisclosure, AnEarlierFallbackDoesNotEndALaterDisclosure) {
    DisclosureRig rig;
    rig.controller->layout()->toggleModule(PanelModule::cpu);
    rig.advance(0.18);
    rig.window->completeFrame();  // the first ends normally at 180 ms
    rig.advance(0.1);
    rig.controller->layout()->toggleModule(PanelModule::disk);  // the second begins at 280 ms
    rig.advance(0.16);  // past the first one's fallback (430 ms)
    EXPECT_TRUE(rig.controller->isDisclosureTransitionActive());
    EXPECT_EQ(rig.controller->disclosureAnimationsPending(), 2);
}

// With reduce motion set after the rig is built, the toggle stores the setting and sets the
// 500-high frame directly. No phase carries an animation, and the transition is already over when
// the toggle returns.
TEST(PanelDisclosure, ReduceMotionChangesEverythingAtOnce) {
    DisclosureRig rig;
    rig.reduceMotion = true;
    rig.controller->layout()->toggleModule(PanelModule::cpu);
    EXPECT_FALSE(rig.controller->isDisclosureTransitionActive());
    EXPECT_TRUE(rig.window->frameAnimations.empty());
    EXPECT_EQ(rig.window->frame(), QRectF(440, 268, 380, 500));
    EXPECT_EQ(rig.data.store->settings().panel.collapsedModules, allBut(PanelModule::cpu));
    for (const auto& p : rig.phases) EXPECT_FALSE(p.animated);
    EXPECT_EQ(rig.phases.back(), (Phase{false, std::nullopt, std::nullopt, false}));
}

// Without a window, or with the panel hidden, a toggle only flips the stored setting: the first
// call expands battery and the second collapses it again. No window is built and no disclosure
// runs.
TEST(PanelDisclosure, HiddenOrUnbuiltPanelOnlyStoresTheSetting) {
    PanelControllerRig rig;
    rig.controller->toggleModule(PanelModule::battery);  // no window yet
    EXPECT_EQ(rig.data.store->settings().panel.collapsedModules, allBut(PanelModule::battery));
    EXPECT_EQ(rig.windowsBuilt, 0);
    rig.controller->show(anchor, std::nullopt);
    rig.controller->hide();
    rig.controller->toggleModule(PanelModule::battery);
    EXPECT_EQ(rig.data.store->settings().panel.collapsedModules, PanelSettings::defaultCollapsed());
    EXPECT_FALSE(rig.controller->isDisclosureTransitionActive());
    EXPECT_TRUE(rig.window->frameAnimations.empty());
}

// Hiding leaves the transition running; it ends only through its own completions, which then clear
// the origin.
TEST(PanelDisclosure, HidingDuringADisclosureDoesNotStopIt) {
    DisclosureRig rig;
    rig.controller->layout()->toggleModule(PanelModule::network);
    rig.controller->hide();
    rig.advance(0.18);
    rig.window->completeFrame();
    EXPECT_FALSE(rig.controller->isDisclosureTransitionActive());
    EXPECT_FALSE(rig.controller->layout()->disclosureOrigin.value().has_value());
}

}  // namespace
}  // namespace corvane
