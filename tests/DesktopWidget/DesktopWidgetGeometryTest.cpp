// The pure rules under the widget's controller: what settings changes touch, the
// pointer's gestures, content growth, the escape-hatch chord and the alpha.
#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetGeometry.h"

namespace corvane {
namespace {

using namespace DesktopWidgetGeometry;

// Each row copies the default settings, applies one change and checks which groups of window work
// the plan flags. The rows with interacting set to true show that width and corner changes are
// held back while it is true, so their plan comes out empty.
TEST(DesktopWidgetApplyPlan, GroupsThatAChangeTouches) {
    using Plan = DesktopWidgetApplyPlan;
    const DesktopWidgetSettings base;
    // A row: a trace name, a mutation applied to a copy of the defaults, the interacting flag
    // passed to make, and the whole plan expected, compared with ==.
    struct Case {
        const char* name;
        std::function<void(DesktopWidgetSettings&)> change;
        bool interacting;
        Plan plan;
    };
    // Depth and the all-spaces flag each also set ordersFront. Turning dimming off touches
    // click-through as well as opacity. A new origin counts as a position change, just like a new
    // corner.
    const Case cases[] = {
        {"nothing", [](DesktopWidgetSettings&) {}, false, Plan{}},
        {"depth", [](DesktopWidgetSettings& s) { s.depth = DesktopWidgetDepth::wallpaper; }, false,
         Plan{.depth = true, .ordersFront = true}},
        {"desktops", [](DesktopWidgetSettings& s) { s.showsOnAllSpaces = false; }, false,
         Plan{.spaces = true, .ordersFront = true}},
        {"width", [](DesktopWidgetSettings& s) { s.width = 300; }, false, Plan{.width = true, .position = true}},
        {"width while dragging", [](DesktopWidgetSettings& s) { s.width = 300; }, true, Plan{}},
        {"click-through", [](DesktopWidgetSettings& s) { s.isClickThrough = true; }, false, Plan{.clickThrough = true}},
        {"dimming", [](DesktopWidgetSettings& s) { s.dimsWhenInactive = false; }, false,
         Plan{.clickThrough = true, .opacity = true}},
        {"opacity", [](DesktopWidgetSettings& s) { s.opacity = 0.5; }, false, Plan{.opacity = true}},
        {"inactive opacity", [](DesktopWidgetSettings& s) { s.inactiveOpacity = 0.5; }, false, Plan{.opacity = true}},
        {"corner", [](DesktopWidgetSettings& s) { s.corner = DesktopWidgetCorner::free; }, false,
         Plan{.position = true}},
        {"corner while dragging", [](DesktopWidgetSettings& s) { s.corner = DesktopWidgetCorner::free; }, true, Plan{}},
        {"an origin appears", [](DesktopWidgetSettings& s) { s.originX = 5; }, false, Plan{.position = true}},
        {"modules and compact are the card's",
         [](DesktopWidgetSettings& s) {
             // Compact, the history chart and the module list all change here together, yet the
             // expected plan is empty: none of these three fields reaches any group of the plan.
             s.isCompact = false;
             s.showsHistoryChart = true;
             s.modules = {PanelModule::gpu};
         },
         false, Plan{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per row, so base stays the previous settings that make compares against.
        DesktopWidgetSettings next = base;
        c.change(next);
        EXPECT_EQ(Plan::make(base, next, c.interacting), c.plan);
    }
    // With no previous settings every group counts as changed, except that interacting still holds
    // back width and position, leaving five of the seven flags set.
    const Plan first = Plan::make(std::nullopt, base, true);
    EXPECT_EQ(first, (Plan{.depth = true, .spaces = true, .clickThrough = true, .opacity = true, .ordersFront = true}))
        << "a first application during a drag still leaves width and place alone";
    // Not interacting, a first application sets all seven flags. The positional list relies only
    // on every field being true, not on their order.
    EXPECT_EQ(Plan::make(std::nullopt, base, false),
              (Plan{true, true, true, true, true, true, true}));
}

// With a 220-wide frame the leading band runs from x 0 to 6 and the trailing band starts at 214,
// seven points on each side; x 7 to 213 is the body and gives no edge.
TEST(DesktopWidgetGeometry, PressesAtTheEdgesResize) {
    EXPECT_EQ(resizeEdge(0, 220), ResizeEdge::leading);
    EXPECT_EQ(resizeEdge(6, 220), ResizeEdge::leading);
    EXPECT_EQ(resizeEdge(7, 220), std::nullopt);
    EXPECT_EQ(resizeEdge(213, 220), std::nullopt);
    EXPECT_EQ(resizeEdge(214, 220), ResizeEdge::trailing);
}

// The frame is 400 wide from x 100, so its right edge is 500. The leading rows keep that 500: dx
// 300 would leave 100 wide but stops at a width of 160, putting x at 340, and dx 10.4 rounds to
// 10. The trailing rows keep x 100, with -500 also stopping at 160 and 20.5 rounding up to 421.
TEST(DesktopWidgetGeometry, ResizedFramesKeepTheOtherEdgeAndTheLimits) {
    const QRectF start(100, 50, 400, 120);
    struct Case {
        ResizeEdge edge;
        double dx;
        QRectF frame;
    };
    const Case cases[] = {
        {ResizeEdge::leading, -100, QRectF(20, 50, 480, 130)},
        {ResizeEdge::leading, 300, QRectF(340, 50, 160, 130)},
        {ResizeEdge::leading, 10.4, QRectF(110, 50, 390, 130)},
        {ResizeEdge::trailing, 50, QRectF(100, 50, 450, 130)},
        {ResizeEdge::trailing, -500, QRectF(100, 50, 160, 130)},
        {ResizeEdge::trailing, 20.5, QRectF(100, 50, 421, 130)},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(c.dx);
        // The 130 passed in becomes the height of every expected frame, replacing the start's 120,
        // whatever the edge or dx.
        EXPECT_EQ(resizedFrame(c.edge, start, c.dx, 130), c.frame);
    }
    // Only the frame is rounded: the width alone keeps the fraction, so 400 plus 20.5 stays 420.5
    // where the frame above gets 421.
    EXPECT_DOUBLE_EQ(resizedWidth(ResizeEdge::trailing, 400, 20.5), 420.5) << "the card follows unrounded";
}

TEST(DesktopWidgetGeometry, MovesFollowThePointerInWholePoints) {
    // The pointer moved by +10.5 in x and -10.6 in y from its start. These round to 11 and -11,
    // taking the origin from (100, 100) to (111, 89).
    EXPECT_EQ(movedOrigin({100, 100}, {500, 500}, {510.5, 489.4}), QPointF(111, 89));
    // -10.5 in x rounds to -11, giving 90.
    EXPECT_EQ(movedOrigin({100, 100}, {500, 500}, {489.5, 500}), QPointF(90, 100)) << "halves away from zero";
}

// Frames grow from 100 to 150 high. Without an anchor only the size changes and the origin stays
// (10, 10). In the second case the old top, 10 + 100 = 110, equals the new one, -40 + 150, while x
// stays 5000 as the width goes to 240.
TEST(DesktopWidgetGeometry, GrowthWithoutAnchorsKeepsTheOrigin) {
    // One display whose frame and visible frame are both (0, 0, 1000, 800), so x 5000 in the
    // second case is off every display.
    const std::vector<DisplayGeometry> displays{{QRectF(0, 0, 1000, 800), QRectF(0, 0, 1000, 800)}};
    EXPECT_EQ(grownFrame(QRectF(10, 10, 200, 100), QSizeF(200, 150), std::nullopt, DesktopWidgetCorner::topRight,
                         displays),
              QRectF(10, 10, 200, 150));
    // A free widget on no display keeps its top edge.
    EXPECT_EQ(grownFrame(QRectF(5000, 10, 200, 100), QSizeF(240, 150), QPointF(5200, 110), DesktopWidgetCorner::free,
                         displays),
              QRectF(5000, -40, 240, 150));
}

// The two required bits alone, or with bits outside the named modifiers, engage. Adding any one of
// shift, control, capsLock, function, numericPad or help, or dropping either required bit, does
// not.
TEST(DesktopWidgetGeometry, TheEscapeHatchIsExactlyAltAndSuper) {
    using namespace ModifierFlag;
    struct Case {
        uint64_t flags;
        bool engaged;
    };
    const Case cases[] = {
        {option | command, true},
        {option | command | 0x100, true},  // device-dependent bits do not count
        {option, false},
        {command, false},
        {option | command | shift, false},
        {option | command | control, false},
        {option | command | capsLock, false},
        {option | command | function, false},
        {option | command | numericPad, false},
        {option | command | help, false},
        {0, false},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(isEscapeHatchChord(c.flags), c.engaged);
    }
}

// With dimming on and both flags false the result is the inactive 0.55. Either flag true gives the
// full 0.9, and with dimming off the flags no longer matter.
TEST(DesktopWidgetGeometry, TargetAlpha) {
    DesktopWidgetSettings s;  // opacity 0.9, inactive 0.55, dimming on
    EXPECT_DOUBLE_EQ(targetAlpha(s, false, false), 0.55);
    EXPECT_DOUBLE_EQ(targetAlpha(s, true, false), 0.9);
    EXPECT_DOUBLE_EQ(targetAlpha(s, false, true), 0.9);
    s.dimsWhenInactive = false;
    EXPECT_DOUBLE_EQ(targetAlpha(s, false, false), 0.9);
}

// The frame spans x 100 to 300 and y 100 to 200. 92 is 8 left of it and counts, 91.5 is 8.5 and
// does not, and 209 is 9 past it in y. At (308, 208) both axes are 8 out, about 11.3 points in a
// straight line, and it still counts, so the reach is a box grown by 8, not a circle.
TEST(DesktopWidgetGeometry, NearnessReachesEightPointsOut) {
    const QRectF frame(100, 100, 200, 100);
    EXPECT_TRUE(isNear(frame, {92, 150}));
    EXPECT_FALSE(isNear(frame, {91.5, 150}));
    EXPECT_TRUE(isNear(frame, {308, 208}));
    EXPECT_FALSE(isNear(frame, {200, 209}));
}

// rectText and pointText print every number with one decimal, 1044 as 1044.0. windowLevel is
// checked as raw integers for each depth.
TEST(DesktopWidgetGeometry, LogTexts) {
    EXPECT_EQ(rectText(QRectF(1044, 640.5, 220, 120)), "(1044.0, 640.5, 220.0, 120.0)");
    EXPECT_EQ(pointText(QPointF(-3, 0.1)), "(-3.0, 0.1)");
    EXPECT_EQ(windowLevel(DesktopWidgetDepth::aboveEverything), 1000);
    EXPECT_EQ(windowLevel(DesktopWidgetDepth::withWindows), 3);
    EXPECT_EQ(windowLevel(DesktopWidgetDepth::wallpaper), -2147483626);
}

}  // namespace
}  // namespace corvane
