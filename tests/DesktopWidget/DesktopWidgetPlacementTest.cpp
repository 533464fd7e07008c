// Where the desktop widget goes, in y-up geometry (x, y is the bottom-left
// corner, "top" is the larger y): the choice of display, clamping, corner frames,
// snapping and the resolved frame, as tables.
#include <cmath>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "CorvaneUI/DesktopWidget/DesktopWidgetPlacement.h"

// Rectangles and points read as numbers in failure messages.
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }

namespace corvane {

inline void PrintTo(const DisplayGeometry& d, std::ostream* os) {
    ::PrintTo(d.frame, os);
    *os << " visible ";
    ::PrintTo(d.visibleFrame, os);
}

namespace {

using Corner = DesktopWidgetCorner;
namespace Placement = DesktopWidgetPlacement;

constexpr double margin = Placement::margin;
constexpr double snap = Placement::snapDistance;

// The primary display: 1440 × 900 with 25 points of strip at the top and 25 of
// dock at the bottom, so its visible frame starts at (0, 25).
const DisplayGeometry primary{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 850)};
// A second display to its right, nothing reserved on it.
const DisplayGeometry second{QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)};
const std::vector<DisplayGeometry> both{primary, second};

const QSizeF widget(220, 120);

// The widget's corner frames on the primary display's visible frame.
const QPointF primaryTopLeft(16, 875 - 120 - 16);
const QPointF primaryTopRight(1440 - 220 - 16, 875 - 120 - 16);
const QPointF primaryBottomLeft(16, 25 + 16);
const QPointF primaryBottomRight(1440 - 220 - 16, 25 + 16);

QRectF at(QPointF origin, QSizeF size = widget) { return QRectF(origin, size); }

TEST(DesktopWidgetPlacement, DisplayContainingPicksTheLargestOverlapOfTheWholeFrame) {
    struct Case {
        const char* name;
        QRectF rect;
        std::vector<DisplayGeometry> displays;
        std::optional<DisplayGeometry> expected;
    };
    const Case cases[] = {
        {"inside the primary", QRectF(100, 100, 220, 120), both, primary},
        {"inside the second", QRectF(2000, 500, 220, 120), both, second},
        // 100 × 100 on each side of the shared edge: the display listed first wins.
        {"equal overlaps, primary listed first", QRectF(1340, 100, 200, 100), both, primary},
        {"equal overlaps, second listed first", QRectF(1340, 100, 200, 100), {second, primary}, second},
        {"a larger overlap later in the list wins", QRectF(1400, 100, 200, 100), both, second},
        // The strip's band is outside the visible frame but on the display.
        {"in the reserved band only", QRectF(100, 880, 220, 20), both, primary},
        // Touching along an edge is a zero-area intersection: no display.
        {"touching the left edge", QRectF(-220, 100, 220, 120), {primary}, std::nullopt},
        {"touching the top edge", QRectF(100, 900, 220, 120), {primary}, std::nullopt},
        {"touching only a corner", QRectF(-220, -120, 220, 120), {primary}, std::nullopt},
        {"a zero-width rectangle inside", QRectF(100, 100, 0, 120), both, std::nullopt},
        {"far away", QRectF(5000, 5000, 220, 120), both, std::nullopt},
        {"no displays", QRectF(100, 100, 220, 120), {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Placement::displayContaining(c.rect, c.displays), c.expected) << c.name;
    }
}

TEST(DesktopWidgetPlacement, ClampMovesIntoTheAreaAndRoundsHalvesAwayFromZero) {
    const QRectF area(0, 25, 1440, 850);
    const QRectF wide(-1000, -1000, 3000, 3000);  // room for negative coordinates
    struct Case {
        const char* name;
        QRectF frame;
        QRectF visible;
        QRectF expected;
    };
    const Case cases[] = {
        {"inside stays", QRectF(100, 100, 220, 120), area, QRectF(100, 100, 220, 120)},
        {"past the left edge", QRectF(-500, 100, 220, 120), area, QRectF(0, 100, 220, 120)},
        {"past the right edge", QRectF(1300, 100, 220, 120), area, QRectF(1220, 100, 220, 120)},
        {"below the bottom", QRectF(100, 0, 220, 120), area, QRectF(100, 25, 220, 120)},
        {"above the top", QRectF(100, 800, 220, 120), area, QRectF(100, 755, 220, 120)},
        {"past the top right corner", QRectF(1400, 850, 220, 120), area, QRectF(1220, 755, 220, 120)},
        // Larger than the area: the left (or bottom) edge, whatever side it stood on.
        {"300 wide in 250, from the right", QRectF(100, 50, 300, 120), QRectF(0, 0, 250, 500), QRectF(0, 50, 300, 120)},
        {"300 wide in 250, from the left", QRectF(-80, 50, 300, 120), QRectF(0, 0, 250, 500), QRectF(0, 50, 300, 120)},
        {"taller than the area", QRectF(10, 300, 100, 600), QRectF(0, 25, 250, 500), QRectF(10, 25, 100, 600)},
        {"half up", QRectF(100.5, 200.5, 220, 120), wide, QRectF(101, 201, 220, 120)},
        {"negative half away from zero", QRectF(-100.5, -200.5, 220, 120), wide, QRectF(-101, -201, 220, 120)},
        {"below half down", QRectF(100.4, -100.4, 220, 120), wide, QRectF(100, -100, 220, 120)},
        // The size is never rounded, only the origin.
        {"fractional size kept", QRectF(1300, 10, 220.5, 120.25), area, QRectF(1220, 25, 220.5, 120.25)},
    };
    for (const auto& c : cases) {
        const QRectF clamped = Placement::clamp(c.frame, c.visible);
        EXPECT_EQ(clamped, c.expected) << c.name;
        // QRectF compares fuzzily; the origin must be exactly whole.
        EXPECT_EQ(clamped.x(), c.expected.x()) << c.name;
        EXPECT_EQ(clamped.y(), c.expected.y()) << c.name;
    }
}

TEST(DesktopWidgetPlacement, CornerFramesAreInsetByTheMarginAndClamped) {
    struct Case {
        const char* name;
        Corner corner;
        QSizeF size;
        QRectF visible;
        QRectF expected;
    };
    const QRectF visible = primary.visibleFrame;
    const Case cases[] = {
        {"top left", Corner::topLeft, widget, visible, at(primaryTopLeft)},
        {"top right", Corner::topRight, widget, visible, at(primaryTopRight)},
        {"bottom left", Corner::bottomLeft, widget, visible, at(primaryBottomLeft)},
        {"bottom right", Corner::bottomRight, widget, visible, at(primaryBottomRight)},
        {"free is placed as top right", Corner::free, widget, visible, at(primaryTopRight)},
        {"on the second display", Corner::bottomRight, widget, second.visibleFrame,
         at(QPointF(1440 + 1920 - 220 - 16, 16))},
        // Too large for the margin: clamped to the left and bottom edges.
        {"larger than the area", Corner::topRight, widget, QRectF(0, 0, 200, 100), at(QPointF(0, 0))},
        // 16.5 and 364.5 before rounding, halves away from zero.
        {"fractional area rounds", Corner::topLeft, widget, QRectF(0.5, 0.5, 500, 500), at(QPointF(17, 365))},
    };
    for (const auto& c : cases) {
        const QRectF frame = Placement::cornerFrame(c.corner, c.size, c.visible, margin);
        EXPECT_EQ(frame, c.expected) << c.name;
        EXPECT_EQ(frame.x(), c.expected.x()) << c.name;
        EXPECT_EQ(frame.y(), c.expected.y()) << c.name;
    }
}

TEST(DesktopWidgetPlacement, SnapTakesTheFirstCornerWithinTheSnapDistance) {
    struct Case {
        const char* name;
        QRectF frame;
        QRectF visible;
        Corner expected;
    };
    const QRectF visible = primary.visibleFrame;
    // Barely wider than two widgets: the two top corner frames are 8 points apart.
    const QRectF narrow(0, 0, 260, 600);
    const double narrowTop = 600 - 120 - 16;
    const Case cases[] = {
        {"on the top left frame", at(primaryTopLeft), visible, Corner::topLeft},
        {"30 from top left", at(primaryTopLeft + QPointF(30, 0)), visible, Corner::topLeft},
        {"exactly 32 from top left", at(primaryTopLeft + QPointF(0, -32)), visible, Corner::topLeft},
        {"33 from top left", at(primaryTopLeft + QPointF(33, 0)), visible, Corner::free},
        // 24 on each axis is 33.9 away: the distance is Euclidean.
        {"24 and 24 from top left", at(primaryTopLeft + QPointF(24, -24)), visible, Corner::free},
        {"18 and 24 from top left is 30", at(primaryTopLeft + QPointF(18, -24)), visible, Corner::topLeft},
        {"20 from top right", at(primaryTopRight + QPointF(-20, 0)), visible, Corner::topRight},
        {"20 from bottom left", at(primaryBottomLeft + QPointF(0, 20)), visible, Corner::bottomLeft},
        {"20 from bottom right", at(primaryBottomRight + QPointF(-12, 16)), visible, Corner::bottomRight},
        {"the middle", at(QPointF(600, 400)), visible, Corner::free},
        {"between both top corners of a narrow display", at(QPointF(20, narrowTop)), narrow, Corner::topLeft},
        {"on the top right frame of a narrow display", at(QPointF(24, narrowTop)), narrow, Corner::topLeft},
        {"closer to top right than 32 from top left", at(QPointF(50, narrowTop)), narrow, Corner::topRight},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Placement::snapCorner(c.frame, c.visible, margin, snap), c.expected) << c.name;
    }
}

TEST(DesktopWidgetPlacement, ResolvedFrameForCornersAndSavedOrigins) {
    struct Case {
        const char* name;
        Corner corner;
        std::optional<QPointF> saved;
        std::vector<DisplayGeometry> displays;
        std::optional<QRectF> current;
        QRectF expected;
        QSizeF size = widget;
    };
    const QRectF onSecond(2000, 500, 220, 120);
    const QPointF secondTopLeft(1440 + 16, 1080 - 120 - 16);
    const Case cases[] = {
        // No displays: the saved origin (or 0, 0) as it is, even for a corner.
        {"no displays, corner, saved", Corner::topRight, QPointF(-5000, 7), {}, std::nullopt, at(QPointF(-5000, 7))},
        {"no displays, corner, nothing saved", Corner::bottomLeft, std::nullopt, {}, onSecond, at(QPointF(0, 0))},
        {"no displays, free, saved", Corner::free, QPointF(100.5, 3), {}, std::nullopt, at(QPointF(100.5, 3))},
        // A corner goes on the display that holds the current frame.
        {"corner on the current frame's display", Corner::topLeft, std::nullopt, both, onSecond, at(secondTopLeft)},
        {"corner without a current frame", Corner::topLeft, std::nullopt, both, std::nullopt, at(primaryTopLeft)},
        {"corner, current frame on no display", Corner::bottomRight, std::nullopt, both,
         QRectF(9000, 9000, 220, 120), at(primaryBottomRight)},
        {"corner ignores a saved origin", Corner::bottomLeft, QPointF(2000, 500), both, std::nullopt,
         at(primaryBottomLeft)},
        // Free.
        {"free, nothing saved", Corner::free, std::nullopt, both, onSecond, at(primaryTopRight)},
        {"free at (100, 100) above a visible frame from (0, 25) is kept", Corner::free, QPointF(100, 100), {primary},
         std::nullopt, at(QPointF(100, 100))},
        {"free partly past the left edge is clamped to it", Corner::free, QPointF(-100, 100), {primary},
         std::nullopt, at(QPointF(0, 100))},
        // 220 wide from x -500 ends at -280: wholly off the display, so not clamped
        // but sent to the top right.
        {"free at (-500, 100) is on no display", Corner::free, QPointF(-500, 100), {primary}, std::nullopt,
         at(primaryTopRight)},
        {"free at (-500, 100), wide enough to reach the display", Corner::free, QPointF(-500, 100), {primary},
         std::nullopt, QRectF(0, 100, 600, 120), QSizeF(600, 120)},
        {"free on the second display", Corner::free, QPointF(2000, 500), both, std::nullopt, at(QPointF(2000, 500))},
        {"free, its display detached", Corner::free, QPointF(2000, 500), {primary}, std::nullopt,
         at(primaryTopRight)},
        {"free on no display", Corner::free, QPointF(5000, 5000), both, std::nullopt, at(primaryTopRight)},
        {"free in the strip's band is pulled under it", Corner::free, QPointF(100, 880), both, std::nullopt,
         at(QPointF(100, 755))},
        {"free, half off the second display's top", Corner::free, QPointF(3000, 1020), both, std::nullopt,
         at(QPointF(3000, 960))},
        {"free ignores the current frame", Corner::free, QPointF(100, 100), both, onSecond, at(QPointF(100, 100))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Placement::resolvedFrame(c.corner, c.saved, c.size, c.displays, c.current, margin), c.expected)
            << c.name;
    }
}

TEST(DesktopWidgetPlacement, SavedOriginNeedsBothCoordinatesFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::optional<double> x;
        std::optional<double> y;
        std::optional<QPointF> expected;
    };
    const Case cases[] = {
        {"both", 120.5, -40, QPointF(120.5, -40)},
        {"zero is a place", 0.0, 0.0, QPointF(0, 0)},
        {"no x", std::nullopt, 40, std::nullopt},
        {"no y", 120, std::nullopt, std::nullopt},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
        {"infinite x", inf, 40, std::nullopt},
        {"negative infinite y", 120, -inf, std::nullopt},
        {"not a number", nan, 40, std::nullopt},
    };
    for (const auto& c : cases) {
        DesktopWidgetSettings settings;
        settings.originX = c.x;
        settings.originY = c.y;
        EXPECT_EQ(Placement::savedOrigin(settings), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace corvane
