/*
 * Checks clipToRoundedRect, which cuts a rectangle down to its overlap with a bar whose corners
 * are rounded with radius 2.5. For each case, one probe point must fall inside the result and one
 * outside. The top of the result must sit at the rectangle's own top, never above it. Disjoint or
 * zero-width rectangles give an empty path.
 */
#include <gtest/gtest.h>

#include "CorvaneUI/Charts/RoundedClip.h"

namespace corvane {
namespace {

TEST(RoundedClipTest, InsideAndOutsideProbes) {
    // The bar spans x from 2.8 to 17.2 and y from 0 to 40. Its rounded corners eat into points
    // near (2.8, 0), (2.8, 40) and the two right-hand corners.
    const QRectF rounded(2.8, 0, 14.4, 40);
    struct Case {
        const char* name;
        QRectF rect;
        QPointF inside;
        QPointF outside;
    };
    // "Bottom corner cut" and "whole bar" probe points just inside the bar's bounding box but
    // within a rounded corner, so they must be outside. "Wider than the bar" is narrowed to the
    // bar's left edge at 2.8. "Clear of the corners" must not spread beyond its own rectangle.
    const Case cases[] = {
        // Shares the left, right and bottom edges: must stay the bottom fifth only.
        {"bottom fifth", QRectF(2.8, 32, 14.4, 8), QPointF(10, 33), QPointF(10, 31)},
        {"bottom corner cut", QRectF(2.8, 32, 14.4, 8), QPointF(3.6, 38), QPointF(2.9, 39.9)},
        {"whole bar", QRectF(2.8, 0, 14.4, 40), QPointF(10, 1), QPointF(2.85, 0.05)},
        {"a sliver at the bottom", QRectF(2.8, 38, 14.4, 2), QPointF(10, 39), QPointF(10, 37.5)},
        {"wider than the bar", QRectF(0, 20, 30, 20), QPointF(3, 25), QPointF(1, 25)},
        {"clear of the corners", QRectF(6, 10, 4, 10), QPointF(8, 15), QPointF(11, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = clipToRoundedRect(c.rect, rounded, 2.5);
        EXPECT_TRUE(path.contains(c.inside));
        EXPECT_FALSE(path.contains(c.outside));
        // Together these pin the result's top to the rectangle's top, since every case here starts
        // at or below the bar's top.
        EXPECT_LE(path.boundingRect().top(), c.rect.top() + 1e-9);
        EXPECT_GE(path.boundingRect().top(), std::max(c.rect.top(), rounded.top()) - 1e-6);
    }
    EXPECT_TRUE(clipToRoundedRect(QRectF(50, 0, 5, 5), rounded, 2.5).isEmpty());
    EXPECT_TRUE(clipToRoundedRect(QRectF(5, 5, 0, 5), rounded, 2.5).isEmpty());
}

}  // namespace
}  // namespace corvane
