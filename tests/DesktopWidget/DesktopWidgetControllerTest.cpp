// The widget controller over a fake window, fake input monitors and virtual time:
// its life cycle and log lines, the settings it applies and when, content growth,
// moving, snapping and resizing, click-through with its escape hatch, dimming
// and the context menu's edits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Fake/GlobalInputMonitorFake.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetController.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetLayout.h"
#include "CorvaneUI/Services/WindowLog.h"
#include "tests/DesktopWidget/FakeDesktopWidgetWindow.h"
#include "tests/Panel/PanelRig.h"

namespace corvane {
namespace {

using testing::FakeDesktopWidgetWindow;
using Action = DesktopWidgetMenu::Action;
using Pointer = DesktopWidgetWindowHost::PointerEvent;

// Drives the desktop widget controller through a rig whose window, input monitor, display list and
// clock are all fakes, then checks the fake window's recorded calls, the settings store and the
// captured log lines. Each test builds its own rig, turns the widget on through a settings edit
// and then drives pointer events, modifier changes, screen changes or menu choices. Nothing
// happens until the rig's `settle()` advances virtual time, so most steps pair an edit or an input
// with a settle. This constant is the only modifier set that engages the click-through escape
// hatch.
constexpr uint64_t altSuper = ModifierFlag::option | ModifierFlag::command;
// One display whose visible frame is 24 shorter than the full frame. y grows upward, so the
// top-right corner sits at x 1280−16−220 = 1044 and y 776−16−120 = 640.
const DisplayGeometry display{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 776)};

// Owns the controller and every fake it is built from. Its public fields are the knobs and records
// the tests read and change directly.
class WidgetRig {
public:
    WidgetRig() {
        // Each captured line loses the log prefix and one trailing line feed, so tests compare
        // bare text such as "desktop widget window released".
        WindowLog::setTestCapture([this](std::string_view line) {
            std::string text(line);
            if (text.starts_with(WindowLog::prefix)) text.erase(0, WindowLog::prefix.size());
            if (!text.empty() && text.back() == '\n') text.pop_back();
            log.push_back(text);
        });
        DesktopWidgetController::Services services;
        services.queue = data.mainQueue.get();
        services.input = input;
        // These lambdas read the rig's fields at call time, so a test changes `displays` or
        // `reduceMotion` and the controller sees the new value on its next query.
        services.displays = [this] { return displays; };
        services.reduceMotion = [this] { return reduceMotion; };
        // Counts each window built and gives it the rig's current content size. The controller
        // owns the window through the returned pointer; `window` is only a borrowed view of it,
        // and it goes stale after the widget is released.
        services.makeWindow = [this](const MetricsEngine&, SettingsStore&, DesktopWidgetLayout&) {
            ++windowsBuilt;
            auto w = std::make_unique<FakeDesktopWidgetWindow>();
            w->content = content;
            window = w.get();
            return std::unique_ptr<DesktopWidgetWindowHost>(std::move(w));
        };
        controller = std::make_unique<DesktopWidgetController>(*data.engine, *data.store, std::move(services));
        controller->onVisibilityChange = [this](bool v) { visibility.push_back(v); };
    }
    // The controller goes first, so anything it logs while being torn down still lands in `log`
    // before the capture is removed.
    ~WidgetRig() {
        controller.reset();
        WindowLog::clearTestCapture();
    }

    // Edits the widget's settings and lets the controller's loop wake.
    void edit(const std::function<void(DesktopWidgetSettings&)>& change) {
        data.store->update([&](Settings& s) { change(s.desktopWidget); });
        settle();
    }
    // One millisecond of virtual time lets the controller's queued work run, such as applying a
    // settings change or a coalesced content resize.
    void settle() { data.time.advance(0.001); }
    const DesktopWidgetSettings& stored() const { return data.store->settings().desktopWidget; }
    void clearLog() { log.clear(); }
    // Counts log lines by prefix, so "desktop widget escape hatch" matches both engaged and
    // released lines.
    int logged(const std::string& start) const {
        int count = 0;
        for (const auto& line : log) count += line.starts_with(start);
        return count;
    }
    // `windowX` is the press position inside the widget, which decides resize against move.
    // `screen` is the pointer in screen coordinates, which drives the drag.
    Pointer at(double windowX, QPointF screen) const { return Pointer{windowX, screen}; }

    testing::PanelData data;
    std::shared_ptr<GlobalInputMonitorFake> input = std::make_shared<GlobalInputMonitorFake>();
    std::vector<DisplayGeometry> displays{display};
    QSizeF content{220, 120};
    bool reduceMotion = false;
    std::unique_ptr<DesktopWidgetController> controller;
    FakeDesktopWidgetWindow* window = nullptr;
    int windowsBuilt = 0;
    // Frame count taken right after the first show. A case compares against it to prove that an
    // edit placed the window nowhere new.
    std::size_t framesAtShow = 0;
    std::vector<bool> visibility;
    std::vector<std::string> log;
};

// With the widget off by default, syncing builds no window, reports no visibility change and logs
// nothing.
TEST(DesktopWidgetController, DisabledWithoutAWindowDoesNothing) {
    WidgetRig rig;
    rig.controller->syncWithSettings();
    EXPECT_EQ(rig.windowsBuilt, 0);
    EXPECT_TRUE(rig.visibility.empty());
    EXPECT_TRUE(rig.log.empty());
}

TEST(DesktopWidgetController, TurningItOnShowsItInItsCornerAndTurningItOffReleasesIt) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
    ASSERT_NE(rig.window, nullptr);
    EXPECT_TRUE(rig.controller->isVisible());
    // 1044 = 1280−16−220 and 640 = 776−16−120: the inset is measured from the visible frame's top,
    // not from the display's.
    EXPECT_EQ(rig.window->currentFrame, QRectF(1044, 640, 220, 120)) << "top right, 16 inside the visible frame";
    EXPECT_EQ(rig.window->depth, DesktopWidgetDepth::aboveEverything);
    EXPECT_EQ(rig.window->allDesktops, std::vector<bool>{true});
    // The pointer has not entered the window yet, so the default inactive opacity applies rather
    // than the hovered 0.9.
    EXPECT_DOUBLE_EQ(rig.window->currentAlpha, 0.55) << "dimmed: the pointer is away";
    EXPECT_EQ(rig.controller->windowLevel(), 1000);
    EXPECT_EQ(rig.visibility, std::vector<bool>{true});
    EXPECT_EQ(rig.log, std::vector<std::string>{"desktop widget shown frame=(1044.0, 640.0, 220.0, 120.0) level=1000 "
                                                "monitors=0"});

    rig.clearLog();
    FakeDesktopWidgetWindow* window = rig.window;
    // Turning it off closes the window and drops the controller's pointer to it, unlike `hide()`,
    // which keeps the window.
    rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = false; });
    EXPECT_TRUE(window->closed);
    EXPECT_EQ(rig.controller->window(), nullptr);
    EXPECT_EQ(rig.visibility, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.log, (std::vector<std::string>{"desktop widget hidden monitors=0", "desktop widget window released"}));
}

TEST(DesktopWidgetController, ShowingTwiceOrdersFrontOnceAndHidingTwiceReportsOnce) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
    // `show()` on an already visible widget neither orders the window front again nor reports
    // visibility a second time.
    rig.controller->show();
    EXPECT_EQ(rig.window->ordersFront, 1);
    EXPECT_EQ(rig.visibility, std::vector<bool>{true});
    rig.controller->hide();
    // The second `hide()` changes nothing: there is no second false and no second log line.
    rig.controller->hide();
    EXPECT_EQ(rig.visibility, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.logged("desktop widget hidden"), 1);
    EXPECT_NE(rig.controller->window(), nullptr) << "hiding keeps the window";
}

// What one settings edit on a visible widget changes on the window.
struct ApplyCase {
    const char* name;
    std::function<void(DesktopWidgetSettings&)> change;
    // True when the edit must re-show the window, which ends with `ordersFront` at 2 instead of 1.
    bool ordersFrontAgain;
    std::function<void(const WidgetRig&)> check;
};

TEST(DesktopWidgetController, EditsApplyOnlyWhatChanged) {
    // Each case starts from a fresh visible widget. The all-desktops and depth edits re-order the
    // window front; opacity, corner, width and module edits are applied in place. An opacity
    // change of 0.0005 leaves the alpha at 0.55, and the compact-modules edit leaves the frame
    // count where it was at show.
    const ApplyCase cases[] = {
        {"all desktops off", [](DesktopWidgetSettings& s) { s.showsOnAllSpaces = false; }, true,
         [](const WidgetRig& r) { EXPECT_EQ(r.window->allDesktops, (std::vector<bool>{true, false})); }},
        {"depth", [](DesktopWidgetSettings& s) { s.depth = DesktopWidgetDepth::wallpaper; }, true,
         [](const WidgetRig& r) {
             EXPECT_EQ(r.window->depth, DesktopWidgetDepth::wallpaper);
             EXPECT_EQ(r.controller->windowLevel(), -2147483626);
         }},
        {"opacity", [](DesktopWidgetSettings& s) { s.inactiveOpacity = 0.3; }, false,
         [](const WidgetRig& r) {
             EXPECT_DOUBLE_EQ(r.window->currentAlpha, 0.3);
             EXPECT_TRUE(r.window->alphaAnimations.empty()) << "applied settings never fade";
         }},
        {"opacity within the threshold", [](DesktopWidgetSettings& s) { s.inactiveOpacity = 0.5505; }, false,
         [](const WidgetRig& r) { EXPECT_DOUBLE_EQ(r.window->currentAlpha, 0.55); }},
        {"corner", [](DesktopWidgetSettings& s) { s.corner = DesktopWidgetCorner::bottomLeft; }, false,
         [](const WidgetRig& r) { EXPECT_EQ(r.window->currentFrame, QRectF(16, 16, 220, 120)); }},
        {"width", [](DesktopWidgetSettings& s) { s.width = 300; }, false,
         [](const WidgetRig& r) { EXPECT_EQ(r.controller->layout().width(), 300); }},
        {"modules are the card's business", [](DesktopWidgetSettings& s) { s.isCompact = false; }, false,
         [](const WidgetRig& r) { EXPECT_EQ(r.window->frames.size(), r.framesAtShow) << "no new placement"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetRig rig;
        rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
        // Taken before the case's edit, so the "modules" check can see that no placement followed.
        rig.framesAtShow = rig.window->frames.size();
        rig.edit(c.change);
        EXPECT_EQ(rig.window->ordersFront, c.ordersFrontAgain ? 2 : 1);
        c.check(rig);
    }
}

TEST(DesktopWidgetController, EditsDuringADragCountAsAppliedButLeaveWidthAndPlaceAlone) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
    // A press at x 100 inside the widget starts a move drag, and the drag lasts until `mouseUp`.
    ASSERT_TRUE(rig.controller->mouseDown(rig.at(100, {1144, 700})));
    rig.edit([](DesktopWidgetSettings& s) {
        s.width = 300;
        s.corner = DesktopWidgetCorner::bottomLeft;
    });
    // The edit lands in the store but is held back from the window while the drag runs: width
    // stays 220, frame stays in the top-right corner.
    EXPECT_EQ(rig.controller->layout().width(), 220);
    EXPECT_EQ(rig.window->currentFrame, QRectF(1044, 640, 220, 120));
    // The drop snaps back into the top-right corner; the wake after it applies the
    // corner the drop stored, and nothing of the edit made during the drag.
    ASSERT_TRUE(rig.controller->mouseUp(rig.at(100, {1144, 700})));
    rig.settle();
    EXPECT_EQ(rig.stored().corner, DesktopWidgetCorner::topRight);
    EXPECT_EQ(rig.controller->layout().width(), 220);
    EXPECT_EQ(rig.window->currentFrame, QRectF(1044, 640, 220, 120));
}

struct GrowthCase {
    const char* name;
    DesktopWidgetCorner corner;
    std::optional<QPointF> origin;  // for a free widget
    QRectF expected;                // after the content grew from 220×120 to 220×160
    // Whether the growth rewrote the stored origin. Only a free widget whose kept edge is its top
    // has to move its origin.
    bool persists;
};

TEST(DesktopWidgetController, GrowingContentKeepsTheEdgesNearestItsCorner) {
    // Top corners keep the top edge: the top-left frame (16, 640) grows down to y 760−160 = 600.
    // Bottom corners keep y 16. A free widget at (900, 500) in the upper right keeps its top 620,
    // so y becomes 460 and is stored. One at (100, 100) in the lower left keeps its bottom and
    // stays.
    const GrowthCase cases[] = {
        {"top left", DesktopWidgetCorner::topLeft, std::nullopt, QRectF(16, 600, 220, 160), false},
        {"bottom right", DesktopWidgetCorner::bottomRight, std::nullopt, QRectF(1044, 16, 220, 160), false},
        {"free, upper right quarter", DesktopWidgetCorner::free, QPointF(900, 500), QRectF(900, 460, 220, 160), true},
        {"free, lower left quarter", DesktopWidgetCorner::free, QPointF(100, 100), QRectF(100, 100, 220, 160), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetRig rig;
        rig.edit([&](DesktopWidgetSettings& s) {
            s.isEnabled = true;
            s.corner = c.corner;
            if (c.origin) {
                s.originX = c.origin->x();
                s.originY = c.origin->y();
            }
        });
        const std::size_t placed = rig.window->frames.size();
        // Only the fake's reported content changes. The controller learns of it through the
        // size-change callback the window exposes.
        rig.window->content = QSizeF(220, 160);
        rig.window->onContentSizeChange();
        rig.window->onContentSizeChange();  // a burst costs one resize
        rig.settle();
        EXPECT_EQ(rig.window->currentFrame, c.expected);
        EXPECT_EQ(rig.window->frames.size(), placed + 1);
        if (c.persists) {
            EXPECT_EQ(rig.stored().originX, c.expected.x());
            EXPECT_EQ(rig.stored().originY, c.expected.y());
        } else if (c.origin) {
            EXPECT_EQ(rig.stored().originX, c.origin->x()) << "an unmoved origin is not written again";
        }
    }
}

// Edge bands are 6 wide on each side. The drag of −10 in x and −10 in y then shows a resize as a
// width change and a move as a y change.
TEST(DesktopWidgetController, APressNearAnEdgeResizesAndElsewhereMoves) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
    // At x 6 the left edge; at 7 a move; 6 from the right (214 of 220) the right
    // edge, 7 from it a move. The drag tells which: a resize changes the width, a
    // move the origin.
    struct Press {
        double x;  // negative: from the right edge
        bool resizes;
    };
    for (const Press p : {Press{6, true}, Press{7, false}, Press{-6, true}, Press{-7, false}}) {
        SCOPED_TRACE(p.x);
        const QRectF start = rig.window->currentFrame;
        // A negative x is measured from the right edge: −6 on a width of 220 becomes 214.
        const Press press{p.x < 0 ? start.width() + p.x : p.x, p.resizes};
        ASSERT_TRUE(rig.controller->mouseDown(rig.at(press.x, {start.x() + press.x, 700})));
        ASSERT_TRUE(rig.controller->mouseDragged(rig.at(press.x, {start.x() + press.x - 10, 690})));
        EXPECT_EQ(rig.window->currentFrame.width() != start.width(), press.resizes);
        EXPECT_EQ(rig.window->currentFrame.y() != start.y(), !press.resizes);
        ASSERT_TRUE(rig.controller->mouseUp(rig.at(press.x, {start.x() + press.x - 10, 690})));
        rig.settle();
    }
}

// Starting at width 400, a left-edge drag of −100 would make 500 but stops at 480, and one of +300
// would make 100 but stops at 160. In both cases the right edge stays where it was.
TEST(DesktopWidgetController, ResizesStopAtTheWidthLimitsWithTheOtherEdgeFixed) {
    struct Case {
        double dx;
        double width;
    };
    // Each case gets a fresh rig, so the second case does not start from the first case's width.
    for (const Case c : {Case{-100, 480}, Case{300, 160}}) {
        SCOPED_TRACE(c.dx);
        WidgetRig rig;
        rig.content = QSizeF(400, 120);
        rig.edit([](DesktopWidgetSettings& s) {
            s.isEnabled = true;
            s.width = 400;
        });
        const QRectF start = rig.window->currentFrame;
        const double right = start.x() + start.width();
        ASSERT_TRUE(rig.controller->mouseDown(rig.at(2, {start.x() + 2, 700})));
        ASSERT_TRUE(rig.controller->mouseDragged(rig.at(2, {start.x() + 2 + c.dx, 700})));
        EXPECT_EQ(rig.controller->layout().width(), c.width) << "the card follows live";
        EXPECT_EQ(rig.window->currentFrame.width(), c.width);
        // The left edge moves with the resize while the right edge stays fixed.
        EXPECT_EQ(rig.window->currentFrame.x() + rig.window->currentFrame.width(), right);
        EXPECT_EQ(rig.stored().width, 400) << "stored only at the release";
        rig.clearLog();
        ASSERT_TRUE(rig.controller->mouseUp(rig.at(2, {start.x() + 2 + c.dx, 700})));
        EXPECT_EQ(rig.stored().width, c.width);
        EXPECT_EQ(rig.stored().corner, DesktopWidgetCorner::topRight) << "a corner widget stores only its width";
        EXPECT_FALSE(rig.stored().originX.has_value());
        // The resize logs exactly one line at the release, with the width formatted by the log's
        // own number format.
        EXPECT_EQ(rig.log, std::vector<std::string>{"desktop widget resized width=" + WindowLog::number(c.width)});
    }
}

// A press at x 1, inside the left band, dragged 20 left: the width goes 220 → 240 and the origin x
// goes 400 → 380 so the right edge keeps its place.
TEST(DesktopWidgetController, AFreeWidgetsResizeStoresItsOrigin) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) {
        s.isEnabled = true;
        s.corner = DesktopWidgetCorner::free;
        s.originX = 400;
        s.originY = 300;
    });
    // 401 is the frame's x 400 plus the press offset of 1.
    ASSERT_TRUE(rig.controller->mouseDown(rig.at(1, {401, 350})));
    ASSERT_TRUE(rig.controller->mouseDragged(rig.at(1, {381, 350})));
    ASSERT_TRUE(rig.controller->mouseUp(rig.at(1, {381, 350})));
    EXPECT_EQ(rig.stored().width, 240);
    EXPECT_EQ(rig.stored().originX, 380) << "a left-edge resize moves the origin";
    EXPECT_EQ(rig.stored().originY, 300);
}

struct DropCase {
    const char* name;
    // The press at (1100, 700) is at window x 56 on the top-right frame (1044 + 56).
    QPointF travel;  // of the pointer from the press, from the top-right corner frame
    QRectF landed;
    DesktopWidgetCorner corner;
    std::optional<QPointF> origin;
};

TEST(DesktopWidgetController, ADropSnapsToACornerOrStaysFreeInsideTheScreen) {
    // Travel (0, −604) lands the frame at y 36, near enough to the bottom-right corner's y 16 to
    // snap there. Travel (200, −300) would put x at 1244, so it is pulled back to 1280−220 = 1060
    // on the display's full frame and stays free. Travel (−500, −300) lands at (544, 340), far
    // from any corner, and stays free.
    const DropCase cases[] = {
        {"next to the bottom-right frame", QPointF(0, -624 + 20), QRectF(1044, 16, 220, 120),
         DesktopWidgetCorner::bottomRight, std::nullopt},
        {"half off the right edge", QPointF(200, -300), QRectF(1060, 340, 220, 120), DesktopWidgetCorner::free,
         QPointF(1060, 340)},
        {"in the middle", QPointF(-500, -300), QRectF(544, 340, 220, 120), DesktopWidgetCorner::free,
         QPointF(544, 340)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetRig rig;
        rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
        const QPointF press(1100, 700);
        ASSERT_TRUE(rig.controller->mouseDown(rig.at(56, press)));
        ASSERT_TRUE(rig.controller->mouseDragged(rig.at(56, press + c.travel)));
        rig.clearLog();
        ASSERT_TRUE(rig.controller->mouseUp(rig.at(56, press + c.travel)));
        EXPECT_EQ(rig.window->currentFrame, c.landed);
        EXPECT_EQ(rig.stored().corner, c.corner);
        EXPECT_EQ(rig.stored().originX, c.origin ? std::optional<double>(c.origin->x()) : std::nullopt);
        EXPECT_EQ(rig.stored().originY, c.origin ? std::optional<double>(c.origin->y()) : std::nullopt);
        // A drop logs one line only, with the stored corner's raw name and the landed top-left
        // point.
        ASSERT_EQ(rig.log.size(), 1u);
        EXPECT_EQ(rig.log[0], "desktop widget dropped corner=" + std::string(rawValue(c.corner)) + " origin=" +
                                  DesktopWidgetGeometry::pointText(c.landed.topLeft()));
        // The wake after the drop applies the stored placement. It must match the frame the drop
        // already set, or the widget would jump.
        rig.settle();
        EXPECT_EQ(rig.window->currentFrame, c.landed) << "the stored place is where it already is";
    }
}

// With no press under way, the controller returns false and the event goes on to whatever would
// handle it otherwise.
TEST(DesktopWidgetController, DragsAndReleasesWithoutAPressArePassedOn) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
    EXPECT_FALSE(rig.controller->mouseDragged(rig.at(50, {10, 10})));
    EXPECT_FALSE(rig.controller->mouseUp(rig.at(50, {10, 10})));
}

TEST(DesktopWidgetController, TheCursorShowsWhatAPressWouldDo) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
    // Window x 3 lies in the left resize band and gets a horizontal-resize cursor. x 100 lies in
    // the move area and gets an open hand.
    rig.window->onPointerMoved(3);
    EXPECT_EQ(rig.window->cursor, Qt::SizeHorCursor);
    rig.window->onPointerMoved(100);
    EXPECT_EQ(rig.window->cursor, Qt::OpenHandCursor);
}

// Entering fades toward 0.9 over 0.18 time units. Leaving with reduce motion on sets 0.55 at once
// and records no animation. With dimming off, the alpha is 0.9 wherever the pointer is.
TEST(DesktopWidgetController, HoverBringsFullOpacityBackWithAFade) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
    rig.window->onPointerEntered();
    ASSERT_EQ(rig.window->alphaAnimations.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.window->alphaAnimations[0].target, 0.9);
    EXPECT_DOUBLE_EQ(rig.window->alphaAnimations[0].duration, 0.18);
    rig.reduceMotion = true;
    rig.window->onPointerExited();
    EXPECT_EQ(rig.window->alphaAnimations.size(), 1u) << "reduce motion changes the alpha at once";
    EXPECT_DOUBLE_EQ(rig.window->currentAlpha, 0.55);
    rig.edit([](DesktopWidgetSettings& s) { s.dimsWhenInactive = false; });
    EXPECT_DOUBLE_EQ(rig.window->currentAlpha, 0.9) << "without dimming the pointer's place does not matter";
}

TEST(DesktopWidgetController, ClickThroughInstallsItsMonitorsAndTheHatchMakesItGrabbable) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) { s.isEnabled = true; });
    rig.clearLog();
    rig.controller->setClickThrough(true);
    rig.settle();
    EXPECT_TRUE(rig.window->ignores);
    // Three monitors: the proximity monitor plus two escape-hatch monitors, which the rig's
    // trusted input monitor allows.
    EXPECT_EQ(rig.controller->activeEventMonitorCount(), 3);
    EXPECT_EQ(rig.log, (std::vector<std::string>{
                           "desktop widget proximity monitor installed (click-through) monitors=1",
                           "desktop widget escape-hatch monitors installed trusted=true monitors=3"}));

    // Held modifiers, in order: what the hatch and the window then do.
    struct Step {
        uint64_t flags;
        bool engaged;
    };
    // Only option+command exactly engages the hatch. Option alone, command alone, or
    // option+command with shift or caps lock added leaves it released. An engaged hatch makes the
    // widget grabbable, stops it ignoring the pointer and lifts it to 0.9.
    const Step steps[] = {
        {ModifierFlag::option, false},
        {altSuper, true},
        {altSuper | ModifierFlag::shift, false},
        {altSuper | ModifierFlag::capsLock, false},
        {altSuper, true},
        {ModifierFlag::command, false},
    };
    rig.clearLog();
    for (const Step step : steps) {
        SCOPED_TRACE(step.flags);
        rig.input->modifiersChanged(step.flags);
        rig.settle();
        EXPECT_EQ(rig.controller->isTemporarilyInteractive(), step.engaged);
        EXPECT_EQ(rig.controller->layout().isGrabbable(), step.engaged);
        EXPECT_EQ(rig.window->ignores, !step.engaged);
        EXPECT_DOUBLE_EQ(rig.window->currentAlpha, step.engaged ? 0.9 : 0.55);
    }
    // Only transitions are logged: four changes of state across six steps.
    EXPECT_EQ(rig.log, (std::vector<std::string>{
                           "desktop widget escape hatch engaged", "desktop widget escape hatch released",
                           "desktop widget escape hatch engaged", "desktop widget escape hatch released"}));
}

// Starts with the hatch engaged. Turning click-through off must drop the hatch state, the
// grabbable layout and every monitor, and log no release line.
TEST(DesktopWidgetController, TurningClickThroughOffClearsAnEngagedHatchSilently) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) {
        s.isEnabled = true;
        s.isClickThrough = true;
    });
    rig.input->modifiersChanged(altSuper);
    rig.settle();
    ASSERT_TRUE(rig.controller->layout().isGrabbable());
    rig.clearLog();
    rig.edit([](DesktopWidgetSettings& s) { s.isClickThrough = false; });
    EXPECT_FALSE(rig.controller->isTemporarilyInteractive());
    EXPECT_FALSE(rig.controller->layout().isGrabbable());
    EXPECT_FALSE(rig.window->ignores);
    EXPECT_EQ(rig.controller->activeEventMonitorCount(), 0);
    EXPECT_EQ(rig.logged("desktop widget escape hatch"), 0);
}

TEST(DesktopWidgetController, MonitorsFollowDimmingTrustAndHiding) {
    WidgetRig rig;
    rig.input->trusted = false;
    rig.edit([](DesktopWidgetSettings& s) {
        s.isEnabled = true;
        s.isClickThrough = true;
    });
    // Without trust only two monitors go in, and the log line reports trusted=false.
    EXPECT_EQ(rig.controller->activeEventMonitorCount(), 2) << "proximity and the local modifier monitor only";
    EXPECT_EQ(rig.logged("desktop widget escape-hatch monitors installed trusted=false monitors=2"), 1);
    // Turning dimming off removes the proximity monitor and leaves one. Hiding removes the rest,
    // on the controller and in the fake input monitor alike.
    rig.edit([](DesktopWidgetSettings& s) { s.dimsWhenInactive = false; });
    EXPECT_EQ(rig.controller->activeEventMonitorCount(), 1) << "no dimming, no proximity monitor";
    rig.controller->hide();
    EXPECT_EQ(rig.controller->activeEventMonitorCount(), 0);
    EXPECT_EQ(rig.input->monitorCount(), 0);
}

TEST(DesktopWidgetController, TheProximityMonitorDimsWhileThePointerIsAway) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) {
        s.isEnabled = true;
        s.isClickThrough = true;
    });
    const QRectF frame = rig.window->currentFrame;
    struct Move {
        QPointF pointer;
        double alpha;
    };
    // A pointer 8 away on both axes counts as near and gives 0.9. One 9 away on x alone counts as
    // away and gives 0.55.
    const Move moves[] = {
        {frame.topLeft() - QPointF(8, 8), 0.9},  // within 8 points counts as near
        {frame.topLeft() - QPointF(9, 0), 0.55},
        {frame.center(), 0.9},
    };
    for (const Move move : moves) {
        rig.input->pointer = move.pointer;
        rig.input->pointerMoved();
        rig.settle();
        EXPECT_DOUBLE_EQ(rig.window->currentAlpha, move.alpha);
    }
}

// The free origin x 1500 lies off the single display. The widget returns there once a second
// display covers it, and falls back to the primary display's top right when that display goes,
// while the stored origin stays.
TEST(DesktopWidgetController, ScreenChangesRevalidateAVisibleWidget) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) {
        s.isEnabled = true;
        s.corner = DesktopWidgetCorner::free;
        s.originX = 1500;
        s.originY = 300;
    });
    rig.displays.push_back(DisplayGeometry{QRectF(1280, 0, 1280, 800), QRectF(1280, 0, 1280, 800)});
    rig.controller->screenConfigurationChanged();
    EXPECT_EQ(rig.window->currentFrame, QRectF(1500, 300, 220, 120)) << "back at its stored place";
    rig.displays.pop_back();
    rig.clearLog();
    // A change logs the revalidation and the adjustment, with the frame and both points formatted
    // to one decimal.
    rig.controller->screenConfigurationChanged();
    EXPECT_EQ(rig.window->currentFrame, QRectF(1044, 640, 220, 120)) << "the top right of the primary display";
    EXPECT_EQ(rig.stored().originX, 1500) << "the stored origin stays";
    EXPECT_EQ(rig.log, (std::vector<std::string>{
                           "screen parameters changed; revalidating (1500.0, 300.0, 220.0, 120.0) against 1 screen(s)",
                           "saved desktop widget position (1500.0, 300.0) adjusted to (1044.0, 640.0) for the "
                           "attached displays"}));
    rig.controller->hide();
    rig.clearLog();
    rig.controller->screenConfigurationChanged();
    // Once hidden, a screen change neither moves nor logs anything.
    EXPECT_TRUE(rig.log.empty()) << "a hidden widget is placed at its next show";
}

TEST(DesktopWidgetController, MenuItemsEditTheStore) {
    WidgetRig rig;
    rig.edit([](DesktopWidgetSettings& s) {
        s.isEnabled = true;
        s.corner = DesktopWidgetCorner::free;
        s.originX = 300;
        s.originY = 300;
    });
    int settingsRequests = 0;
    // The Settings… item appears only once `onRequestSettings` is set, raising the item count from
    // 11 to 12.
    EXPECT_EQ(rig.controller->contextMenu().size(), 11u) << "no Settings… without someone to open them";
    rig.controller->onRequestSettings = [&] { ++settingsRequests; };
    EXPECT_EQ(rig.controller->contextMenu().size(), 12u);

    // Choosing a corner by its raw name stores that corner, clears the free origin and moves the
    // window there after a settle.
    rig.window->onMenuChoice(Action::chooseCorner, "topRight");
    rig.settle();
    EXPECT_EQ(rig.stored().corner, DesktopWidgetCorner::topRight);
    EXPECT_FALSE(rig.stored().originX.has_value());
    EXPECT_EQ(rig.window->currentFrame, QRectF(1044, 640, 220, 120));

    const uint64_t revision = rig.data.store->revision();
    // "middle" is no corner name and "aboveEverything" is the depth already set, so the store's
    // revision must stay the same.
    rig.window->onMenuChoice(Action::chooseCorner, "middle");
    rig.window->onMenuChoice(Action::chooseDepth, "aboveEverything");
    EXPECT_EQ(rig.data.store->revision(), revision) << "unknown names and the marked depth change nothing";

    rig.window->onMenuChoice(Action::toggleClickThrough, "");
    rig.settle();
    EXPECT_TRUE(rig.window->ignores);
    rig.window->onMenuChoice(Action::openSettings, "");
    EXPECT_EQ(settingsRequests, 1);
    // Hiding from the menu turns the widget off in the store, which releases the window after the
    // settle.
    rig.window->onMenuChoice(Action::hideDesktopWidget, "");
    rig.settle();
    EXPECT_FALSE(rig.stored().isEnabled);
    EXPECT_EQ(rig.controller->window(), nullptr);
    EXPECT_TRUE(rig.stored().isClickThrough) << "the other settings stay for the next show";
}

}  // namespace
}  // namespace corvane
