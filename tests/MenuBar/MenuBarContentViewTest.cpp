/*
 * Tests MenuBarContentView: when update reports that a redraw is needed, how width and sizeHint
 * follow the layout, when fonts are rebuilt and the text cache is emptied, the font tokens, the Qt
 * text shaper's metrics, rendering at 1x and 2x, and that every metric has a drawable symbol. The
 * fixture passes the view a shaper factory whose FakeTextShaper instances all share one counter.
 * That lets a test see how many lines were shaped even after the view replaces its shaper.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "CorvaneUI/Design/SymbolProvider.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/MenuBar/FakeTextShaper.h"
#include "tests/MenuBar/MenuBarScenes.h"

namespace corvane {
namespace {

using S = MenuBarDisplayStyle;

struct ContentViewFixture : ::testing::Test {
    // Shared by every shaper the factory makes, so the count survives when the view builds a new
    // shaper.
    std::shared_ptr<int> shaped = std::make_shared<int>(0);
    // Counts calls to the factory, one for each font set the view builds.
    int shapersMade = 0;
    // Records the monospacedDigits flag of the most recent font set passed to the factory.
    bool lastMonospaced = true;
    std::unique_ptr<MenuBarContentView> view;

    void SetUp() override {
        qtTestApplication();
        // The view calls this factory with its current font set each time it needs a shaper,
        // starting during construction.
        view = std::make_unique<MenuBarContentView>(nullptr, [this](const MenuBarFontSet& fonts) {
            ++shapersMade;
            lastMonospaced = fonts.monospacedDigits;
            auto shaper = std::make_unique<FakeTextShaper>();
            // Points the new shaper at the fixture's counter in place of its own.
            shaper->shapedCount = shaped;
            return shaper;
        });
    }

    static MenuBarRenderModel model(std::vector<MenuBarItemRender> items) {
        MenuBarRenderModel m;
        m.items = std::move(items);
        return m;
    }
    // Builds a plain text readout. The third field, "100%", is the text the slot width is measured
    // from, so the width test below gets 4 × 7 = 28 whatever the value is.
    static MenuBarItemRender text(const std::string& value) {
        MenuBarItemRender item;
        item.style = S::text;
        item.primary = MenuBarLine{std::nullopt, value, "100%", {}};
        return item;
    }
};

// A fresh view has no model and zero width, but sizeHint never drops below 24 × 24. The view also
// lets mouse events pass through.
TEST_F(ContentViewFixture, NewViewHoldsNothingAndIsTheMinimumSize) {
    EXPECT_FALSE(view->model());
    EXPECT_EQ(view->cachedWidth(), 0);
    EXPECT_EQ(view->sizeHint(), QSize(24, 24));
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The return value of update says whether anything needs redrawing. An equal model must return
// false and shape no text.
TEST_F(ContentViewFixture, EqualModelCausesNoLayoutOrRedraw) {
    const auto first = model({text("34%")});
    EXPECT_TRUE(view->update(first));
    const int shapedAfterFirst = *shaped;
    const auto placements = view->placements();
    EXPECT_FALSE(view->update(first));
    EXPECT_EQ(*shaped, shapedAfterFirst);
    EXPECT_EQ(view->placements().size(), placements.size());

    auto stale = first;
    stale.isStale = true;  // staleness alone is a change: it is drawn faded
    EXPECT_TRUE(view->update(stale));
    EXPECT_EQ(*shaped, shapedAfterFirst);  // the lines come from the cache
}

// The bar's level and the graph's samples move at nearly every pass; they repaint
// a readout only where its style draws them.
TEST_F(ContentViewFixture, UndrawnLevelAndSamplesCauseNoRedraw) {
    // Records whether the given style actually draws the level and the samples.
    struct Case {
        S style;
        bool levelShows;
        bool samplesShow;
    };
    for (const Case c : {Case{S::text, false, false}, Case{S::bar, true, false}, Case{S::graph, false, true},
                         Case{S::textAndGraph, false, true}, Case{S::iconAndText, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto item = text("34%");
        item.style = c.style;
        item.level = 0.34;
        item.primary.series = {0.1f, 0.2f, 0.3f};
        EXPECT_TRUE(view->update(model({item})));

        auto levelMoved = item;
        levelMoved.level = 0.35;
        // A level change reports a redraw only for the bar style, the one style in these cases
        // that draws a level.
        EXPECT_EQ(view->update(model({levelMoved})), c.levelShows);
        // The stored model has already dropped the level when the style does not draw it, which is
        // why a changed level compares equal.
        EXPECT_EQ(view->model()->items[0].level.has_value(), c.levelShows);

        auto samplesMoved = levelMoved;
        samplesMoved.primary.series = {0.2f, 0.3f, 0.4f};
        EXPECT_EQ(view->update(model({samplesMoved})), c.samplesShow);
        // In the same way, samples are kept only for the graph styles.
        EXPECT_EQ(view->model()->items[0].primary.series.empty(), !c.samplesShow);

        auto textMoved = samplesMoved;
        textMoved.primary.valueText = "35%";
        // A change to the value text redraws under every style.
        EXPECT_TRUE(view->update(model({textMoved})));
    }
}

TEST_F(ContentViewFixture, WidthFollowsTheLayoutWithTheMinimumOf24) {
    view->update(model({text("34%")}));
    // "100%" at 7 a character, plus the insets.
    EXPECT_EQ(view->cachedWidth(), 28 + 6);
    EXPECT_EQ(view->sizeHint(), QSize(34, 24));

    MenuBarItemRender dot;
    dot.style = S::statusDot;
    view->update(model({dot}));
    // A status dot is 5 wide plus the 6 of insets, giving 11. That is below the minimum, so
    // sizeHint stays at 24.
    EXPECT_EQ(view->cachedWidth(), 5 + 6);
    EXPECT_EQ(view->sizeHint(), QSize(24, 24));
    EXPECT_EQ(view->placements()[0].x, 3);  // a narrow readout stays at the left

    // An empty model clears the layout: the width is 0 and there are no placements, while sizeHint
    // keeps the 24 × 24 floor.
    view->update(model({}));
    EXPECT_EQ(view->cachedWidth(), 0);
    EXPECT_TRUE(view->placements().empty());
    EXPECT_EQ(view->sizeHint(), QSize(24, 24));
}

TEST_F(ContentViewFixture, DigitsChoiceRebuildsFontsAndEmptiesTheTextCache) {
    auto m = model({text("34%")});
    view->update(m);
    // The digits choice defaults to monospaced. Even so, the first model builds a second shaper.
    EXPECT_EQ(shapersMade, 2);  // one at construction, one for the first model
    EXPECT_TRUE(view->fonts().monospacedDigits);
    // Two lines are cached: the value "34%" and the "100%" width sample.
    EXPECT_EQ(view->textCacheSize(), 2u);

    m.items[0].primary.valueText = "35%";
    view->update(m);
    EXPECT_EQ(shapersMade, 2);  // same choice: the cache stays and grows
    // "35%" adds one entry, while "100%" is reused.
    EXPECT_EQ(view->textCacheSize(), 3u);

    // Changing the digits choice builds a new font set and shaper, and the old shaped widths no
    // longer apply.
    m.usesMonospacedDigits = false;
    view->update(m);
    EXPECT_EQ(shapersMade, 3);
    EXPECT_FALSE(lastMonospaced);
    EXPECT_FALSE(view->fonts().monospacedDigits);
    EXPECT_EQ(view->textCacheSize(), 2u);  // only the lines of the new layout
}

// Pins the pixel size and weight of each of the six font roles.
TEST(MenuBarFontSetTest, SizesAndWeightsFromTheTokens) {
    qtTestApplication();
    const auto fonts = MenuBarFontSet::make(true);
    struct Case {
        MenuBarFontRole role;
        int pixelSize;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {MenuBarFontRole::value, 12, QFont::Normal},        {MenuBarFontRole::caption, 9, QFont::Medium},
        {MenuBarFontRole::stackedValue, 10, QFont::Normal}, {MenuBarFontRole::stackedCaption, 8, QFont::Medium},
        {MenuBarFontRole::sideLabel, 7, QFont::Medium},     {MenuBarFontRole::batteryValue, 9, QFont::Medium},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fonts.font(c.role).pixelSize(), c.pixelSize);
        EXPECT_EQ(fonts.font(c.role).weight(), c.weight);
    }
}

// Uses the real Qt shaper. Widths are rounded up to whole points, the ink offset lies in [0, 3),
// digits all have one width, the value role has a taller cap height than sideLabel, and the empty
// string is 0 wide.
TEST(MenuBarShaperTest, QtShaperMeasuresWholePointsAndTheInk) {
    qtTestApplication();
    const QtMenuBarTextShaper shaper(MenuBarFontSet::make(true));
    const auto line = shaper.shape("100%", MenuBarFontRole::value);
    EXPECT_EQ(line.width, std::ceil(line.width));
    EXPECT_GT(line.width, 20);
    EXPECT_FALSE(line.runs.isEmpty());
    EXPECT_GE(line.inkOffset, 0);
    EXPECT_LT(line.inkOffset, 3);
    // Digits are one width, so a changing value keeps its width.
    EXPECT_EQ(shaper.shape("11", MenuBarFontRole::value).width, shaper.shape("88", MenuBarFontRole::value).width);
    EXPECT_GT(shaper.capHeight(MenuBarFontRole::value), shaper.capHeight(MenuBarFontRole::sideLabel));
    EXPECT_EQ(shaper.shape("", MenuBarFontRole::value).width, 0);
    // The arrows come from the fallback face.
    EXPECT_GT(shaper.shape("↓", MenuBarFontRole::value).width, 3);
}

// Renders a bar at full level into images at 1x and 2x, and checks that the left edge of the track
// falls on the device pixel the placement snaps to.
TEST(MenuBarContentViewRenderTest, WidgetRenderDrawsAtTheTargetScale) {
    qtTestApplication();
    MenuBarContentView view;
    MenuBarItemRender item;
    item.style = S::bar;
    item.level = 1;
    MenuBarRenderModel model;
    model.items = {item};
    // Keeps show() from putting a window on screen while still letting the widget render.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.update(model);
    view.resize(view.sizeHint());
    view.show();
    for (const qreal scale : {1.0, 2.0}) {
        // The image is sized in device pixels. The device pixel ratio makes render draw in points,
        // scaled up.
        QImage image(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        view.render(&image);
        // The track's left edge lies on the snapped position at this scale: its outline
        // pixel is ink, the pixel before it is not.
        const int edge = static_cast<int>(std::round(view.placements()[0].x * scale));
        // Samples the vertical middle, where the track outline is inked.
        const int row = image.height() / 2;
        EXPECT_LT(image.pixelColor(edge, row).lightness(), 200) << scale;
        EXPECT_EQ(image.pixelColor(edge - 1, row), QColor(Qt::white)) << scale;
    }
}

// With no model, paint must leave every pixel of a transparent image at alpha 0.
TEST(MenuBarContentViewRenderTest, NoModelDrawsNothing) {
    qtTestApplication();
    MenuBarContentView view;
    view.resize(24, 24);
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paint(painter);
    painter.end();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(image.pixelColor(x, y).alpha(), 0);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Every menu bar metric must have a symbol name, and SymbolProvider must be able to draw that
// name.
TEST(MenuBarSymbolsTest, EveryReadoutSymbolIsOneTheProviderDraws) {
    qtTestApplication();
    for (const auto metric : allCases<MenuBarMetric>()) {
        const auto name = MenuBarRenderModel::symbolName(metric);
        ASSERT_TRUE(name);
        EXPECT_TRUE(SymbolProvider::contains(QString::fromStdString(*name))) << *name;
    }
}

}  // namespace
}  // namespace corvane
