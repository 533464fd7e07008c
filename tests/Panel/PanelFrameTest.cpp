// Where the panel goes, in y-up geometry: the target-frame steps and the choice of
// screen, as tables.
#include <gtest/gtest.h>

#include "CorvaneUI/Panel/PanelFrame.h"

namespace corvane {
namespace {

}  // namespace
}  // namespace corvane

// Rectangles read as numbers in failure messages.
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace corvane {
namespace {

// The primary screen 1280 × 800 with the status strip's 24 pixels off its top.
const QRectF visible(0, 0, 1280, 776);
const PanelScreen primary{QRectF(0, 0, 1280, 800), visible};
// A second screen to the right, taller, its visible frame without a strip.
const PanelScreen second{QRectF(1280, -280, 1920, 1080), QRectF(1280, -280, 1920, 1080)};

// A status item on the strip: 24 high, its lower edge at y 776.
QRectF item(qreal x, qreal width = 60) { return QRectF(x, 776, width, 24); }

TEST(PanelFrame, TargetTable) {
    struct Case {
        const char* name;
        QSizeF size;
        std::optional<QRectF> anchor;
        QRectF visibleFrame;
        QRectF expected;
    };
    const Case cases[] = {
        // Centred under the item; the clamp's 8 pixels under the visible top win
        // over the 6-pixel gap, as the steps give it.
        {"centred under the anchor", {380, 400}, item(600), visible, {440, 368, 380, 400}},
        {"anchor at the right edge: clamped to maxX - w - 8", {380, 400}, item(1240, 40), visible, {892, 368, 380, 400}},
        {"anchor at the left edge: clamped to minX + 8", {380, 400}, item(0, 40), visible, {8, 368, 380, 400}},
        {"content taller than the room: the available height", {380, 2000}, item(600), visible, {440, 8, 380, 762}},
        {"less than 160 of room: 160 high, moved up over the anchor", {380, 400}, QRectF(600, 100, 60, 24), visible,
         {440, 8, 380, 160}},
        {"less room and short content: the content's height", {380, 90}, QRectF(600, 100, 60, 24), visible,
         {440, 8, 380, 90}},
        {"no anchor: top right of the visible frame", {380, 400}, std::nullopt, visible, {892, 368, 380, 400}},
        {"no anchor, content taller than the screen", {380, 5000}, std::nullopt, visible, {892, 8, 380, 760}},
        {"height rounded up", {380, 400.2}, item(600), visible, {440, 367, 380, 401}},
        {"x rounded half away from zero", {380, 400}, item(600, 61), visible, {441, 368, 380, 400}},
        {"wider than the visible frame: the left margin wins", {380, 400}, item(100), QRectF(0, 0, 300, 776),
         {8, 368, 380, 400}},
        {"visible frame above a bottom panel", {380, 400}, QRectF(600, 60, 60, 24), QRectF(0, 40, 1280, 736),
         {440, 48, 380, 160}},
        {"anchor on a second screen", {380, 300}, QRectF(3000, 776, 60, 24), second.visibleFrame,
         {2812, 470, 380, 300}},  // clamped to its right edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelFrame::target(c.size, c.anchor, c.visibleFrame), c.expected);
    }
}

TEST(PanelFrame, ScreenChoiceTable) {
    const std::vector<PanelScreen> screens{primary, second};
    struct Case {
        const char* name;
        std::optional<PanelScreen> given;
        std::optional<QRectF> anchor;
        std::vector<PanelScreen> screens;
        std::optional<PanelScreen> expected;
    };
    const Case cases[] = {
        {"the given screen wins", second, item(600), screens, second},
        {"the screen the anchor meets", std::nullopt, QRectF(2000, 700, 60, 24), screens, second},
        {"an anchor on no screen: the main screen", std::nullopt, QRectF(-5000, 0, 10, 10), screens, primary},
        {"no anchor: the main screen", std::nullopt, std::nullopt, screens, primary},
        {"no screens at all", std::nullopt, item(600), {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelFrame::chooseScreen(c.given, c.anchor, c.screens), c.expected);
    }
}

TEST(PanelFrame, WithoutAnyScreenTheCurrentFrameStays) {
    const QRectF current(10, 20, 380, 300);
    EXPECT_EQ(PanelFrame::target({380, 500}, item(600), std::nullopt, {}, current), current);
    EXPECT_EQ(PanelFrame::target({380, 500}, item(600), std::nullopt, {}, QRectF()), QRectF());
    // With a screen, its visible frame is used.
    EXPECT_EQ(PanelFrame::target({380, 400}, item(600), std::nullopt, {primary}, current),
              QRectF(440, 368, 380, 400));
}

}  // namespace
}  // namespace corvane
