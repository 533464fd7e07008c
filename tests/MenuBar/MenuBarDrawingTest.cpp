/*
 * Tests how menu bar readouts are drawn: the palette's colour rules for each readout, resampling
 * of a series into graph columns, the bound on the tinted-symbol cache, and pixel probes of
 * offscreen drawings. The pixel tests run for each combination of light and dark appearance and 1x
 * and 2x scale. Each pixel test draws a one-item scene with drawScene and works out the expected
 * geometry with the same snap rule the drawing uses. It then compares sampled pixels, within a
 * tolerance, against the expected ink composited over the bar colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QPainter>

#include "tests/Support/QtTestApplication.h"
#include "tests/MenuBar/MenuBarScenes.h"

namespace corvane {
namespace {

using S = MenuBarDisplayStyle;

// ---- Colours of one readout.

TEST(MenuBarColorsTest, ColoursFollowTintAvailabilityStalenessAndLowBattery) {
    const QColor label(0, 0, 0, 217);  // black at 0.85
    const QColor red(255, 59, 48);
    const QColor green(52, 199, 89);
    // Two palettes that differ only in the staleness argument, with red as the alert colour and
    // green as the active colour.
    const auto fresh = MenuBarPalette::make(label, false, red, green);
    const auto stale = MenuBarPalette::make(label, true, red, green);
    // A stale palette sets the foreground alpha to 0.55, replacing the label's 0.85.
    EXPECT_NEAR(stale.foreground.alphaF(), 0.55, 0.004);
    // Secondary ink is the label's alpha scaled by 0.65: 0.85 × 0.65 = 0.5525.
    EXPECT_NEAR(fresh.secondaryInk.alphaF(), 0.85 * 0.65, 0.004);

    MenuBarItemRender plain;
    MenuBarItemRender tinted;
    tinted.tint = ThemeColor{1, 0, 0};
    MenuBarItemRender unavailable;
    unavailable.isUnavailable = true;
    unavailable.tint = ThemeColor{1, 0, 0};  // an unavailable readout ignores its tint
    MenuBarItemRender low;
    low.isBatteryLow = true;
    MenuBarItemRender lowTinted = low;
    lowTinted.tint = ThemeColor{0, 0, 1};

    // Fields hold the expected accent colour with its alpha, the alpha of the caption ink and the
    // battery ink for each palette and item pair.
    struct Case {
        const char* name;
        const MenuBarPalette& palette;
        const MenuBarItemRender& item;
        QColor accent;  // rgb and alpha
        double captionAlpha;
        QColor battery;
    };
    // Unavailable, traced: alpha 0.85 × 0.4 × 0.85 ≈ 0.289, which is about 74 of 255. A low
    // battery is drawn in the alert red at the label's alpha of 217 even when the readout is
    // tinted blue.
    const Case cases[] = {
        {"plain", fresh, plain, label, 0.85 * 0.65, label},
        {"tinted: the tint dimmed by the label's alpha", fresh, tinted, QColor(255, 0, 0, 217), 0.85 * 0.65,
         QColor(255, 0, 0, 217)},
        {"unavailable: 0.4 of the foreground, then its alpha again", fresh, unavailable,
         QColor(0, 0, 0, qRound(255 * 0.85 * 0.4 * 0.85)), 0.85 * 0.4 * 0.85 * 0.65,
         QColor(0, 0, 0, qRound(255 * 0.85 * 0.4 * 0.85))},
        {"stale tint", stale, tinted, QColor(255, 0, 0, qRound(255 * 0.55)), 0.55 * 0.65,
         QColor(255, 0, 0, qRound(255 * 0.55))},
        {"low battery in red", fresh, low, label, 0.85 * 0.65, QColor(255, 59, 48, 217)},
        {"low tinted battery: red at the tint's alpha", fresh, lowTinted, QColor(0, 0, 255, 217), 0.85 * 0.65,
         QColor(255, 59, 48, 217)},
    };
    // In every case the value ink equals the accent, and the glyph ink equals the caption ink.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto colors = c.palette.colors(c.item);
        EXPECT_EQ(colors.accent.rgb(), c.accent.rgb());
        EXPECT_NEAR(colors.accent.alphaF(), c.accent.alphaF(), 0.004);
        EXPECT_EQ(colors.valueInk, colors.accent);
        EXPECT_EQ(colors.glyphInk, colors.captionInk);
        EXPECT_NEAR(colors.captionInk.alphaF(), c.captionAlpha, 0.004);
        EXPECT_EQ(colors.batteryInk.rgb(), c.battery.rgb());
        EXPECT_NEAR(colors.batteryInk.alphaF(), c.battery.alphaF(), 0.004);
    }
}

// ---- Columns and the tint cache.

TEST(MenuBarDrawingTest, ColumnsStretchShortSeriesAndKeepPeaks) {
    // Each case gives the samples, the column count requested, whether resampleColumns reports
    // something to draw, and the expected leading columns.
    struct Case {
        const char* name;
        std::vector<float> series;
        int count;
        bool drawn;
        std::vector<qreal> columns;
    };
    // Fewer than two samples draw nothing. A short series is stretched: 3 samples into 6 columns
    // repeats each sample twice. A long series keeps the maximum of each group: {0, 0.9, 0} gives
    // 0.9 and {0, 0.3, 0} gives 0.3. Values are clamped to [0, 1].
    const Case cases[] = {
        {"no samples", {}, 4, false, {}},
        {"one sample", {0.5f}, 4, false, {}},
        {"three samples into three steps", {0.2f, 0.6f, 1.0f}, 6, true, {0.2, 0.2, 0.6, 0.6, 1, 1}},
        {"peaks survive", {0, 0.9f, 0, 0, 0.3f, 0}, 2, true, {0.9, 0.3}},
        {"capped at 1, raised to 0", {1.5f, -0.5f}, 2, true, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuBarDrawing drawing;
        ASSERT_EQ(drawing.resampleColumns(c.series, c.count), c.drawn);
        for (std::size_t i = 0; i < c.columns.size(); ++i) EXPECT_NEAR(drawing.columns()[i], c.columns[i], 1e-6) << i;
    }
    MenuBarDrawing drawing;
    drawing.resampleColumns({0, 1}, 68);  // a 34-point graph at scale 2
    EXPECT_EQ(drawing.columns().size(), 68u);
    drawing.resampleColumns({0, 1}, 10);
    // The buffer keeps its largest size, so after a request for 10 columns, columns() still holds
    // 68. Readers must go by the count they asked for.
    EXPECT_EQ(drawing.columns().size(), 68u);  // never shrinks
}

// A symbol template that fills its whole 13-point square with the tint, at the requested scale, so
// the colour of a cached image can be read back.
struct Swatch : MenuBarSymbolTemplate {
    QSizeF size() const override { return {13, 13}; }
    QImage tinted(const QColor& color, qreal scale) const override {
        QImage image(qRound(13 * scale), qRound(13 * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        image.setDevicePixelRatio(scale);
        return image;
    }
};

// The cache holds 64 images keyed by colour and scale. A miss when it is full empties the cache
// before inserting, so the count drops to 1. A symbol without a template gives a null image.
TEST(MenuBarDrawingTest, TintCacheEmptiesBeforeThe65thImage) {
    qtTestApplication();
    MenuBarDrawing drawing;
    const MenuBarSymbolAsset symbol{"cpu", 13, std::make_shared<Swatch>()};
    for (int i = 0; i < 64; ++i) drawing.tinted(symbol, QColor(i, 0, 0), 2);
    EXPECT_EQ(drawing.tintCacheSize(), 64u);
    drawing.tinted(symbol, QColor(5, 0, 0), 2);  // a hit keeps everything
    EXPECT_EQ(drawing.tintCacheSize(), 64u);
    const QImage image = drawing.tinted(symbol, QColor(0, 200, 0), 2);
    EXPECT_EQ(drawing.tintCacheSize(), 1u);
    EXPECT_EQ(image.pixelColor(3, 3), QColor(0, 200, 0));
    drawing.tinted(symbol, QColor(0, 200, 0), 1);  // another scale is another image
    EXPECT_EQ(drawing.tintCacheSize(), 2u);
    EXPECT_TRUE(drawing.tinted(MenuBarSymbolAsset{"none", 13, nullptr}, Qt::red, 1).isNull());
}

// ---- Offscreen drawing probed at the computed pixels.

struct Look {
    // Light or dark, which picks the bar colour and the alert colour.
    Appearance appearance;
    // Device pixel ratio of the drawn image.
    qreal scale;
};

// Gives each parameter a readable name in gtest's failure output, for example "dark 2x".
void PrintTo(const Look& look, std::ostream* out) {
    *out << (look.appearance == Appearance::dark ? "dark " : "light ") << look.scale << "x";
}

// Each test reads geometry from view.placements() after draw, so the probes follow the layout the
// view actually made.
class MenuBarPixelTest : public ::testing::TestWithParam<Look> {
protected:
    Appearance appearance() const { return GetParam().appearance; }
    qreal scale() const { return GetParam().scale; }
    QColor bar() const { return sceneBarColor(appearance()); }

    // Draws onto the bar colour by default. Passing false is used where a test reads alpha to find
    // holes in the drawing.
    QImage draw(const MenuBarRenderModel& model, bool onBar = true) {
        return drawScene(view, model, appearance(), scale(), onBar);
    }
    // The pixel that covers a point given with y growing up from the bottom edge.
    QColor at(const QImage& image, qreal x, qreal yUp) const {
        // Traced at scale 2: a point with x = 4.5 and yUp = 12 covers pixel (9, 24), since the
        // 24-point view height turns up into down.
        const int px = static_cast<int>(std::floor(x * scale()));
        const int py = static_cast<int>(std::floor((24 - yUp) * scale()));
        return image.pixelColor(px, py);
    }
    // Snaps with the same rule and scale as the drawing, so expected edges land on the same device
    // pixels.
    qreal snap(qreal v) const { return MenuBarDrawing::snap(v, scale()); }

    // Source-over compositing of a translucent colour onto the opaque bar, giving an opaque result
    // that can be compared with an image pixel.
    static QColor over(const QColor& top, const QColor& bottom) {
        const double a = top.alphaF();
        return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                                static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                                static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
    }
    // Allows 4 levels per channel for antialiasing and rounding.
    static void expectColor(const QColor& actual, const QColor& expected, int tolerance = 4) {
        EXPECT_NEAR(actual.red(), expected.red(), tolerance) << actual.name().toStdString() << " vs "
                                                             << expected.name().toStdString();
        EXPECT_NEAR(actual.green(), expected.green(), tolerance);
        EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
    }

    static MenuBarRenderModel single(MenuBarItemRender item, bool stale = false) {
        MenuBarRenderModel model;
        // Gives each call's item a fresh random id.
        item.id = UUID::random();
        model.items = {std::move(item)};
        model.isStale = stale;
        return model;
    }

    // Members initialise in declaration order, so this line must stay above view and shaper.
    QApplication& app = qtTestApplication();  // before any widget or font
    MenuBarContentView view;
    QtMenuBarTextShaper shaper{MenuBarFontSet::make(true)};
};

// The cases cover a half level, a near-zero level that still shows the 2-point minimum fill, a
// level above 1 that is capped, and a stale half level.
TEST_P(MenuBarPixelTest, BarFillsFromTheBottomToItsLevel) {
    struct Case {
        double level;
        bool stale;
    };
    for (const auto& c : {Case{0.5, false}, Case{0.001, false}, Case{1.4, false}, Case{0.5, true}}) {
        SCOPED_TRACE(c.level);
        MenuBarItemRender item;
        item.style = S::bar;
        item.level = c.level;
        const auto model = single(item, c.stale);
        const QImage image = draw(model);
        const qreal x = view.placements()[0].x;
        // The track height comes from the sideLabel cap height, rounded up to whole points.
        const qreal h = std::ceil(3 * shaper.capHeight(MenuBarFontRole::sideLabel) + 4);
        const qreal trackBottom = snap(12 - h / 2), trackTop = snap(12 + h / 2);
        // The inner area is inset 2 points from the track on each side.
        const qreal innerBottom = trackBottom + 2, innerHeight = trackTop - trackBottom - 4;
        // The fill is at least 2 points tall and at most the inner height. Its top is snapped, and
        // fill is measured from innerBottom.
        const qreal fill = snap(innerBottom + std::max(std::min(c.level, 1.0) * innerHeight, 2.0)) - innerBottom;
        const QColor accent = view.drawingPalette().colors(model.items[0]).accent;
        expectColor(at(image, x + 4.5, innerBottom + fill / 2), over(accent, bar()));
        // Probes the empty part only when at least a point of it is left, so a full track such as
        // the 1.4 case is skipped.
        if (fill < innerHeight - 1) expectColor(at(image, x + 4.5, innerBottom + (fill + innerHeight) / 2), bar());
    }
}

TEST_P(MenuBarPixelTest, BatteryFillsToItsChargeAndLowIsRed) {
    for (const bool low : {false, true}) {
        SCOPED_TRACE(low);
        MenuBarItemRender item;
        item.style = S::battery;
        item.batteryCharge = 0.76;
        item.batteryValueText.emplace("76");
        item.isBatteryLow = low;
        const auto model = single(item);
        const QImage image = draw(model);
        const qreal x = view.placements()[0].x;
        const auto colors = view.drawingPalette().colors(model.items[0]);
        if (low) {
            // A low battery replaces the battery ink with the alert colour of the current
            // appearance.
            EXPECT_EQ(colors.batteryInk.rgb(), menuBarAlertColor(appearance()).rgb());
        }
        // Inside the fill, left of the figures.
        expectColor(at(image, x + 3.5, 12), over(colors.batteryInk, bar()));
        // Right of the fill edge, below the figures: empty.
        const qreal edge = snap(x + 2 + 0.76 * 22);
        // The probe lies halfway between the fill edge and x + 24, and at height 7.5, below the
        // figures.
        expectColor(at(image, (edge + x + 24) / 2, 7.5), bar());
        // The outline at 0.4 of the accent, on the body's left edge.
        const QColor outline = withAlphaScaled(colors.accent, 0.4);
        // The centre of the first device pixel at the body's snapped left edge.
        const QColor edgePixel = at(image, snap(x) + 0.5 / scale(), 12);
        // Compares lightness only, within 12, because the outline is antialiased.
        EXPECT_LT(std::abs(edgePixel.lightness() - over(outline, bar()).lightness()), 12);
    }
}

TEST_P(MenuBarPixelTest, ChargingBatteryStartsItsBodyAfterTheBolt) {
    MenuBarItemRender item;
    item.style = S::battery;
    item.batteryCharge = 0.5;
    item.isBatteryCharging = true;
    const auto model = single(item);
    const QImage image = draw(model);
    // Charging widens the battery to 37 points, and the body is shifted 8 points right to make
    // room for the bolt.
    EXPECT_EQ(view.placements()[0].geometry.battery, 37);
    const qreal x = view.placements()[0].x + 8;
    const auto colors = view.drawingPalette().colors(model.items[0]);
    expectColor(at(image, x + 3.5, 12), over(colors.batteryInk, bar()));
    // Between the bolt and the body there is only the bar.
    expectColor(at(image, x - 1, 12), bar());
}

// Draws a full battery off the bar, once with figures and once without. In the solid drawing the
// inner rectangle is opaque; in the cut drawing its clear pixels must lie around the centred text.
TEST_P(MenuBarPixelTest, BatteryFiguresAreCutOutOfTheFill) {
    MenuBarItemRender item;
    item.style = S::battery;
    item.batteryCharge = 1;
    item.batteryValueText.emplace("100");
    const QImage cut = draw(single(item), false);
    const qreal x = view.placements()[0].x;
    item.batteryValueText.reset();
    const QImage solid = draw(single(item), false);
    const qreal textWidth = shaper.shape("100", MenuBarFontRole::batteryValue).width;
    // The horizontal middle of the body, which runs from x to x + 26.
    const qreal middle = snap(x) + (snap(x + 26) - snap(x)) / 2;
    // The inner rectangle less its rounded corners.
    const int left = static_cast<int>((snap(x) + 3) * scale()), right = static_cast<int>((snap(x + 26) - 3) * scale());
    const int top = static_cast<int>((24 - snap(19) + 3) * scale()), bottom = static_cast<int>((24 - snap(5) - 3) * scale());
    int clear = 0;
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            EXPECT_GT(solid.pixelColor(px, py).alpha(), 200) << px << "," << py;
            if (cut.pixelColor(px, py).alpha() < 64) {
                ++clear;
                const qreal lx = px / scale();
                // Clear pixels may fall up to 1.5 points beyond the text width on either side,
                // which allows for antialiasing.
                EXPECT_GE(lx, middle - textWidth / 2 - 1.5);
                EXPECT_LE(lx, middle + textWidth / 2 + 1.5);
            }
        }
    }
    // At least 6 square points must be clear, converted to device pixels with scale²: 6 pixels at
    // 1x and 24 at 2x.
    EXPECT_GT(clear, static_cast<int>(6 * scale() * scale()));  // the figures show through
}

TEST_P(MenuBarPixelTest, StatusDotsShowLinkAndActivity) {
    struct Case {
        std::optional<MenuBarItemRender::NetworkStatus> status;
        const char* upper;  // "red", "green", "dim"
        const char* lower;
    };
    // When there is no status, or the first flag is false, both dots are red. Otherwise the second
    // flag lights the upper dot and the third flag lights the lower dot green, and an unlit dot is
    // dim.
    const Case cases[] = {
        {std::nullopt, "red", "red"},
        {MenuBarItemRender::NetworkStatus{false, true, true}, "red", "red"},
        {MenuBarItemRender::NetworkStatus{true, true, false}, "green", "dim"},
        {MenuBarItemRender::NetworkStatus{true, false, true}, "dim", "green"},
    };
    for (const auto& c : cases) {
        MenuBarItemRender item;
        item.style = S::statusDot;
        item.networkStatus = c.status;
        const auto model = single(item);
        const QImage image = draw(model);
        const qreal x = view.placements()[0].x;
        const auto accent = view.drawingPalette().colors(model.items[0]).accent;
        // Red and green use the accent's alpha. Dim is the accent at 0.3 of its own alpha.
        const auto expected = [&](const std::string& kind) {
            if (kind == "red") return over(withAlpha(menuBarAlertColor(appearance()), accent.alphaF()), bar());
            if (kind == "green") return over(withAlpha(view.drawingPalette().active, accent.alphaF()), bar());
            return over(withAlpha(accent, accent.alphaF() * 0.3), bar());
        };
        // The upper dot spans 1.5 to 6.5 points above the middle line at 12, and the lower dot
        // mirrors it below.
        const qreal upperMiddle = (snap(12 + 1.5) + snap(12 + 6.5)) / 2;
        const qreal lowerMiddle = (snap(12 - 6.5) + snap(12 - 1.5)) / 2;
        const qreal middleX = (snap(x) + snap(x + 5)) / 2;
        expectColor(at(image, middleX, upperMiddle), expected(c.upper));
        expectColor(at(image, middleX, lowerMiddle), expected(c.lower));
    }
}

TEST_P(MenuBarPixelTest, GraphFillsUnderItsLineAndSplitsForTwoLines) {
    MenuBarItemRender item;
    item.style = S::graph;
    item.primary.series = {1, 1, 1};
    auto model = single(item);
    QImage image = draw(model);
    qreal x = view.placements()[0].x;
    const QColor accent = view.drawingPalette().colors(model.items[0]).accent;
    const QColor fill = over(withAlpha(accent, 0.24), bar());
    // x + 17 is the middle of the 34-point graph. A series at 1 fills it at 0.24 alpha of the
    // accent.
    expectColor(at(image, x + 17, 12), fill);

    item.primary.series = {0, 0};
    image = draw(single(item));
    // A series of zeros leaves the middle of the graph unfilled.
    expectColor(at(image, x + 17, 12), bar());

    // Two lines: the first in the top half, the second in the bottom half.
    item.primary.series = {1, 1};
    item.secondary = MenuBarLine{"↑", "1", "1", {0, 0}};
    image = draw(single(item));
    x = view.placements()[0].x;
    // With two lines, the primary series fills the top half, and the secondary series of zeros
    // leaves the bottom half bare.
    expectColor(at(image, x + 17, 12 + 5.5 - 2.5), fill);
    expectColor(at(image, x + 17, 12 - 5.5 + 3), bar());

    // A stale drawing keeps the fill's alpha but dims the line colour.
    item.secondary.reset();
    item.primary.series = {1, 1};
    const auto staleModel = single(item, true);
    image = draw(staleModel);
    const QColor staleAccent = view.drawingPalette().colors(staleModel.items[0]).accent;
    EXPECT_NEAR(staleAccent.alphaF(), 0.55, 0.004);
    // The fill alpha is set, not scaled, so it stays 0.24 even though the stale accent is at 0.55.
    expectColor(at(image, x + 17, 12), over(withAlpha(staleAccent, 0.24), bar()));
}

TEST_P(MenuBarPixelTest, ValueIsRightAlignedInItsFixedSlot) {
    MenuBarItemRender item;
    item.style = S::text;
    item.primary = MenuBarLine{std::nullopt, "1", "100%", {}};
    const auto model = single(item);
    const QImage image = draw(model);
    const auto& placement = view.placements()[0];
    const qreal slotEnd = placement.x + placement.geometry.primaryValue;
    const qreal textWidth = shaper.shape("1", MenuBarFontRole::value).width;
    // Finds the leftmost and rightmost device columns holding any ink that differs from the bar.
    int minColumn = image.width(), maxColumn = -1;
    for (int px = 0; px < image.width(); ++px)
        for (int py = 0; py < image.height(); ++py)
            if (image.pixelColor(px, py) != bar()) {
                minColumn = std::min(minColumn, px);
                maxColumn = std::max(maxColumn, px);
            }
    ASSERT_GE(maxColumn, 0) << "nothing drawn";
    EXPECT_GE(minColumn / scale(), slotEnd - textWidth - 1);
    EXPECT_LE(maxColumn / scale(), slotEnd + 1);
    // The slot is sized from the "100%" sample, so a value of "1" ends at the slot's right edge,
    // leaving space on its left.
    EXPECT_GT(placement.geometry.primaryValue, textWidth + 10);  // the slot is the sample's width
}

TEST_P(MenuBarPixelTest, UnavailableReadoutDrawsCaptionAndDashDimmed) {
    MenuBarItemRender item;
    item.style = S::text;
    item.caption.emplace("CPU");
    item.isUnavailable = true;
    item.primary = MenuBarLine{std::nullopt, "—", "100%", {0.5f, 1.0f}};
    const auto model = single(item);
    const QImage image = draw(model);
    const auto& g = view.placements()[0].geometry;
    EXPECT_GT(g.caption, 0);
    EXPECT_GT(g.primaryValue, 0);
    // An unavailable text readout is drawn as a caption and a value, with no stacked block.
    EXPECT_EQ(g.stack, 0);
    // The darkest (light) or brightest (dark) ink is no stronger than 0.4 of the label.
    const QColor strongest = over(withAlphaScaled(view.drawingPalette().foreground, 0.4 * 0.85 + 0.05), bar());
    for (int px = 0; px < image.width(); ++px) {
        for (int py = 0; py < image.height(); ++py) {
            const int l = image.pixelColor(px, py).lightness();
            if (appearance() == Appearance::light) {
                // In light mode the ink darkens the bar, so no pixel may be darker than the limit.
                // In dark mode no pixel may be brighter.
                EXPECT_GE(l, strongest.lightness() - 2);
            } else {
                EXPECT_LE(l, strongest.lightness() + 2);
            }
        }
    }
}

TEST_P(MenuBarPixelTest, IconStyleDrawsTheTintedSymbol) {
    MenuBarItemRender item;
    item.style = S::iconAndText;
    item.symbolName.emplace("cpu");
    item.tint = ThemeColor{0, 0.8, 0};
    item.primary = MenuBarLine{std::nullopt, "34%", "100%", {}};
    const auto model = single(item);
    const QImage image = draw(model);
    ASSERT_TRUE(view.placements()[0].symbol);
    const qreal x = view.placements()[0].x;
    // Some pixel of the symbol's square is clearly green.
    bool green = false;
    // Scans the 13-point square of the symbol, which spans rows 5.5 to 18.5 and so is centred on
    // the 24-point height.
    for (int px = static_cast<int>(x * scale()); px < static_cast<int>((x + 13) * scale()); ++px)
        for (int py = static_cast<int>(5.5 * scale()); py < static_cast<int>(18.5 * scale()); ++py) {
            const QColor c = image.pixelColor(px, py);
            // Counts as green when the green channel exceeds both red and blue by more than 60.
            green = green || (c.green() > c.red() + 60 && c.green() > c.blue() + 60);
        }
    EXPECT_TRUE(green);
    // Drawing the tinted symbol leaves exactly one image in the view's tint cache.
    EXPECT_EQ(view.tintCacheSize(), 1u);
}

TEST_P(MenuBarPixelTest, TextAndGraphDrawsTheGraphThenTheStackedBlock) {
    MenuBarItemRender item;
    item.style = S::textAndGraph;
    item.caption.emplace("MEM");
    item.primary = MenuBarLine{std::nullopt, "57%", "100%", {1, 1, 1}};
    const auto model = single(item);
    const QImage image = draw(model);
    const auto& placement = view.placements()[0];
    ASSERT_EQ(placement.geometry.graph, 34);
    ASSERT_GT(placement.geometry.stack, 0);
    const QColor accent = view.drawingPalette().colors(model.items[0]).accent;
    expectColor(at(image, placement.x + 17, 12), over(withAlpha(accent, 0.24), bar()));
    // The block starts after the graph and the gap: the caption above the middle
    // line, the value below it, each centred in the block.
    const qreal left = placement.x + 34 + 4, right = left + placement.geometry.stack;
    // Finds the columns inked right of the block's left edge, in the top half for the caption or
    // the bottom half for the value. Adding 1 to last covers the width of the last pixel.
    const auto inkSpan = [&](bool upper) {
        int first = image.width(), last = -1;
        for (int px = 0; px < image.width(); ++px)
            for (int py = upper ? 0 : static_cast<int>(12 * scale()); py < (upper ? 12 * scale() : image.height());
                 ++py)
                if (px >= left * scale() - 1 && image.pixelColor(px, py) != bar()) {
                    first = std::min(first, px);
                    last = std::max(last, px);
                }
        return std::pair<qreal, qreal>(first / scale(), (last + 1) / scale());
    };
    for (const bool upper : {true, false}) {
        SCOPED_TRACE(upper ? "caption" : "value");
        const auto [first, last] = inkSpan(upper);
        ASSERT_LT(first, last) << "nothing drawn";
        EXPECT_GE(first, left - 1);
        EXPECT_LE(last, right + 1);
        // Each line must be centred in the block to within 1.5 points.
        EXPECT_NEAR((first + last) / 2, (left + right) / 2, 1.5);
    }
}

TEST_P(MenuBarPixelTest, HighlightedItemDrawsInTheHighlightedTextColour) {
    view.setAppearance(appearance());
    view.setHighlighted(true);
    // When highlighted, the foreground comes from the widget palette's HighlightedText. Otherwise
    // it is the primary text colour for the appearance.
    EXPECT_EQ(view.drawingPalette().foreground, view.palette().color(QPalette::HighlightedText));
    view.setHighlighted(false);
    EXPECT_EQ(view.drawingPalette().foreground, Design::Palette::primaryText(appearance()));
}

INSTANTIATE_TEST_SUITE_P(Looks, MenuBarPixelTest,
                         ::testing::Values(Look{Appearance::light, 1}, Look{Appearance::dark, 1},
                                           Look{Appearance::light, 2}, Look{Appearance::dark, 2}),
                         [](const ::testing::TestParamInfo<Look>& look) {
                             // Names each instance by appearance and scale, for example "dark2x".
                             return std::string(look.param.appearance == Appearance::dark ? "dark" : "light") +
                                    (look.param.scale == 2 ? "2x" : "1x");
                         });

}  // namespace
}  // namespace corvane
