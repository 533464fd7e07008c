#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/ScreenFrames.h"

namespace corvane {
namespace {

const QRectF left(0, 0, 1280, 800);       // the primary screen
const QRectF right(1280, 0, 1920, 1080);  // a second one beside it

TEST(ScreenFrames, VisibleFrameIsTheWorkAreaOnTheScreenWithoutTheStrip) {
    struct Case {
        const char* name;
        QRectF screen;
        std::optional<QRectF> workArea;
        std::optional<QRectF> strip;
        QRectF frame;
    };
    const Case cases[] = {
        {"no work area, no strip", left, std::nullopt, std::nullopt, left},
        {"work area with a bottom panel", left, QRectF(0, 0, 1280, 770), std::nullopt, QRectF(0, 0, 1280, 770)},
        // One work area spans both screens: each takes its own part.
        {"spanning work area, second screen", right, QRectF(0, 30, 3200, 1050), std::nullopt,
         QRectF(1280, 30, 1920, 1050)},
        {"a work area beside the screen says nothing", right, QRectF(0, 0, 1280, 800), std::nullopt, right},
        {"the strip's band is left out", left, std::nullopt, QRectF(1100, 0, 180, 24), QRectF(0, 24, 1280, 776)},
        {"a work area that already leaves out the strip", left, QRectF(0, 24, 1280, 776), QRectF(1100, 0, 180, 24),
         QRectF(0, 24, 1280, 776)},
        {"under another top panel", left, QRectF(0, 28, 1280, 772), QRectF(1100, 28, 180, 24),
         QRectF(0, 52, 1280, 748)},
        {"a strip on another screen", right, std::nullopt, QRectF(1100, 0, 180, 24), right},
        {"a strip lower down is not a top band", left, std::nullopt, QRectF(1100, 300, 180, 24), left},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenFrames::visibleFrame(c.screen, c.workArea, c.strip), c.frame) << c.name;
    }
}

TEST(ScreenFrames, StripGoesTopRightUnderOtherPanelsButNotUnderItself) {
    const QSizeF size(150, 24);
    struct Case {
        const char* name;
        std::optional<QRectF> workArea;
        std::optional<QRectF> reserved;
        std::optional<qreal> othersTop;
        QRectF frame;
    };
    const Case cases[] = {
        {"bare screen", std::nullopt, std::nullopt, std::nullopt, QRectF(1130, 0, 150, 24)},
        {"under another top panel", QRectF(0, 28, 1280, 772), std::nullopt, std::nullopt, QRectF(1130, 28, 150, 24)},
        {"beside a right-hand panel", QRectF(0, 0, 1200, 800), std::nullopt, std::nullopt, QRectF(1050, 0, 150, 24)},
        // Without the window list: our own strut pushed the work area down by our
        // height, so stay put; a work area that moved otherwise is followed.
        {"its own reservation", QRectF(0, 24, 1280, 776), QRectF(1100, 0, 180, 24), std::nullopt,
         QRectF(1130, 0, 150, 24)},
        {"its own reservation under a panel", QRectF(0, 52, 1280, 748), QRectF(1100, 28, 180, 24), std::nullopt,
         QRectF(1130, 28, 150, 24)},
        {"a new panel above", QRectF(0, 30, 1280, 770), QRectF(1100, 0, 180, 24), std::nullopt,
         QRectF(1130, 30, 150, 24)},
        // With the window list the others' band decides, whatever our own strut did.
        {"others reserve nothing", QRectF(0, 24, 1280, 776), QRectF(1100, 0, 180, 24), 0.0, QRectF(1130, 0, 150, 24)},
        {"a panel above us", QRectF(0, 30, 1280, 770), QRectF(1100, 0, 180, 24), 30.0, QRectF(1130, 30, 150, 24)},
        // The panel went away while our band kept the work area where it was.
        {"the panel above has gone", QRectF(0, 54, 1280, 746), QRectF(1100, 30, 180, 24), 0.0,
         QRectF(1130, 0, 150, 24)},
        {"a reservation past the screen", std::nullopt, std::nullopt, 2000.0, QRectF(1130, 776, 150, 24)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenFrames::stripFrame(left, c.workArea, c.reserved, c.othersTop, size), c.frame) << c.name;
    }
}

TEST(ScreenFrames, BottomUpCoordinatesMirrorThePrimaryScreen) {
    struct Case {
        QRectF qt;
        QRectF bottomUp;
    };
    const QRectF primary(0, 0, 1280, 800);
    const Case cases[] = {
        {QRectF(1130, 0, 150, 24), QRectF(1130, 776, 150, 24)},  // a strip item at the top
        {QRectF(0, 776, 100, 24), QRectF(0, 0, 100, 24)},        // the bottom left corner
        {QRectF(1400, -200, 50, 50), QRectF(1400, 950, 50, 50)},  // above the primary screen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenFrames::toBottomUp(c.qt, primary), c.bottomUp);
        EXPECT_EQ(ScreenFrames::fromBottomUp(c.bottomUp, primary), c.qt);
    }
    // A primary screen that does not start at the origin.
    EXPECT_EQ(ScreenFrames::toBottomUp(QRectF(10, 100, 10, 10), QRectF(0, 50, 800, 600)), QRectF(10, 540, 10, 10));
}

}  // namespace
}  // namespace corvane
