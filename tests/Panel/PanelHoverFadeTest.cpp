// The hover highlight that the panel's controls share: the track fill scaled by
// the hover level, in a plain or a rounded rectangle.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Panel/PanelHoverFade.h"

namespace corvane {
namespace {

// Each case paints into a fresh 40 × 20 transparent image and probes two pixels: the centre (20,
// 10), whose alpha must be the track colour's alpha scaled by the level (for example, half of it
// at level 0.5), and the corner (0, 0), which a radius of 6 leaves outside the rounded shape.
TEST(PanelHoverFadeTest, PaintsTheTrackFillAtTheLevelInsideTheShape) {
    struct Case {
        const char* name;
        qreal radius;
        qreal level;
        Appearance appearance;
        bool cornerFilled;
    };
    const Case cases[] = {
        {"clear at level 0", 0, 0, Appearance::light, false},
        {"plain rectangle, full level", 0, 1, Appearance::light, true},
        {"plain rectangle, half level, dark", 0, 0.5, Appearance::dark, true},
        {"rounded: the corner stays clear", 6, 1, Appearance::light, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block, so it is finished with the image before any
            // pixel is read back.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            PanelHoverFade::paint(painter, QRectF(0, 0, 40, 20), c.radius, c.level, c.appearance);
        }
        const QColor track = Design::Palette::track(c.appearance);
        const QColor centre = image.pixelColor(20, 10);
        if (c.level > 0) {
            EXPECT_NEAR(centre.alphaF(), track.alphaF() * c.level, 0.01);
            EXPECT_EQ(centre.red(), track.red());
        } else {
            // At level 0 nothing may reach the image at all, not even a faint fill.
            EXPECT_EQ(centre.alpha(), 0);
        }
        EXPECT_EQ(image.pixelColor(0, 0).alpha() > 0, c.cornerFilled);
    }
}

}  // namespace
}  // namespace corvane
