/*
 * Tests how menu bar readouts are measured and placed, using a fake text shaper whose advance per
 * character is fixed for each font role. The fixture hands the shaper to a text cache, keeps a raw
 * pointer for changing advances and a shared counter of shaping calls, and supplies a symbol
 * lookup that knows a single name. The tests cover part widths per display style, the gap rule
 * between parts, placement with spacing and inset, rounding of fractional totals, symbol lookup,
 * side-label width and the cache's capacity rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CorvaneUI/MenuBar/MenuBarLayout.h"
#include "tests/MenuBar/FakeTextShaper.h"

namespace corvane {
namespace {

using S = MenuBarDisplayStyle;
using G = MenuBarGeometry;

// Builds a text-style item whose primary line has no glyph and no series. The value is measured
// against its widest sample, and a fresh random id keeps items distinct.
MenuBarItemRender textItem(std::string value, std::string widest, std::optional<std::string> caption = {}) {
    MenuBarItemRender item;
    item.id = UUID::random();
    item.style = S::text;
    item.caption = std::move(caption);
    item.primary = MenuBarLine{std::nullopt, std::move(value), std::move(widest), {}};
    item.accessibilityLabel = "x";
    return item;
}

// At the value advance of 7, "50%" is 21 wide and the sample "100%" is 28, so a fixed-width slot
// and the actual text give different widths.
MenuBarItemRender styled(S style, std::optional<std::string> caption = {}) {
    auto item = textItem("50%", "100%", std::move(caption));
    item.style = style;
    return item;
}

// Two lines, both sampled as "999MB" (5 × 7 = 35 in the value role). The primary line carries the
// down glyph and an optional series, and the secondary line carries the up glyph and its own
// series.
MenuBarItemRender pair(S style, std::vector<float> down = {}, std::vector<float> up = {}) {
    auto item = textItem("1.5MB", "999MB");
    item.style = style;
    item.primary.glyph = "↓";
    item.primary.series = std::move(down);
    item.secondary = MenuBarLine{"↑", "12KB", "999MB", std::move(up)};
    return item;
}

// A symbol template of a fixed size. Layout reads only its size, so tinting returns an empty
// image.
struct Sized : MenuBarSymbolTemplate {
    QSizeF size_;
    explicit Sized(QSizeF s) : size_(s) {}
    QSizeF size() const override { return size_; }
    QImage tinted(const QColor&, qreal) const override { return {}; }
};

struct LayoutFixture : ::testing::Test {
    FakeTextShaper* shaper = new FakeTextShaper;
    // A copy of the shaping counter, so tests can read it without going through the cache.
    std::shared_ptr<int> shaped = shaper->shapedCount;
    MenuBarTextCache texts{std::unique_ptr<MenuBarTextShaper>(shaper)};
    // Only "cpu" resolves, to a 12.4 × 12 template. Every other name returns nullptr, which is how
    // the missing-symbol case is produced.
    MenuBarLayout::SymbolLookup symbols = [](const std::string& name, qreal) -> std::shared_ptr<const MenuBarSymbolTemplate> {
        if (name == "cpu") return std::make_shared<Sized>(QSizeF(12.4, 12));
        return nullptr;
    };

    // Measures one item with no symbol, in a model whose only setting is the fixed-width flag.
    G geometry(const MenuBarItemRender& item, bool fixed = true) {
        MenuBarRenderModel model;
        model.usesFixedWidth = fixed;
        return MenuBarLayout::geometry(item, std::nullopt, model, texts);
    }
    MenuBarLayout layOut(std::vector<MenuBarItemRender> items) {
        MenuBarRenderModel model;
        model.items = std::move(items);
        return MenuBarLayout::layOut(model, texts, symbols);
    }
};

// Advances: value 7, caption 5, stackedValue 6, stackedCaption 5, sideLabel 4.
TEST_F(LayoutFixture, PartWidthsByStyle) {
    auto charging = styled(S::battery);
    charging.isBatteryCharging = true;
    auto unavailableText = styled(S::text, "CPU");
    unavailableText.isUnavailable = true;
    auto unavailableBar = styled(S::bar, "CPU");
    unavailableBar.isUnavailable = true;
    auto graphed = styled(S::graph, "CPU");
    graphed.primary.series = {0.1f, 0.2f};
    auto flatGraph = styled(S::graph);
    flatGraph.primary.series = {0.1f};
    auto textGraph = styled(S::textAndGraph);
    textGraph.primary.series = {0.1f, 0.2f, 0.3f};
    auto textStyleSeries = styled(S::text);
    textStyleSeries.primary.series = {0.1f, 0.2f};

    struct Case {
        const char* name;
        MenuBarItemRender item;
        G expected;
        qreal width;
    };
    // Worked widths. Text is 4 × 7 = 28. A stack takes the wider of its two lines: stacked "100%"
    // is 4 × 6 = 24 against caption "CPU" at 3 × 5 = 15, and a 10-character caption gives 10 × 5 =
    // 50. An inline caption and a dot give 15 + 4 + 5 = 24. A caption and a graph give 15 + 4 + 34
    // = 53. A one-sample graph leaves nothing at all. Unavailable text keeps its caption beside a
    // 7-wide dash, while an unavailable bar shows the dash alone.
    const Case cases[] = {
        {"text, fixed width from the widest sample", styled(S::text), G{.primaryValue = 28}, 28},
        {"text with caption stacks", styled(S::text, "CPU"), G{.stack = 24}, 24},
        {"stack as wide as a long caption", styled(S::text, "NET ↓ LONG"), G{.stack = 50}, 50},
        {"bar with side label", styled(S::bar, "CPU"), G{.bar = 4 + 2 + 9}, 15},
        {"bar without caption", styled(S::bar), G{.bar = 9}, 9},
        {"status dot", styled(S::statusDot), G{.statusDot = 5}, 5},
        {"status dot with inline caption", styled(S::statusDot, "NET"), G{.caption = 15, .statusDot = 5}, 24},
        {"battery", styled(S::battery), G{.battery = 29}, 29},
        {"charging battery", charging, G{.battery = 37}, 37},
        {"graph with caption", graphed, G{.caption = 15, .graph = 34}, 53},
        {"graph of one sample has no graph", flatGraph, G{}, 0},
        {"text and graph", textGraph, G{.graph = 34, .primaryValue = 28}, 66},
        {"text style never draws a graph", textStyleSeries, G{.primaryValue = 28}, 28},
        {"unavailable text: caption and dash", unavailableText, G{.caption = 15, .primaryValue = 7}, 26},
        {"unavailable bar: the dash only", unavailableBar, G{.primaryValue = 7}, 7},
        {"pair side by side", pair(S::text), G{.primaryGlyph = 7, .primaryValue = 35, .secondaryGlyph = 7,
                                                .secondaryValue = 35},
         7 + 2 + 35 + 6 + 7 + 2 + 35},
        {"pair graph with one long series", pair(S::graph, {}, {0.1f, 0.5f}), G{.graph = 34}, 34},
    };
    // Each case checks both the parts and the total that width() derives from them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = geometry(c.item);
        EXPECT_EQ(g, c.expected);
        EXPECT_EQ(g.width(), c.width);
    }
}

TEST_F(LayoutFixture, WithoutFixedWidthTheActualTextCounts) {
    // Without fixed width, "50%" measures 21. With caption "C" (5), the stack is the stacked value
    // "50%" at 3 × 6 = 18.
    EXPECT_EQ(geometry(styled(S::text), false).primaryValue, 21);
    EXPECT_EQ(geometry(styled(S::text, "C"), false).stack, 18);
    // A value wider than its sample still gets its own width.
    EXPECT_EQ(geometry(textItem("123456", "1"), true).primaryValue, 42);
}

TEST_F(LayoutFixture, StackedLineCountsItsGlyph) {
    auto item = pair(S::text);
    item.caption = "IO";
    const auto g = geometry(item);
    // glyph 6 + 2 + value max("1.5MB", "999MB") = 30 in the stacked role; the secondary line is not shown.
    EXPECT_EQ(g, (G{.stack = 6 + 2 + 30}));
}

// Derived gaps: 4 between parts, 2 after a glyph, and 6 before the secondary line. For example, 10
// + 6 + 5 + 2 + 10 = 33, and a lone second glyph after a graph gives 34 + 6 + 5 = 45. Zero or
// negative parts count as absent.
TEST(MenuBarGeometryTest, GapRule) {
    struct Case {
        const char* name;
        G geometry;
        qreal width;
    };
    const Case cases[] = {
        {"nothing", G{}, 0},
        {"one part", G{.bar = 9}, 9},
        {"negative widths are absent", G{.symbol = -3, .primaryValue = 10}, 10},
        {"symbol then value", G{.symbol = 13, .primaryValue = 10}, 27},
        {"glyph then value", G{.primaryGlyph = 5, .primaryValue = 10}, 17},
        {"second line without glyphs", G{.primaryValue = 10, .secondaryValue = 10}, 26},
        {"second line after its glyph", G{.primaryValue = 10, .secondaryGlyph = 5, .secondaryValue = 10}, 33},
        {"graph, then stack", G{.graph = 34, .stack = 20}, 58},
        {"second glyph alone after a graph", G{.graph = 34, .secondaryGlyph = 5}, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.geometry.width(), c.width);
    }
}

TEST_F(LayoutFixture, ReadoutsArePlacedWithSpacingAndInset) {
    const auto layout = layOut({styled(S::text, "CPU"), styled(S::bar), styled(S::bar), styled(S::battery)});
    ASSERT_EQ(layout.placements.size(), 4u);
    // 24, then 8, 9, then 4 between bars, 9, then 8, 29.
    EXPECT_EQ(layout.placements[0].x, 3);
    EXPECT_EQ(layout.placements[1].x, 3 + 24 + 8);
    EXPECT_EQ(layout.placements[2].x, 3 + 24 + 8 + 9 + 4);
    EXPECT_EQ(layout.placements[3].x, 3 + 24 + 8 + 9 + 4 + 9 + 8);
    // The inset of 3 applies on both sides, so the total adds 6 to the content width.
    EXPECT_EQ(layout.cachedWidth, 24 + 8 + 9 + 4 + 9 + 8 + 29 + 6);
}

TEST_F(LayoutFixture, EmptyModelHasNoWidth) {
    // An empty model gets no inset either, so its width is 0 rather than 6.
    const auto layout = layOut({});
    EXPECT_TRUE(layout.placements.empty());
    EXPECT_EQ(layout.cachedWidth, 0);
}

TEST_F(LayoutFixture, FractionalWidthsRoundTheTotalUpAndKeepTheInsetAtThree) {
    shaper->advance[0] = 6.5;  // the dash is 6.5 wide
    auto item = styled(S::text);
    item.isUnavailable = true;
    // Advance 0 is the value role here, so the unavailable dash measures 6.5 while the status dot
    // stays 5.
    const auto layout = layOut({item, styled(S::statusDot)});
    // 6.5 + 8 + 5 = 19.5 → ceil(25.5) = 26; the shift round(3.25) = 3.
    EXPECT_EQ(layout.cachedWidth, 26);
    EXPECT_EQ(layout.placements[0].x, 3);
    // Placements keep fractional positions: the second readout starts at 17.5, unrounded. Only the
    // total and the inset are rounded.
    EXPECT_EQ(layout.placements[1].x, 3 + 6.5 + 8);
}

TEST_F(LayoutFixture, IconStyleGetsItsSymbolAtThirteenPoints) {
    auto icon = styled(S::iconAndText);
    icon.symbolName = "cpu";
    auto missing = icon;
    missing.symbolName = "no.such.symbol";
    auto textWithSymbolName = styled(S::text);
    textWithSymbolName.symbolName = "cpu";
    const auto layout = layOut({icon, missing, textWithSymbolName});
    ASSERT_TRUE(layout.placements[0].symbol);
    EXPECT_EQ(layout.placements[0].symbol->name, "cpu");
    EXPECT_EQ(layout.placements[0].symbol->pointSize, 13);
    // The template is 12.4 wide, yet the symbol part is recorded as 13. It sits 4 before the
    // 28-wide value.
    EXPECT_EQ(layout.placements[0].geometry, (G{.symbol = 13, .primaryValue = 28}));
    EXPECT_FALSE(layout.placements[1].symbol);
    // When the lookup returns nothing, the item loses its symbol part and is measured as plain
    // text.
    EXPECT_EQ(layout.placements[1].geometry, (G{.primaryValue = 28}));
    // The text style ignores a symbol name, even one that resolves.
    EXPECT_FALSE(layout.placements[2].symbol);
}

TEST_F(LayoutFixture, SideLabelWidthIsTheWidestCharacter) {
    // Advance 4 is the side-label role. Every character of "PRS" is 4 wide, so the widest is 4,
    // and an empty label is 0.
    shaper->advance[4] = 4;
    EXPECT_EQ(MenuBarLayout::sideLabelWidth("", texts), 0);
    EXPECT_EQ(MenuBarLayout::sideLabelWidth("PRS", texts), 4);
    // Splits by UTF-8 code point, so the three-byte "↑" is one entry.
    EXPECT_EQ(utf8Characters("NET ↑"), (std::vector<std::string>{"N", "E", "T", " ", "↑"}));
}

TEST_F(LayoutFixture, TextCacheShapesOnceAndEmptiesWhenFull) {
    texts.width("a", MenuBarFontRole::value);
    // The second request for the same text and role is answered from the cache, so the count stays
    // at 1.
    texts.width("a", MenuBarFontRole::value);
    EXPECT_EQ(*shaped, 1);
    texts.width("a", MenuBarFontRole::caption);  // another role is another line
    EXPECT_EQ(*shaped, 2);
    // Fills the cache to capacity with distinct value-role texts. "a" in two roles already holds
    // two entries.
    for (int i = 0; texts.size() < MenuBarTextCache::capacity; ++i) texts.width("t" + std::to_string(i), MenuBarFontRole::value);
    EXPECT_EQ(texts.size(), 512u);
    const int before = *shaped;
    texts.width("a", MenuBarFontRole::value);  // still held
    EXPECT_EQ(*shaped, before);
    // A new entry in a full cache empties the cache first and then stores itself, leaving one
    // entry rather than evicting a single old one.
    texts.width("the 513th", MenuBarFontRole::value);
    EXPECT_EQ(texts.size(), 1u);
    texts.width("a", MenuBarFontRole::value);  // gone with the rest
    // Two shapings: the 513th text and "a" again after the cache was emptied.
    EXPECT_EQ(*shaped, before + 2);
}

}  // namespace
}  // namespace corvane
