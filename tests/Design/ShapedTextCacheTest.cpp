/*
 * Checks that ShapedTextCache paints text exactly as QPainter::drawText does at the same baseline,
 * both on its first draw and again from its cache. The cases cover several fonts, fractional
 * baselines, a 2x device pixel ratio and non-ASCII text, and one entry is kept per text. A second
 * test fills the cache to capacity, then shows that a known text adds nothing while one more new
 * text empties it and leaves only that text.
 */
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/ShapedTextCache.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

// The buffer is the 160x40 logical size times scale, and the device pixel ratio makes painting use
// logical coordinates: at scale 2 the buffer is 320x80.
QImage blank(qreal scale) {
    QImage image(QSize(160, 40) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    return image;
}

// The cache draws what drawText draws at the same baseline, pixel for pixel:
// rolling values switch between the two as they start and stop.
TEST(ShapedTextCache, DrawsWhatDrawTextDrawsAtTheBaseline) {
    qtTestApplication();
    struct Case {
        const char* name;
        QFont font;
        QString text;
        QPointF baseline;
        qreal scale;
    };
    QFont large = Design::Text::sectionHeader();
    // pixelSize() is -1 when the font was sized in points, so the doubling keeps whichever unit
    // the token uses.
    if (large.pixelSize() > 0)
        large.setPixelSize(large.pixelSize() * 2);
    else
        large.setPointSizeF(large.pointSizeF() * 2);
    const Case cases[] = {
        {"digit", Design::Text::sectionHeader(), QStringLiteral("7"), {10, 20}, 1},
        {"fractional baseline", Design::Text::sectionHeader(), QStringLiteral("42"), {10.3, 20.6}, 1},
        {"units", Design::Text::caption(), QStringLiteral("MB/s"), {4.5, 18.25}, 1},
        {"large at 2x", large, QStringLiteral("98%"), {12.75, 30.5}, 2},
        {"non-ASCII", Design::Text::caption(), QStringLiteral("°C ↓"), {8, 22}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected = blank(c.scale);
        {
            QPainter painter(&expected);
            painter.setFont(c.font);
            painter.setPen(Qt::black);
            painter.drawText(c.baseline, c.text);
        }
        // Without ink in the reference, a cache that drew nothing would match it.
        ASSERT_NE(expected, blank(c.scale));
        ShapedTextCache cache(c.font);
        for (int pass = 0; pass < 2; ++pass) {  // shaped, then from the cache
            QImage drawn = blank(c.scale);
            QPainter painter(&drawn);
            painter.setPen(Qt::black);
            cache.draw(painter, c.baseline, c.text);
            painter.end();
            EXPECT_EQ(drawn, expected) << "pass " << pass;
        }
        // Two draws of one text leave a single entry.
        EXPECT_EQ(cache.size(), 1);
    }
}

TEST(ShapedTextCache, StartsAgainWhenFull) {
    qtTestApplication();
    ShapedTextCache cache(Design::Text::caption());
    QImage image = blank(1);
    QPainter painter(&image);
    for (int i = 0; i < ShapedTextCache::capacity; ++i) cache.draw(painter, {0, 20}, QString::number(i));
    EXPECT_EQ(cache.size(), ShapedTextCache::capacity);
    cache.draw(painter, {0, 20}, QStringLiteral("0"));  // known: nothing added
    EXPECT_EQ(cache.size(), ShapedTextCache::capacity);
    // A full cache does not drop one entry for a new text: it clears, so only "new" is left.
    cache.draw(painter, {0, 20}, QStringLiteral("new"));
    EXPECT_EQ(cache.size(), 1);
}

}  // namespace
}  // namespace corvane
